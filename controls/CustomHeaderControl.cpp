#include "controls/CustomHeaderControl.h"

#include "platform/core/SysUtils.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckControls.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/Labels.h"
#include "platform/widgets/StdCtrls.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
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
    if (FSections) {
        for (int i = 0; i < FSections->Count(); ++i) {
            TCustomHeaderSection* other = FSections->Items(i);
            if (other == section)
                break;
            r.Left += other->Width() + FSpacing;
        }
    }
    r.Right = r.Left + section->Width();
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
    TControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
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
    TControl::MouseMove(shift, x, y);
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
    TControl::MouseUp(button, shift, x, y);
    if (button != mbLeft)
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
        // The drag is over before the handlers run: one of them may lay the header out
        // again or even destroy it, and nothing here touches it after them.
        FTrackSection = nullptr;
        if (OnSectionTrack)
            OnSectionTrack(this, section, section->Width(), NoDrag);
        if (OnSectionResize)
            OnSectionResize(this, section);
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
    TControl::MouseDblClick(button, shift, x, y);
    if (button != mbLeft)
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
    RegisterPropertyEditor<TCustomHeaderSections, TCustomHeaderSectionsPropertyEditor>();
}

// ---------------------------------------------------------------------------------
// The design-time editor of a header's sections

BoundedString SectionRowText(int index, const BoundedString& text, const BoundedString& untitled)
{
    return IntToStr(index) + " - " + (text.Length() == 0 ? untitled : text);
}

BoundedString SectionStyleText(std::int32_t style) { return style == 0 ? "Text" : "OwnerDraw"; }

std::int32_t SectionStyleFromText(const BoundedString& text) { return text == "OwnerDraw" ? 1 : 0; }

BoundedString SectionAlignmentText(std::int32_t alignment)
{
    switch (alignment) {
    case 1:
        return "Right justify";
    case 2:
        return "Center";
    default:
        return "Left justify";
    }
}

std::int32_t SectionAlignmentFromText(const BoundedString& text)
{
    if (text == "Center")
        return 2;
    if (text == "Right justify")
        return 1;
    return 0;
}

std::int32_t SectionNumber(const BoundedString& text, std::int32_t fallback)
{
    std::int32_t value = 0;
    int code = 0;
    Val(text.View(), value, code);
    return code == 0 ? value : fallback;
}

bool HoldsItem(const TCollection& collection, const TCollectionItem* item)
{
    for (int i = 0; i < collection.Count(); ++i)
        if (collection.Items(i) == item)
            return true;
    return false;
}

void RepaintSections(TCollection& sections)
{
    // The outermost EndUpdate reports a change of all items, which is the whole repaint.
    sections.BeginUpdate();
    sections.EndUpdate();
}

TButton* CreateDialogButton(TForm* dialog, int left, int bottom, int width, const BoundedString& caption,
    const BoundedString& hint, TNotifyEvent onClick)
{
    auto* button = CreateCaptionedControl<TButton>(dialog, left, bottom, width, 30, caption);
    button->SetHint(hint);
    button->OnClick = std::move(onClick);
    return button;
}

TBitBtn* CreateDialogBitBtn(TForm* dialog, int left, TBitBtnKind kind, const BoundedString& caption, const BoundedString& hint)
{
    auto* button = CreateDialogControl<TBitBtn>(dialog, left, 10, 90, 30);
    button->SetKind(kind);
    // Given after the kind, the caption replaces the kind's own.
    button->SetCaption(caption);
    button->SetHint(hint);
    return button;
}

TComboBox* CreateDialogComboBox(TForm* dialog, int left, int bottom, int width, std::initializer_list<const char*> items)
{
    // The platform's combo box is a drop-down list: only its items can be chosen.
    auto* combo = CreateDialogControl<TComboBox>(dialog, left, bottom, width, 20);
    for (const char* item : items)
        combo->Items().Add(item);
    return combo;
}

TEdit* CreateNumberEdit(TForm* dialog, int left, int bottom, int width)
{
    auto* edit = CreateDialogControl<TEdit>(dialog, left, bottom, width, 20);
    edit->SetNumbersOnly(true);
    return edit;
}

namespace {

constexpr const char* Untitled = "(Untitled)";

} // namespace

