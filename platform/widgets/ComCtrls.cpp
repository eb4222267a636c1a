/*
 * Implements a header control made of sizable, clickable sections. THeaderSection holds a
 * section's text, width and width limits, and each change calls Changed; THeaderSections::Update
 * then repaints the whole header for a null item or just that section otherwise. THeaderControl
 * creates its section collection lazily, lays sections out left to right with gaps, and keeps the
 * mouse state in FMouse: a press near a section's right edge starts sizing with an inverted track
 * line, and a press inside a clickable section starts a click that fires on release over the same
 * section. Sections are also read from and written to a named property resource block.
 */
#include "platform/widgets/ComCtrls.h"

#include "platform/core/FormReader.h"
#include "platform/widgets/ControlsPrivate.h"

#include <algorithm>

namespace {

// Raised bevels draw the light colour top-left and the dark one bottom-right; sunken ones swap
// them.
constexpr TColor BevelLight = 0xFFFFFF;
constexpr TColor BevelDark = 0x808080;

// The default sections factory, stored in FSectionsClass by SetupDefaults.
THeaderSections* CreateHeaderSections(TComponent* owner) { return Create<THeaderSections>(owner); }

} // namespace

// ---------------------------------------------------------------------------------
// THeaderSection

THeaderSection::THeaderSection(TCollection* collection)
    : TCollectionItem(collection)
{
}

THeaderSection::~THeaderSection()
{
    // A section destroyed while its header still knows it clears any mouse state that points at
    // it.
    if (THeaderControl* header = HeaderControl())
        header->ForgetSection(this);
}

bool THeaderSection::TakeOut()
{
    // The header forgets the section while it can still find it.
    if (THeaderControl* header = HeaderControl())
        header->ForgetSection(this);
    return TCollectionItem::TakeOut();
}

THeaderControl* THeaderSection::HeaderControl() const
{
    // Null when the item is in no collection or in a collection of another kind.
    auto* sections = dynamic_cast<THeaderSections*>(Collection());
    return sections ? sections->HeaderControl() : nullptr;
}

// Limits are copied before SetWidth, so the width is clamped against the source's limits; style,
// alignment and the click and size flags are copied without Changed, so only width and text
// changes repaint.
void THeaderSection::Assign(const TPersistent* source)
{
    auto* other = dynamic_cast<const THeaderSection*>(source);
    if (!other || other == this)
        return;
    FMinWidth = other->FMinWidth;
    FMaxWidth = other->FMaxWidth;
    FAlignment = other->FAlignment;
    FStyle = other->FStyle;
    FAllowClick = other->FAllowClick;
    FAllowSize = other->FAllowSize;
    SetWidth(other->FWidth);
    SetText(other->Text());
}

// An unset text reads as empty; SetText therefore stores and announces even an empty text the
// first time.
BoundedString THeaderSection::Text() const { return FText ? *FText : BoundedString(); }

void THeaderSection::SetText(const BoundedString& text)
{
    if (FText && *FText == text)
        return;
    FText = text;
    Changed(false);
}

void THeaderSection::SetWidth(std::int32_t width)
{
    // Clamps into FMinWidth..FMaxWidth before comparing; with limits 10..100, 150 stores 100 and
    // repaints only if the width was not already 100.
    if (width < FMinWidth)
        width = FMinWidth;
    if (width > FMaxWidth)
        width = FMaxWidth;
    if (width == FWidth)
        return;
    FWidth = width;
    Changed(true);
}

void THeaderSection::SetMinWidth(std::int32_t minWidth)
{
    // The minimum stays within 0..FMaxWidth, e.g. -5 becomes 0, and the current width is clamped
    // again.
    FMinWidth = std::min(std::max(minWidth, 0), FMaxWidth);
    SetWidth(FWidth);
}

void THeaderSection::SetMaxWidth(std::int32_t maxWidth)
{
    // The maximum is capped by MaxSectionWidth but never drops below FMinWidth, so the two limits
    // never cross.
    FMaxWidth = std::max(std::min(maxWidth, MaxSectionWidth), FMinWidth);
    SetWidth(FWidth);
}

