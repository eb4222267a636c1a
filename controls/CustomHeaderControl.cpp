#include "controls/CustomHeaderControl.h"

#include "platform/core/FormReader.h"
#include "platform/widgets/PublishedProperties.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The values of TrackState.
constexpr std::int32_t DragBegun = 0;
constexpr std::int32_t DragMoving = 1;
constexpr std::int32_t NoDrag = 2;

constexpr TColor BevelLight = 0xFFFFFF;
constexpr TColor BevelDark = 0x808080;

constexpr std::size_t RecordFixedSize = 22;

TCustomHeaderSections* CreateHeaderSections(TComponent* owner)
{
    return Create<TCustomHeaderSections>(owner);
}

TRect Shrunk(const TRect& r, int by)
{
    return { r.Left + by, r.Bottom + by, r.Right - by, r.Top - by };
}

void PutInt32(std::string& out, std::int32_t value)
{
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

std::int32_t GetInt32(const std::uint8_t* at)
{
    std::uint32_t bits = std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16
        | std::uint32_t(at[3]) << 24;
    return static_cast<std::int32_t>(bits);
}

} // namespace

// ---------------------------------------------------------------------------------
// TCustomHeaderSection

TCustomHeaderSection::TCustomHeaderSection(TCollection* collection)
    : TCollectionItem(collection)
{
}

TCustomHeaderSection::~TCustomHeaderSection()
{
    if (TCustomHeaderControl* header = Header())
        header->ForgetSection(this);
}

TCustomHeaderControl* TCustomHeaderSection::Header() const
{
    auto* sections = dynamic_cast<TCustomHeaderSections*>(Collection());
    return sections ? sections->Header() : nullptr;
}

void TCustomHeaderSection::Assign(const TPersistent* source)
{
    auto* other = dynamic_cast<const TCustomHeaderSection*>(source);
    if (!other || other == this)
        return;
    FMinWidth = other->FMinWidth;
    FMaxWidth = other->FMaxWidth;
    FAlignment = other->FAlignment;
    FStyle = other->FStyle;
    FAllowClick = other->FAllowClick;
    FAllowSize = other->FAllowSize;
    // The width goes through its setter after the limits, so it lands within them.
    SetWidth(other->FWidth);
    SetText(other->Text());
}

BoundedString TCustomHeaderSection::Text() const
{
    return FText ? *FText : BoundedString();
}

void TCustomHeaderSection::SetText(const BoundedString& text)
{
    if (FText && *FText == text)
        return;
    FText = text;
    Changed(false);
}

void TCustomHeaderSection::SetWidth(std::int32_t width)
{
    if (width < FMinWidth)
        width = FMinWidth;
    if (width > FMaxWidth)
        width = FMaxWidth;
    if (width == FWidth)
        return;
    FWidth = width;
    Changed(true);
}

void TCustomHeaderSection::SetMinWidth(std::int32_t minWidth)
{
    if (minWidth < 0)
        minWidth = 0;
    if (minWidth > FMaxWidth)
        minWidth = FMaxWidth;
    FMinWidth = minWidth;
    SetWidth(FWidth);
}

void TCustomHeaderSection::SetMaxWidth(std::int32_t maxWidth)
{
    if (maxWidth > MaxSectionWidth)
        maxWidth = MaxSectionWidth;
    if (maxWidth < FMinWidth)
        maxWidth = FMinWidth;
    FMaxWidth = maxWidth;
    SetWidth(FWidth);
}

void TCustomHeaderSection::SetAlignment(std::int32_t alignment)
{
    if (alignment == FAlignment)
        return;
    FAlignment = alignment;
    Changed(false);
}

void TCustomHeaderSection::SetStyle(std::int32_t style)
{
    if (style == FStyle)
        return;
    FStyle = style;
    Changed(false);
}