std::int32_t TCustomHeaderSectionsPropertyEditor::Edit(TObject*& value)
{
    auto* sections = dynamic_cast<TCustomHeaderSections*>(value);
    if (!sections || !sections->Header())
        return 3;
    std::unique_ptr<TCustomHeaderSections> backup(Create<TCustomHeaderSections>(nullptr));
    backup->Assign(sections);
    std::unique_ptr<TCustomHeaderSectionsPropEditDialog> dialog(Create<TCustomHeaderSectionsPropEditDialog>(nullptr));
    dialog->Sections = sections;
    TStrings& rows = dialog->SectionsListBox->Items();
    for (int i = 0; i < sections->Count(); ++i)
        rows.Add(SectionRowText(i, sections->Items(i)->Text(), Untitled));
    // The row is focused when the list's window is created, which fills the controls.
    if (rows.Count() > 0)
        dialog->SectionsListBox->SetItemIndex(0);
    return RunSectionsDialog(*dialog, *sections, *backup);
}

void TCustomHeaderSectionsPropEditDialog::SetupDefaults()
{
    TDialog::SetupDefaults();
    SetCaption("Header sections");
    SetWidth(435);
    SetHeight(350);

    using Self = TCustomHeaderSectionsPropEditDialog;
    CreateCaptionedControl<TGroupBox>(this, 10, 50, 180, 260, "Sections");
    SectionsListBox = CreateDialogControl<TListBox>(this, 20, 100, 160, 190);
    SectionsListBox->OnItemFocus = std::bind_front(&Self::SectionsListBoxOnItemFocus, this);
    CreateDialogButton(this, 20, 60, 70, "New", "Create a new section", std::bind_front(&Self::NewButtonOnClick, this));
    CreateDialogButton(this, 100, 60, 70, "Delete", "Delete section", std::bind_front(&Self::DeleteButtonOnClick, this));
    CreateCaptionedControl<TGroupBox>(this, 200, 50, 220, 260, "Section properties");
    CreateCaptionedControl<TLabel>(this, 210, 260, 50, 20, "Text");
    TextEdit = CreateDialogControl<TEdit>(this, 280, 265, 130, 20);
    TextEdit->OnChange = std::bind_front(&Self::TextEditOnChange, this);
    CreateCaptionedControl<TLabel>(this, 210, 230, 100, 20, "Width");
    WidthEdit = CreateNumberEdit(this, 280, 235, 130);
    WidthEdit->OnChange = std::bind_front(&Self::WidthEditOnChange, this);
    CreateCaptionedControl<TLabel>(this, 210, 200, 60, 20, "Min/max");
    MinWidthEdit = CreateNumberEdit(this, 280, 205, 60);
    MinWidthEdit->OnChange = std::bind_front(&Self::MinWidthEditOnChange, this);
    MaxWidthEdit = CreateNumberEdit(this, 350, 205, 60);
    MaxWidthEdit->OnChange = std::bind_front(&Self::MaxWidthEditOnChange, this);
    CreateCaptionedControl<TLabel>(this, 210, 170, 100, 20, "Style");
    StyleComboBox = CreateDialogComboBox(this, 280, 175, 130, { "Text", "OwnerDraw" });
    StyleComboBox->OnItemSelect = std::bind_front(&Self::StyleComboBoxOnItemSelect, this);
    CreateCaptionedControl<TLabel>(this, 210, 140, 100, 20, "Alignment");
    AlignmentComboBox = CreateDialogComboBox(this, 280, 145, 130, { "Left justify", "Right justify", "Center" });
    AlignmentComboBox->OnItemSelect = std::bind_front(&Self::AlignmentComboBoxOnItemSelect, this);
    AllowClickCheckBox = CreateCaptionedControl<TCheckBox>(this, 210, 115, 180, 20, "Allow click");
    AllowSizeCheckBox = CreateCaptionedControl<TCheckBox>(this, 210, 95, 180, 20, "Allow size");
    CreateDialogButton(this, 210, 60, 170, "Update", "Update the section", std::bind_front(&Self::UpdateButtonOnClick, this));
    CreateDialogBitBtn(this, 10, bkOK, "OK", "");
    CreateDialogBitBtn(this, 110, bkCancel, "Cancel", "");
    CreateDialogBitBtn(this, 210, bkHelp, "Help", "");
}

TCustomHeaderSection* TCustomHeaderSectionsPropEditDialog::LiveSection()
{
    if (CurrentSection && Sections && HoldsItem(*Sections, CurrentSection))
        return CurrentSection;
    CurrentSection = nullptr;
    CurrentIndex = -1;
    return nullptr;
}