void THeaderSection::SetAlignment(std::int32_t alignment)
{
    if (alignment == FAlignment)
        return;
    FAlignment = alignment;
    Changed(false);
}

void THeaderSection::SetStyle(std::int32_t style)
{
    if (style == FStyle)
        return;
    FStyle = style;
    Changed(false);
}

std::int32_t THeaderSection::Left() const
{
    TCollection* collection = Collection();
    if (!collection)
        return 0;
    THeaderControl* header = HeaderControl();
    std::int32_t gap = header ? header->SectionBorder() + header->Spacing() : 0;
    // Sums the widths of earlier sections plus one gap each; widths 50 and 70 with border 1 and
    // spacing 1 give the third section a left of 50+2+70+2 = 124. Without a header the gap is
    // zero.
    std::int32_t left = 0;
    for (int i = 0; i < collection->Count(); ++i) {
        auto* section = static_cast<THeaderSection*>(collection->Items(i));
        if (section == this)
            break;
        left += section->FWidth + gap;
    }
    return left;
}

// ---------------------------------------------------------------------------------
// THeaderSections

THeaderSections::THeaderSections(TComponent* owner)
    : TCollection(owner)
{
}

void THeaderSections::SetupDefaults()
{
    TCollection::SetupDefaults();
    SetName("HeaderSections");
    // The link is set only when the owner is a THeaderControl; otherwise Update does nothing.
    FHeaderControl = dynamic_cast<THeaderControl*>(Owner());
    SetItemClass(ItemClassOf<THeaderSection>());
}

THeaderSection* THeaderSections::Add() { return static_cast<THeaderSection*>(TCollection::Add()); }

THeaderSection* THeaderSections::Items(int index) const
{
    return static_cast<THeaderSection*>(TCollection::Items(index));
}

void THeaderSections::Update(TCollectionItem* item)
{
    if (!FHeaderControl)
        return;
    // A null item repaints the whole header; otherwise only the columns of that section.
    if (!item)
        FHeaderControl->Invalidate();
    else
        FHeaderControl->InvalidateSection(static_cast<THeaderSection*>(item));
}

// ---------------------------------------------------------------------------------
// THeaderControl

THeaderControl::THeaderControl(TComponent* owner)
    : THeaderControl(owner, 1)
{
}

THeaderControl::THeaderControl(TComponent* owner, std::int32_t sectionBorder)
    : TControl(owner)
    , FSectionBorder(sectionBorder)
{
}

THeaderControl::~THeaderControl()
{
    if (FSections) {
        // The sections go while the header is still whole, without calling back into it.
        FSections->FHeaderControl = nullptr;
        // With the link cut the sections cannot clear the mouse state themselves, so it is reset
        // here before they are deleted.
        FMouse = {};
        delete FSections;
        FSections = nullptr;
    }
}

void THeaderControl::SetupDefaults()
{
    TControl::SetupDefaults();
    SetAlign(alTop);
    SetColor(clDlgWindow);
    SetName("HeaderControl");
    // CreateSections still falls back to the default factory when this is null.
    FSectionsClass = CreateHeaderSections;
    SetHeight(50);
    FSpacing = 1;
    FBevelWidth = 1;
    FMouse = {};
    IncludeStyle(csDesignInteractive);
    IncludeStyle(csClipChildren);
}

THeaderSections* THeaderControl::CreateSections()
{
    return FSectionsClass ? FSectionsClass(this) : CreateHeaderSections(this);
}

THeaderSections* THeaderControl::Sections()
{
    // The collection is made on first use; until then painting skips sections and hit tests find
    // none.
    if (!FSections)
        FSections = CreateSections();
    return FSections;
}

// Copies the given sections into this header's collection, creating it first if needed.
void THeaderControl::SetSections(const THeaderSections* value) { Sections()->Assign(value); }

void THeaderControl::SetSpacing(std::int32_t spacing)
{
    // Negative spacing becomes 0.
    FSpacing = std::max(spacing, 0);
    Invalidate();
}

