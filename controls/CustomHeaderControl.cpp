/*
 * Implements a header control whose sections sit left to right at exactly their Width, with
 * Spacing pixels between them, together with its section and collection types. The collection is
 * made on first use through CreateSections and the factory in FSectionsClass. Its item class makes
 * every added section a TCustomHeaderSection, which the unchecked casts in Add, Items and Typed
 * rely on. Paint and InvalidateSection walk the sections with the same widths and spacing, and the
 * mouse hooks only fire the event fields.
 */
#include "controls/CustomHeaderControl.h"

#include "platform/core/FormReader.h"
#include "platform/core/SysUtils.h"
#include "platform/widgets/PublishedProperties.h"

#include <algorithm>

namespace {

// The default factory: SetupDefaults stores it in FSectionsClass, and CreateSections falls back to
// it when that field is null.
TCustomHeaderSections* CreateHeaderSections(TComponent* owner)
{
    return Create<TCustomHeaderSections>(owner);
}

} // namespace

// ---------------------------------------------------------------------------------
// TCustomHeaderSection

TCustomHeaderSection::TCustomHeaderSection(TCollection* collection)
    : THeaderSection(collection)
{
}

// Also nullptr when the section's header is some other kind of THeaderControl.
TCustomHeaderControl* TCustomHeaderSection::Header() const
{
    return dynamic_cast<TCustomHeaderControl*>(HeaderControl());
}

// Any other source, a plain THeaderSection included, leaves this section unchanged.
void TCustomHeaderSection::Assign(const TPersistent* source)
{
    if (dynamic_cast<const TCustomHeaderSection*>(source))
        THeaderSection::Assign(source);
}

// ---------------------------------------------------------------------------------
// TCustomHeaderSections

TCustomHeaderSections::TCustomHeaderSections(TComponent* owner)
    : THeaderSections(owner)
{
}

void TCustomHeaderSections::SetupDefaults()
{
    THeaderSections::SetupDefaults();
    // Add and Items cast to TCustomHeaderSection without a check, which holds only because of this
    // item class.
    SetItemClass(ItemClassOf<TCustomHeaderSection>());
}

TCustomHeaderSection* TCustomHeaderSections::Add()
{
    return static_cast<TCustomHeaderSection*>(TCollection::Add());
}

TCustomHeaderSection* TCustomHeaderSections::Items(int index) const
{
    return static_cast<TCustomHeaderSection*>(TCollection::Items(index));
}

TCustomHeaderControl* TCustomHeaderSections::Header() const
{
    return dynamic_cast<TCustomHeaderControl*>(HeaderControl());
}

// ---------------------------------------------------------------------------------
// TCustomHeaderControl

TCustomHeaderControl::TCustomHeaderControl(TComponent* owner)
    : THeaderControl(owner, 0)
{
}

void TCustomHeaderControl::SetupDefaults()
{
    THeaderControl::SetupDefaults();
    // With Spacing 0 each section starts where the previous one's Width ends.
    FSectionsClass = CreateHeaderSections;
    SetSpacing(0);
}

THeaderSections* TCustomHeaderControl::CreateSections()
{
    return FSectionsClass ? FSectionsClass(this) : CreateHeaderSections(this);
}

void TCustomHeaderControl::Paint(const TRect& updateRect)
{
    TCanvas& canvas = Canvas();
    canvas.SetFont(Font());
    canvas.SetBrushColor(Color());
    canvas.SetPenColor(PenColor());
    TRect r = ClientRect();
    if (HasSections()) {
        TCustomHeaderSections* sections = Sections();
        // Right is inclusive: with widths 50 and 60 in a 200-pixel header and no spacing, the
        // first section spans 0..49, and the second, being last, spans 50..199.
        auto place = [&](TCustomHeaderSection* section, int i) {
            r.Right = std::min(r.Left + section->Width() - 1, Width() - 1);
            // The last section always reaches the right edge, so no strip stays bare.
            if (i == sections->Count() - 1)
                r.Right = Width() - 1;
        };
        auto paint = [&](TCustomHeaderSection* section, bool ownerDrawn) {
            bool pressed = section == PressedSection();
            // An owner-drawn section is left wholly to OnDrawSection, and FireEvent's result goes
            // back to PaintHeaderSections.
            if (ownerDrawn)
                return FireEvent(this, OnDrawSection, this, section, r, pressed);
            DrawSection(section, r, pressed);
            return true;
        };
        auto next = [&](TCustomHeaderSection* section) {
            r.Left += section->Width();
            if (Spacing() > 0) {
                // The gap lies outside the section's clip, so it gets a clip of its own.
                TRect gap { r.Left, 0, r.Left + Spacing() - 1, Height() - 1 };
                TRect gapVisible;
                if (IntersectRect(gapVisible, gap, updateRect)) {
                    canvas.SetClipRect(gapVisible);
                    canvas.FillRect(gap, Color());
                }
                r.Left += Spacing();
            }
            // False once the next section would start past the right edge, e.g. at Left 201 in a
            // 200-pixel header.
            return r.Left <= Width();
        };
        // A false result skips the empty-collection bevel and the DeleteClipRegion below.
        if (!PaintHeaderSections(canvas, *sections, updateRect, r, OnDrawSection, place, paint, next))
            return;
        // With no sections the whole client area is drawn as one unpressed bevel.
        if (sections->Count() == 0) {
            TRect client = ClientRect();
            canvas.SetClipRect(client);
            DrawBevel(canvas, client, BevelWidth(), false);
            canvas.FillRect(Shrunk(client, BevelWidth()), Color());
        }
    }
    canvas.DeleteClipRegion();
}