std::int32_t TCustomHeaderSection::Left() const
{
    TCollection* collection = Collection();
    if (!collection)
        return 0;
    TCustomHeaderControl* header = Header();
    std::int32_t spacing = header ? header->Spacing() : 0;
    std::int32_t left = 0;
    for (int i = 0; i < collection->Count(); ++i) {
        auto* section = static_cast<TCustomHeaderSection*>(collection->Items(i));
        if (section == this)
            break;
        left += section->FWidth + spacing;
    }
    return left;
}

// ---------------------------------------------------------------------------------
// TCustomHeaderSections

TCustomHeaderSections::TCustomHeaderSections(TComponent* owner)
    : TCollection(owner)
{
}

void TCustomHeaderSections::SetupDefaults()
{
    TCollection::SetupDefaults();
    SetName("HeaderSections");
    FHeader = dynamic_cast<TCustomHeaderControl*>(Owner());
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

void TCustomHeaderSections::Update(TCollectionItem* item)
{
    if (!FHeader)
        return;
    if (!item)
        FHeader->Invalidate();
    else
        FHeader->InvalidateSection(static_cast<TCustomHeaderSection*>(item));
}

// ---------------------------------------------------------------------------------
// Painting

void DrawBevel(TCanvas& canvas, const TRect& r, std::int32_t width, bool sunken)
{
    TColor topLeft = sunken ? BevelDark : BevelLight;
    TColor bottomRight = sunken ? BevelLight : BevelDark;
    // Lines and polygons draw in the pen colour; the caller's text colour comes back after.
    TColor pen = canvas.PenColor();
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

TCustomHeaderControl::TCustomHeaderControl(TComponent* owner)
    : TControl(owner)
{
}

TCustomHeaderControl::~TCustomHeaderControl()
{
    *FAlive = false;
    if (FSections) {
        // The sections go first, while the header is still whole; they must not call
        // back into it on their way out.
        FSections->FHeader = nullptr;
        FPressedSection = FClickSection = FTrackSection = nullptr;
        delete FSections;
        FSections = nullptr;
    }
}

void TCustomHeaderControl::SetupDefaults()
{
    TControl::SetupDefaults();
    SetAlign(alTop);
    SetColor(clDlgWindow);
    SetName("HeaderControl");
    FSectionsClass = CreateHeaderSections;
    SetHeight(50);
    FSpacing = 0;
    FTrackState = NoDrag;
    FBevelWidth = 1;
    IncludeStyle(csDesignInteractive);
    IncludeStyle(csClipChildren);
    FForcedCursor = crDefault;
}

TCustomHeaderSections* TCustomHeaderControl::Sections()
{
    if (!FSections)
        FSections = FSectionsClass ? FSectionsClass(this) : CreateHeaderSections(this);
    return FSections;
}

void TCustomHeaderControl::SetSections(const TCustomHeaderSections* value)
{
    Sections()->Assign(value);
}

void TCustomHeaderControl::SetSpacing(std::int32_t spacing)
{
    FSpacing = std::max(spacing, 0);
    Invalidate();
}

void TCustomHeaderControl::SetBevelWidth(std::int32_t bevelWidth)
{
    FBevelWidth = std::clamp(bevelWidth, 1, 20);
    Invalidate();
}

void TCustomHeaderControl::Paint(const TRect& updateRect)
{
    TCanvas& canvas = Canvas();
    canvas.SetFont(Font());
    canvas.SetBrushColor(Color());
    canvas.SetPenColor(PenColor());
    TRect r = ClientRect();
    if (FSections) {
        int count = FSections->Count();
        for (int i = 0; i < count; ++i) {
            TCustomHeaderSection* section = FSections->Items(i);
            r.Right = std::min(r.Left + section->Width() - 1, Width() - 1);
            // The last section always reaches the right edge, so no strip stays bare.
            if (i == count - 1)
                r.Right = Width() - 1;
            bool pressed = section == FPressedSection;
            TRect visible;
            if (IntersectRect(visible, r, updateRect)) {
                canvas.SetClipRect(visible);
                if (section->Style() == 1 && OnDrawSection)
                    OnDrawSection(this, section, r, pressed);
                else
                    DrawSection(section, r, pressed);
            }
            r.Left += section->Width();
            if (FSpacing > 0) {
                // The gap lies outside the section's clip, so it gets a clip of its own.
                TRect gap { r.Left, 0, r.Left + FSpacing - 1, Height() - 1 };
                TRect gapVisible;
                if (IntersectRect(gapVisible, gap, updateRect)) {
                    canvas.SetClipRect(gapVisible);
                    canvas.FillRect(gap, Color());
                }
                r.Left += FSpacing;
            }
            if (r.Left > Width())
                break;
        }
        if (count == 0) {
            TRect client = ClientRect();
            canvas.SetClipRect(client);
            DrawBevel(canvas, client, FBevelWidth, false);
            canvas.FillRect(Shrunk(client, FBevelWidth), Color());
        }
    }
    canvas.DeleteClipRegion();
}

void TCustomHeaderControl::DrawSection(TCustomHeaderSection* section, const TRect& r, bool pressed)
{
    TCanvas& canvas = Canvas();
    BoundedString text = section->Text();
    int tw = canvas.TextWidth(text.View());
    int th = canvas.TextHeight(text.View());
    int x;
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
    if (x < r.Left + 3)
        x = r.Left + 3;
    if (pressed)
        x += 1;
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
    DrawBevel(canvas, r, FBevelWidth, pressed);
    canvas.FillRect(Shrunk(r, FBevelWidth), Color());
}

void TCustomHeaderControl::InvalidateSection(TCustomHeaderSection* section)
{
    TRect r = ClientRect();
    bool last = false;
    if (FSections) {
        int count = FSections->Count();
        for (int i = 0; i < count; ++i) {
            TCustomHeaderSection* other = FSections->Items(i);
            if (other == section) {
                last = i == count - 1;
                break;
            }
            r.Left += other->Width() + FSpacing;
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
    Update();
}

// ---------------------------------------------------------------------------------
// Mouse

TCustomHeaderSection* TCustomHeaderControl::GetSectionAt(int x, int y)
{
    if (!FSections || y <= 1 || y >= Height() - 1)
        return nullptr;
    for (int i = 0; i < FSections->Count(); ++i) {
        TCustomHeaderSection* section = FSections->Items(i);
        if (x > section->Left() + 1 && x < section->Right() - 1)
            return section;
    }
    return nullptr;
}

TCustomHeaderSection* TCustomHeaderControl::GetSizingSectionAt(int x)
{
    if (!FSections)
        return nullptr;
    // In index order, so the zone at a boundary belongs to the section on its left.
    for (int i = 0; i < FSections->Count(); ++i) {
        TCustomHeaderSection* section = FSections->Items(i);
        int right = section->Right();
        if (section->AllowSize() && right - 2 < x && x < right + 2)
            return section;
    }
    return nullptr;
}

void TCustomHeaderControl::SectionClick(TCustomHeaderSection* section)
{
    if (OnSectionClick)
        OnSectionClick(this, section);
}

void TCustomHeaderControl::SectionResize(TCustomHeaderSection* section)
{
    if (OnSectionResize)
        OnSectionResize(this, section);
}

void TCustomHeaderControl::SectionTrack(TCustomHeaderSection* section, std::int32_t width, std::int32_t state)
{
    if (OnSectionTrack)
        OnSectionTrack(this, section, width, state);
}

void TCustomHeaderControl::DrawTrackLine()
{
    TCanvas& canvas = Canvas();
    canvas.SetMode(pmNot);
    canvas.Line(FTrackX, 0, FTrackX, Height());
    canvas.SetMode(pmCopy);
}

void TCustomHeaderControl::ForgetSection(const TCustomHeaderSection* section)
{
    if (FPressedSection == section)
        FPressedSection = nullptr;
    if (FClickSection == section) {
        FClickSection = nullptr;
        SetMouseCapture(false);
    }
    if (FTrackSection == section) {
        // The whole header is repainted for the removal, which also takes the line away.
        FTrackSection = nullptr;
        FTrackState = NoDrag;
        SetMouseCapture(false);
        SetCursor(crDefault);
        FForcedCursor = crDefault;
    }
}

void TCustomHeaderControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The general mouse events fired by the base may destroy the header; so may the
    // handlers of the other mouse operations below.
    std::shared_ptr<bool> alive = FAlive;
    TControl::MouseDown(button, shift, x, y);
    if (!*alive || button != mbLeft)
        return;
    if (TCustomHeaderSection* section = GetSizingSectionAt(x)) {
        SetCursor(SizingCursor);
        FForcedCursor = SizingCursor;
        MarkMessageHandled();
        FTrackSection = section;
        FTrackX = section->Right();
        DrawTrackLine();
        SetMouseCapture(true);
        FTrackState = DragBegun;
        if (OnSectionTrack)
            OnSectionTrack(this, section, FTrackX - section->Left(), DragBegun);
        return;
    }
    // At design time a press on a section belongs to the form designer.
    if (Designing())
        return;
    TCustomHeaderSection* section = GetSectionAt(x, y);
    if (section && section->AllowClick()) {
        FClickSection = section;
        FPressedSection = section;
        InvalidateSection(section);
        SetMouseCapture(true);
    }
}

void TCustomHeaderControl::MouseMove(TShiftState shift, int x, int y)
{
    std::shared_ptr<bool> alive = FAlive;
    TControl::MouseMove(shift, x, y);
    if (!*alive)
        return;
    switch (FTrackState) {
    case DragBegun:
    case DragMoving: {
        MarkMessageHandled();
        DrawTrackLine();
        int left = FTrackSection->Left();
        FTrackX = x < left ? left : x;
        if (FTrackX >= Width())
            FTrackX = Width();
        DrawTrackLine();
        FTrackState = DragMoving;
        if (OnSectionTrack)
            OnSectionTrack(this, FTrackSection, FTrackX - left, DragMoving);
        return;
    }
    default:
        break;
    }
    if (FClickSection) {
        TCustomHeaderSection* over = GetSectionAt(x, y);
        if (over != FPressedSection) {
            // The pressed look follows the pointer on and off the section the click
            // began on, and never moves to another section.
            if (FPressedSection) {
                TCustomHeaderSection* raised = FPressedSection;
                FPressedSection = nullptr;
                InvalidateSection(raised);
            } else if (over == FClickSection) {
                FPressedSection = over;
                InvalidateSection(over);
            }
        }
    } else if (GetSizingSectionAt(x)) {
        FForcedCursor = SizingCursor;
        Screen().SetPointer(SizingCursor);
        MarkMessageHandled();
        return;
    }
    if (FForcedCursor != crDefault) {
        FForcedCursor = crDefault;
        Screen().SetPointer(crDefault);
    }
}

void TCustomHeaderControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    std::shared_ptr<bool> alive = FAlive;
    TControl::MouseUp(button, shift, x, y);
    if (!*alive || button != mbLeft)
        return;
    switch (FTrackState) {
    case DragBegun:
    case DragMoving: {
        MarkMessageHandled();
        DrawTrackLine();
        SetMouseCapture(false);
        SetCursor(crDefault);
        FForcedCursor = crDefault;
        TCustomHeaderSection* section = FTrackSection;
        int left = section->Left();
        if (FTrackX < left)
            FTrackX = left;
        section->SetWidth(FTrackX - left);
        FTrackState = NoDrag;
        // The track handler may destroy the header or the section. TrackSection stays
        // set until both handlers have run, so that a section going away clears it.
        if (OnSectionTrack)
            OnSectionTrack(this, section, section->Width(), NoDrag);
        if (!*alive || FTrackSection != section)
            return;
        if (OnSectionResize)
            OnSectionResize(this, section);
        if (*alive)
            FTrackSection = nullptr;
        return;
    }
    default:
        break;
    }
    if (FClickSection) {
        TCustomHeaderSection* over = GetSectionAt(x, y);
        SetMouseCapture(false);
        TCustomHeaderSection* clicked = FClickSection;
        FPressedSection = nullptr;
        FClickSection = nullptr;
        InvalidateSection(clicked);
        if (over == clicked && OnSectionClick)
            OnSectionClick(this, clicked);
    }
}

void TCustomHeaderControl::MouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    std::shared_ptr<bool> alive = FAlive;
    TControl::MouseDblClick(button, shift, x, y);
    if (!*alive || button != mbLeft)
        return;
    TCustomHeaderSection* section = GetSectionAt(x, y);
    if (!section || !section->AllowClick())
        return;
    FPressedSection = section;
    InvalidateSection(section);
    DosSleep(20);
    FPressedSection = nullptr;
    InvalidateSection(section);
    if (OnSectionClick)
        OnSectionClick(this, section);
}

// ---------------------------------------------------------------------------------
// The "rnHeaders" block

void TCustomHeaderControl::ReadPropertyResource(const BoundedString& name, const void* data, std::size_t length)
{
    if (name != HeaderBlockName) {
        TControl::ReadPropertyResource(name, data, length);
        return;
    }
    TCustomHeaderSections* sections = Sections();
    sections->Clear();
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!bytes || length < 4)
        return;
    std::int32_t count = GetInt32(bytes);
    std::size_t at = 4;
    // Nothing is read past Length: a block that ends inside a record keeps the
    // complete records before it and drops the rest, whatever Count promised.
    for (std::int32_t i = 0; i < count; ++i) {
        if (at >= length)
            break;
        std::size_t textLength = bytes[at];
        if (length - at < 1 + textLength + RecordFixedSize)
            break;
        const std::uint8_t* text = bytes + at + 1;
        const std::uint8_t* fixed = text + textLength;
        TCustomHeaderSection* section = sections->Add();
        section->SetText(BoundedString::FromBytes(text, textLength));
        section->SetStyle(GetInt32(fixed));
        section->SetAlignment(GetInt32(fixed + 18));
        // The width goes in while the limits still hold their defaults; the two limit
        // setters then clamp it again.
        section->SetWidth(GetInt32(fixed + 4));
        section->SetMinWidth(GetInt32(fixed + 8));
        section->SetMaxWidth(GetInt32(fixed + 12));
        section->SetAllowClick(fixed[16] != 0);
        section->SetAllowSize(fixed[17] != 0);
        at += 1 + textLength + RecordFixedSize;
    }
}