void THeaderControl::SetBevelWidth(std::int32_t bevelWidth)
{
    // Held to 1..20, so 0 becomes 1 and 30 becomes 20.
    FBevelWidth = std::clamp(bevelWidth, 1, 20);
    Invalidate();
}

THeaderSection* THeaderControl::GetSectionAt(int x, int y)
{
    // The outer two rows are excluded: with height 50, y must be 2..48.
    if (!FSections || y <= 1 || y >= Height() - 1)
        return nullptr;
    std::int32_t left = 0;
    for (int i = 0; i < FSections->Count(); ++i) {
        THeaderSection* section = FSections->Items(i);
        std::int32_t right = left + section->Width();
        // The two pixels at each edge are left to sizing; a section spanning 0..80 is hit for x
        // 2..78.
        if (x > left + 1 && x < right - 1)
            return section;
        left = right + FSectionBorder + FSpacing;
    }
    return nullptr;
}

THeaderSection* THeaderControl::GetSizingSectionAt(int x)
{
    if (!FSections)
        return nullptr;
    // In index order, so the zone at a boundary belongs to the section on its left.
    std::int32_t left = 0;
    for (int i = 0; i < FSections->Count(); ++i) {
        THeaderSection* section = FSections->Items(i);
        std::int32_t right = left + section->Width();
        // The sizing zone is right-1..right+1, e.g. x 79..81 for a right edge at 80, and only for
        // sections that allow sizing.
        if (section->AllowSize() && right - 2 < x && x < right + 2)
            return section;
        left = right + FSectionBorder + FSpacing;
    }
    return nullptr;
}

void THeaderControl::InvalidateSection(THeaderSection* section)
{
    std::int32_t left = section->Left();
    // Exclusive edges: the columns Left..Right and every row.
    InvalidateRect({ left, 0, left + section->Width() + 1, Height() });
    Update();
}

void THeaderControl::ForgetSection(THeaderSection* section)
{
    // Capture and cursor are released only when the mouse state actually referred to this section.
    if (FMouse.Forget(section)) {
        SetMouseCapture(false);
        SetCursor(crDefault);
    }
}

// ---------------------------------------------------------------------------------
// Painting

void DrawBevel(TCanvas& canvas, const TRect& r, std::int32_t width, bool sunken)
{
    TColor topLeft = sunken ? BevelDark : BevelLight;
    TColor bottomRight = sunken ? BevelLight : BevelDark;
    // The caller's pen colour is restored at the end.
    TColor pen = canvas.PenColor();
    // A wider bevel is drawn as two polygons meeting at the corners; width 1 draws four single
    // lines.
    if (width > 1) {
        int w1 = width - 1;
        canvas.SetPenColor(topLeft);
        canvas.Polygon({ { r.Left, r.Bottom }, { r.Left + w1, r.Bottom + w1 }, { r.Left + w1, r.Top - w1 },
            { r.Right - w1, r.Top - w1 }, { r.Right, r.Top }, { r.Left, r.Top } });
        canvas.SetPenColor(bottomRight);
        canvas.Polygon({ { r.Left, r.Bottom }, { r.Left + w1, r.Bottom + w1 }, { r.Right - w1, r.Bottom + w1 },
            { r.Right - w1, r.Top - w1 }, { r.Right, r.Top }, { r.Right, r.Bottom } });
    } else {
        canvas.SetPenColor(topLeft);
        canvas.Line(r.Left, r.Top, r.Right, r.Top);
        canvas.SetPenColor(bottomRight);
        canvas.Line(r.Left, r.Bottom, r.Right, r.Bottom);
        canvas.SetPenColor(topLeft);
        canvas.Line(r.Left, r.Bottom, r.Left, r.Top);
        canvas.SetPenColor(bottomRight);
        canvas.Line(r.Right, r.Bottom, r.Right, r.Top);
    }
    canvas.SetPenColor(pen);
}