void TCustomHeaderSectionsPropEditDialog::StoreSection()
{
    TCustomHeaderSection* section = LiveSection();
    if (!section)
        return;
    BoundedString text = TextEdit->Text();
    section->SetText(text);
    if (CurrentIndex >= 0 && CurrentIndex < SectionsListBox->Items().Count())
        SectionsListBox->Items().SetStrings(CurrentIndex, SectionRowText(CurrentIndex, text, Untitled).View());
    // The width goes first, so a new width is clamped by the old limits; the new limits
    // then clamp it again but never widen it back.
    section->SetWidth(SectionNumber(WidthEdit->Text(), 100));
    section->SetMinWidth(SectionNumber(MinWidthEdit->Text(), 0));
    section->SetMaxWidth(SectionNumber(MaxWidthEdit->Text(), TCustomHeaderSection::MaxSectionWidth));
    section->SetStyle(SectionStyleFromText(StyleComboBox->Text()));
    section->SetAlignment(SectionAlignmentFromText(AlignmentComboBox->Text()));
    section->SetAllowClick(AllowClickCheckBox->Checked());
    section->SetAllowSize(AllowSizeCheckBox->Checked());
}

void TCustomHeaderSectionsPropEditDialog::SectionsListBoxOnItemFocus(TObject*, int index)
{
    // Deleting the selected row reports a selection of no row, which shows nothing.
    if (!Sections || index < 0 || index >= Sections->Count())
        return;
    StoreSection();
    CurrentSection = Sections->Items(index);
    CurrentIndex = index;
    // The section is current while the edits are filled: their change handlers write
    // the values just shown back into it, which changes nothing.
    TCustomHeaderSection* section = CurrentSection;
    TextEdit->SetText(section->Text());
    WidthEdit->SetText(IntToStr(section->Width()));
    MinWidthEdit->SetText(IntToStr(section->MinWidth()));
    MaxWidthEdit->SetText(IntToStr(section->MaxWidth()));
    StyleComboBox->SetText(SectionStyleText(section->Style()));
    AlignmentComboBox->SetText(SectionAlignmentText(section->Alignment()));
    AllowClickCheckBox->SetChecked(section->AllowClick());
    AllowSizeCheckBox->SetChecked(section->AllowSize());
}

void TCustomHeaderSectionsPropEditDialog::NewButtonOnClick(TObject*)
{
    if (!Sections)
        return;
    TCustomHeaderSection* section = Sections->Add();
    SectionsListBox->Items().Add(SectionRowText(section->Index(), section->Text(), Untitled));
    SectionsListBox->SetItemIndex(section->Index());
    RepaintSections(*Sections);
}

void TCustomHeaderSectionsPropEditDialog::DeleteButtonOnClick(TObject*)
{
    int index = SectionsListBox->ItemIndex();
    if (index < 0 || !Sections)
        return;
    SectionsListBox->Items().Delete(index);
    if (index < Sections->Count())
        delete Sections->Items(index);
    CurrentSection = nullptr;
    CurrentIndex = -1;
    if (SectionsListBox->Items().Count() > 0)
        SectionsListBox->SetItemIndex(0);
}

void TCustomHeaderSectionsPropEditDialog::UpdateButtonOnClick(TObject*)
{
    StoreSection();
    if (Sections)
        RepaintSections(*Sections);
}

void TCustomHeaderSectionsPropEditDialog::TextEditOnChange(TObject*)
{
    if (TCustomHeaderSection* section = LiveSection())
        section->SetText(TextEdit->Text());
}

void TCustomHeaderSectionsPropEditDialog::ApplyNumber(const TEdit& edit, void (TCustomHeaderSection::*setter)(std::int32_t))
{
    std::int32_t value = 0;
    int code = 0;
    Val(edit.Text().View(), value, code);
    if (TCustomHeaderSection* section = LiveSection(); section && code == 0)
        (section->*setter)(value);
}

void TCustomHeaderSectionsPropEditDialog::WidthEditOnChange(TObject*)
{
    ApplyNumber(*WidthEdit, &TCustomHeaderSection::SetWidth);
}

void TCustomHeaderSectionsPropEditDialog::MinWidthEditOnChange(TObject*)
{
    ApplyNumber(*MinWidthEdit, &TCustomHeaderSection::SetMinWidth);
}

void TCustomHeaderSectionsPropEditDialog::MaxWidthEditOnChange(TObject*)
{
    ApplyNumber(*MaxWidthEdit, &TCustomHeaderSection::SetMaxWidth);
}

void TCustomHeaderSectionsPropEditDialog::StyleComboBoxOnItemSelect(TObject*, int)
{
    if (TCustomHeaderSection* section = LiveSection())
        section->SetStyle(SectionStyleFromText(StyleComboBox->Text()));
}

void TCustomHeaderSectionsPropEditDialog::AlignmentComboBoxOnItemSelect(TObject*, int)
{
    if (TCustomHeaderSection* section = LiveSection())
        section->SetAlignment(SectionAlignmentFromText(AlignmentComboBox->Text()));
}