bool TCustomHeaderControl::WritePropertyResources(TResourceWriter& writer)
{
    if (!TControl::WritePropertyResources(writer))
        return false;
    if (!FSections || FSections->Count() == 0)
        return true;
    std::string block;
    PutInt32(block, FSections->Count());
    for (int i = 0; i < FSections->Count(); ++i) {
        TCustomHeaderSection* section = FSections->Items(i);
        BoundedString text = section->Text();
        block.push_back(static_cast<char>(text.Length()));
        block.append(text.View());
        PutInt32(block, section->Style());
        PutInt32(block, section->Width());
        PutInt32(block, section->MinWidth());
        PutInt32(block, section->MaxWidth());
        block.push_back(section->AllowClick() ? 1 : 0);
        block.push_back(section->AllowSize() ? 1 : 0);
        PutInt32(block, section->Alignment());
    }
    return writer.WriteResource(HeaderBlockName, block.data(), block.size());
}

void CustomHeaderControlInitialization()
{
    RegisterClasses<TCustomHeaderControl>();
    using namespace published;
    using THeader = TCustomHeaderControl;
    // The sections are stored in their own block, not as a property.
    RegisterPlatformPublishedClasses();
    RegisterPublished<THeader, TControl>({
        Integer<THeader>("BevelWidth", &THeader::BevelWidth, &THeader::SetBevelWidth),
        Integer<THeader>("Spacing", &THeader::Spacing, &THeader::SetSpacing),
        Event("OnSectionClick", &THeader::OnSectionClick),
        Event("OnDrawSection", &THeader::OnDrawSection),
        Event("OnSectionResize", &THeader::OnSectionResize),
        Event("OnSectionTrack", &THeader::OnSectionTrack),
    });
}