void THeaderControl::Paint(const TRect& updateRect)
{
    TCanvas& canvas = Canvas();
    canvas.SetFont(Font());
    canvas.SetBrushColor(Color());
    canvas.SetPenColor(PenColor());
    canvas.FillRect(updateRect, Color());
    if (FSections) {
        TRect r = ClientRect();
        // Each section's rectangle is cut off at the control's width minus one.
        auto place = [&](THeaderSection* section, int) { r.Right = std::min(r.Left + section->Width(), Width() - 1); };
        auto paint = [&](THeaderSection* section, bool ownerDrawn) {
            bool pressed = section == FMouse.PressedSection;
            // With an OnDrawSection handler the handler draws instead; a false return from
            // FireEvent stops painting.
            if (ownerDrawn)
                return FireEvent(this, OnDrawSection, this, section, r, pressed);
            DrawSection(section, r, pressed);
            return true;
        };
        auto next = [&](THeaderSection* section) {
            // Steps by width + 1 + spacing and stops once the next left edge passes the control's
            // width.
            r.Left += section->Width() + 1 + FSpacing;
            return r.Left < Width();
        };
        // A false result means a handler ended the header during painting, so the canvas is not
        // touched again.
        if (!PaintHeaderSections(canvas, *FSections, updateRect, r, OnDrawSection, place, paint, next))
            return;
    }
    canvas.DeleteClipRegion();
}

void THeaderControl::DrawSection(THeaderSection* section, const TRect& r, bool pressed)
{
    TCanvas& canvas = Canvas();
    BoundedString text = section->Text();
    int tw = canvas.TextWidth(text.View());
    int th = canvas.TextHeight(text.View());
    // Alignment 0 is left with a 3-pixel margin, 1 is right, anything else centred; r 0..100 with
    // text 40 wide centred gives x = 30.
    int x = section->Alignment() == 0 ? r.Left + 3
        : section->Alignment() == 1   ? r.Right - 3 - tw
                                      : r.Left + (r.Right - r.Left - tw) / 2;
    // Text never starts left of the margin, and a pressed section shifts it by one pixel on each
    // axis.
    x = std::max(x, r.Left + 3) + (pressed ? 1 : 0);
    int y = std::max(r.Bottom + (r.Top - r.Bottom - th) / 2, r.Bottom + 3) - (pressed ? 1 : 0);
    // Only the inside of the bevel is refilled, so the bevel drawn afterwards frames it.
    canvas.FillRect(Shrunk(r, FBevelWidth), Color());
    canvas.SetBackMix(bmTransparent);
    canvas.SetPenColor(PenColor());
    canvas.TextOut(x, y, text.View());
    canvas.SetBackMix(bmOpaque);
    DrawBevel(canvas, r, FBevelWidth, pressed);
    canvas.SetPenColor(PenColor());
}

// ---------------------------------------------------------------------------------
// Mouse

void THeaderControl::DrawTrackLine()
{
    TCanvas& canvas = Canvas();
    // Inverting mode makes a second draw at the same x erase the line, so each move first draws
    // the old line away and then the new one.
    canvas.SetMode(pmNot);
    canvas.Line(FMouse.TrackX, 0, FMouse.TrackX, Height());
    canvas.SetMode(pmCopy);
}

bool THeaderControl::BeginSizing(THeaderSection* section)
{
    SetCursor(SizingCursor);
    FMouse.ForcedCursor = SizingCursor;
    MarkMessageHandled();
    FMouse.TrackSection = section;
    // Tracking starts at the section's right edge; the width reported is TrackX minus the
    // section's left.
    FMouse.TrackX = section->Right();
    DrawTrackLine();
    SetMouseCapture(true);
    FMouse.TrackState = hsDragBegun;
    // False when the track handler destroyed the header.
    return NotifySectionTrack(section, FMouse.TrackX - section->Left(), hsDragBegun);
}

void THeaderControl::BeginClick(THeaderSection* section)
{
    // ClickSection is where the press began; PressedSection is the one drawn pressed and changes
    // as the pointer leaves or returns.
    FMouse.ClickSection = section;
    FMouse.PressedSection = section;
    InvalidateSection(section);
    SetMouseCapture(true);
}