void TCustomHeaderControl::DrawSection(THeaderSection* section, const TRect& r, bool pressed)
{
    TCanvas& canvas = Canvas();
    BoundedString text = section->Text();
    int tw = canvas.TextWidth(text.View());
    int th = canvas.TextHeight(text.View());
    int x;
    // Alignment 0 puts the text 3 pixels in from the left, 1 puts it 3 pixels in from the right,
    // and any other value centres it.
    switch (section->Alignment()) {
    case 0:
        x = r.Left + 3;
        break;
    case 1:
        x = r.Right - 3 - tw;
        break;
    default:
        x = r.Left + (r.Right - r.Left - tw) / 2;
        break;
    }
    // Text wider than the section starts at Left + 3 whatever the alignment, so its start stays
    // visible.
    if (x < r.Left + 3)
        x = r.Left + 3;
    if (pressed)
        x += 1;
    // Bottom is the smaller y here: with Top 20, Bottom 0 and a text height of 10, y is 5. A
    // pressed section then moves its text one pixel right and one toward Bottom.
    int y = r.Bottom + (r.Top - r.Bottom - th) / 2;
    if (y < r.Bottom + 3)
        y = r.Bottom + 3;
    if (pressed)
        y -= 1;
    canvas.SetPenColor(PenColor());
    canvas.SetBrushColor(Color());
    canvas.TextOut(x, y, text.View());
    // Keeping the text out of the clip lets the bevel and the fill go round it, even
    // where a wide bevel reaches under the text.
    if (tw > 0 && th > 0)
        canvas.ExcludeClipRect({ x, y, x + tw - 1, y + th - 1 });
    DrawBevel(canvas, r, BevelWidth(), pressed);
    canvas.FillRect(Shrunk(r, BevelWidth()), Color());
}

void TCustomHeaderControl::InvalidateSection(THeaderSection* section)
{
    TRect r = ClientRect();
    bool last = false;
    if (HasSections()) {
        TCustomHeaderSections* sections = Sections();
        int count = sections->Count();
        // The left edge is the sum of the earlier widths plus one Spacing each: widths 50 and 60
        // with Spacing 4 put the second section at 54..114. A section not in the collection lands
        // after all of them and is not treated as last.
        for (int i = 0; i < count; ++i) {
            TCustomHeaderSection* other = sections->Items(i);
            if (other == section) {
                last = i == count - 1;
                break;
            }
            r.Left += other->Width() + Spacing();
        }
    }
    r.Right = r.Left + section->Width();
    // Paint stretches the last section to the right edge, and all of it must change
    // look together.
    if (last)
        r.Right = std::max(r.Right, Width());
    // Top is exclusive here: the section's top line must be repainted as well, or the
    // pressed look would keep a stale top edge.
    r.Top = Height();
    InvalidateRect(r);
    // Update paints the invalidated area now rather than at a later paint pass.
    Update();
}

// ---------------------------------------------------------------------------------
// Events of the mouse handling

void TCustomHeaderControl::SectionClick(TCustomHeaderSection* section)
{
    // The mouse handling fires the events through the Notify overrides below, which do not call
    // these virtual methods.
    FireEvent(this, OnSectionClick, this, section);
}

void TCustomHeaderControl::SectionResize(TCustomHeaderSection* section)
{
    FireEvent(this, OnSectionResize, this, section);
}

void TCustomHeaderControl::SectionTrack(TCustomHeaderSection* section, std::int32_t width, std::int32_t state)
{
    FireEvent(this, OnSectionTrack, this, section, width, state);
}

bool TCustomHeaderControl::NotifySectionTrack(THeaderSection* section, std::int32_t width, std::int32_t state)
{
    // The result goes back to the platform's mouse handling, with the section cast to this
    // header's type for the handler.
    return FireEvent(this, OnSectionTrack, this, Typed(section), width, state);
}

bool TCustomHeaderControl::NotifySectionResize(THeaderSection* section)
{
    return FireEvent(this, OnSectionResize, this, Typed(section));
}

bool TCustomHeaderControl::NotifySectionClick(THeaderSection* section)
{
    return FireEvent(this, OnSectionClick, this, Typed(section));
}

// ---------------------------------------------------------------------------------
// The "rnHeaders" block

void TCustomHeaderControl::ReadPropertyResource(const BoundedString& name, const void* data, std::size_t length)
{
    if (name != HeaderBlockName) {
        THeaderControl::ReadPropertyResource(name, data, length);
        return;
    }
    // A header that had sections ends with exactly the stored ones.
    Sections()->Clear();
    AddStoredSections(data, length);
}

void CustomHeaderControlInitialization()
{
    RegisterClasses<TCustomHeaderControl>();
    using namespace published;
    using THeader = TCustomHeaderControl;
    // The sections are stored in their own block, not as a property.
    RegisterPlatformPublishedClasses();
    // Adds only BevelWidth, Spacing and the four events to the published properties of TControl.
    RegisterPublished<THeader, TControl>({
        Integer<THeader>("BevelWidth", &THeader::BevelWidth, &THeader::SetBevelWidth),
        Integer<THeader>("Spacing", &THeader::Spacing, &THeader::SetSpacing),
        Event("OnSectionClick", &THeader::OnSectionClick),
        Event("OnDrawSection", &THeader::OnDrawSection),
        Event("OnSectionResize", &THeader::OnSectionResize),
        Event("OnSectionTrack", &THeader::OnSectionTrack),
    });
}