// A paint handler that destroys the header leaves it taken out, and the click then
// fires nothing and answers False.
bool THeaderControl::FlashSection(THeaderSection* section)
{
    FMouse.PressedSection = section;
    InvalidateSection(section);
    // A double click shows the pressed look for 20 ms before firing the click.
    DosSleep(20);
    FMouse.PressedSection = nullptr;
    InvalidateSection(section);
    return NotifySectionClick(section);
}

bool THeaderControl::NotifySectionTrack(THeaderSection* section, std::int32_t width, std::int32_t state)
{
    return FireEvent(this, OnSectionTrack, this, section, width, state);
}

bool THeaderControl::NotifySectionResize(THeaderSection* section)
{
    return FireEvent(this, OnSectionResize, this, section);
}

bool THeaderControl::NotifySectionClick(THeaderSection* section)
{
    return FireEvent(this, OnSectionClick, this, section);
}

bool THeaderControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The general mouse events fired by the base may destroy the header, which then
    // starts nothing.
    if (!TControl::MouseDown(button, shift, x, y))
        return false;
    if (button != mbLeft)
        return true;
    // Sizing zones are checked first, so a press near an edge sizes even a clickable section.
    if (THeaderSection* section = GetSizingSectionAt(x))
        return BeginSizing(section);
    // At design time a press on a section belongs to the form designer.
    if (Designing())
        return true;
    THeaderSection* section = GetSectionAt(x, y);
    // A press on no section, or on one that disallows clicks, starts nothing.
    if (SectionTakesPress(section))
        BeginClick(section);
    return true;
}

bool THeaderControl::SectionTakesPress(THeaderSection* section) { return section && section->AllowClick(); }

bool THeaderControl::MouseMove(TShiftState shift, int x, int y)
{
    if (!TControl::MouseMove(shift, x, y))
        return false;
    switch (FMouse.TrackState) {
    case hsDragBegun:
    case hsDragMoving: {
        MarkMessageHandled();
        DrawTrackLine();
        int left = FMouse.TrackSection->Left();
        // TrackX stays between the section's left and the control's width, so the width is never
        // negative; left 124 and x 90 give TrackX 124, width 0.
        FMouse.TrackX = std::min(std::max(x, left), Width());
        DrawTrackLine();
        FMouse.TrackState = hsDragMoving;
        return NotifySectionTrack(FMouse.TrackSection, FMouse.TrackX - left, hsDragMoving);
    }
    default:
        break;
    }
    // During a click the pressed look follows the pointer: raised when it leaves, pressed again
    // only when it returns over the section where the click began.
    if (FMouse.ClickSection) {
        THeaderSection* over = GetSectionAt(x, y);
        if (over != FMouse.PressedSection) {
            if (THeaderSection* raised = FMouse.PressedSection) {
                FMouse.PressedSection = nullptr;
                InvalidateSection(raised);
            } else if (over == FMouse.ClickSection) {
                FMouse.PressedSection = over;
                InvalidateSection(over);
            }
        }
    } else if (GetSizingSectionAt(x)) {
        FMouse.ForcedCursor = SizingCursor;
        Screen().SetPointer(SizingCursor);
        MarkMessageHandled();
        return true;
    }
    // Leaving the zone restores the default pointer once.
    if (FMouse.ForcedCursor != crDefault) {
        FMouse.ForcedCursor = crDefault;
        Screen().SetPointer(crDefault);
    }
    return true;
}

bool THeaderControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (!TControl::MouseUp(button, shift, x, y))
        return false;
    if (button != mbLeft)
        return true;
    switch (FMouse.TrackState) {
    case hsDragBegun:
    case hsDragMoving: {
        MarkMessageHandled();
        DrawTrackLine();
        SetMouseCapture(false);
        SetCursor(crDefault);
        FMouse.ForcedCursor = crDefault;
        THeaderSection* section = FMouse.TrackSection;
        int left = section->Left();
        // The final width is TrackX minus the section's left, at least 0, and SetWidth then clamps
        // it to the limits.
        section->SetWidth(std::max(FMouse.TrackX, left) - left);
        FMouse.TrackState = hsNoDrag;
        // The track handler may destroy the header (which then fires nothing more) or
        // the section. TrackSection stays set until both handlers have run, so that a
        // section going away clears it.
        if (!NotifySectionTrack(section, section->Width(), hsNoDrag))
            return false;
        // A handler that destroyed the section has cleared TrackSection through ForgetSection, so
        // OnSectionResize does not fire.
        if (FMouse.TrackSection != section)
            return true;
        bool lives = NotifySectionResize(section);
        FMouse.TrackSection = nullptr;
        return lives;
    }
    default:
        break;
    }
    // The click fires only when released over the section where it began; the pressed look is
    // cleared either way.
    if (THeaderSection* clicked = FMouse.ClickSection) {
        THeaderSection* over = GetSectionAt(x, y);
        SetMouseCapture(false);
        FMouse.PressedSection = nullptr;
        FMouse.ClickSection = nullptr;
        InvalidateSection(clicked);
        if (over == clicked)
            return NotifySectionClick(clicked);
    }
    // The section's repaint may have run a paint handler that destroyed the header.
    return !Released();
}

bool THeaderControl::MouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (!TControl::MouseDblClick(button, shift, x, y))
        return false;
    if (button != mbLeft)
        return true;
    THeaderSection* section = GetSectionAt(x, y);
    // A double click on a clickable section flashes it and fires OnSectionClick; anywhere else it
    // just answers true.
    return !SectionTakesPress(section) || FlashSection(section);
}

// ---------------------------------------------------------------------------------
// The "rnHeaders" block

void THeaderControl::ReadPropertyResource(const BoundedString& name, const void* data, std::size_t length)
{
    // Blocks of other names go to the base.
    if (name != HeaderBlockName) {
        TControl::ReadPropertyResource(name, data, length);
        return;
    }
    // The stored sections are added to those there already.
    AddStoredSections(data, length);
}

void THeaderControl::AddStoredSections(const void* data, std::size_t length)
{
    THeaderSections* sections = Sections();
    // Each decoded record becomes a new section appended after the existing ones.
    for (const THeaderRecord& record : DecodeHeaderBlock(data, length)) {
        THeaderSection* section = sections->Add();
        section->SetText(record.Text);
        section->SetStyle(record.Style);
        section->SetAlignment(record.Alignment);
        // The width goes in while the limits still hold their defaults; the two limit
        // setters then clamp it again.
        section->SetWidth(record.Width);
        section->SetMinWidth(record.MinWidth);
        section->SetMaxWidth(record.MaxWidth);
        section->SetAllowClick(record.AllowClick);
        section->SetAllowSize(record.AllowSize);
    }
}

bool THeaderControl::WritePropertyResources(TResourceWriter& writer)
{
    if (!TControl::WritePropertyResources(writer))
        return false;
    // An empty header writes no block, so reading it back adds nothing.
    if (!FSections || FSections->Count() == 0)
        return true;
    std::vector<THeaderRecord> records;
    for (int i = 0; i < FSections->Count(); ++i) {
        THeaderSection* s = FSections->Items(i);
        records.push_back({ s->Text(), s->Style(), s->Width(), s->MinWidth(), s->MaxWidth(), s->AllowClick(),
            s->AllowSize(), s->Alignment() });
    }
    std::string block = EncodeHeaderBlock(records);
    // Written under the same name ReadPropertyResource looks for.
    return writer.WriteResource(HeaderBlockName, block.data(), block.size());
}

void RegisterHeaderControlPublished()
{
    using namespace published;
    // Publishes BevelWidth and Spacing through their clamping setters, and the four section events
    // by name, on top of TControl's properties.
    RegisterPublished<THeaderControl, TControl>({
        Integer<THeaderControl>("BevelWidth", &THeaderControl::BevelWidth, &THeaderControl::SetBevelWidth),
        Integer<THeaderControl>("Spacing", &THeaderControl::Spacing, &THeaderControl::SetSpacing),
        Event("OnSectionClick", &THeaderControl::OnSectionClick),
        Event("OnDrawSection", &THeaderControl::OnDrawSection),
        Event("OnSectionResize", &THeaderControl::OnSectionResize),
        Event("OnSectionTrack", &THeaderControl::OnSectionTrack),
    });
}
