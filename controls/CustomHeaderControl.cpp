#include "controls/CustomHeaderControl.h"

#include "platform/core/FormReader.h"
#include "platform/core/SysUtils.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckControls.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/Labels.h"
#include "platform/widgets/PublishedProperties.h"
#include "platform/widgets/StdCtrls.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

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

TCustomHeaderControl* TCustomHeaderSection::Header() const
{
    return dynamic_cast<TCustomHeaderControl*>(HeaderControl());
}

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
        int count = sections->Count();
        for (int i = 0; i < count; ++i) {
            TCustomHeaderSection* section = sections->Items(i);
            r.Right = std::min(r.Left + section->Width() - 1, Width() - 1);
            // The last section always reaches the right edge, so no strip stays bare.
            if (i == count - 1)
                r.Right = Width() - 1;
            bool pressed = section == PressedSection();
            TRect visible;
            if (IntersectRect(visible, r, updateRect)) {
                canvas.SetClipRect(visible);
                if (section->Style() == 1 && OnDrawSection)
                    OnDrawSection(this, section, r, pressed);
                else
                    DrawSection(section, r, pressed);
            }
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
            if (r.Left > Width())
                break;
        }
        if (count == 0) {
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
    Update();
}

// ---------------------------------------------------------------------------------
// Events of the mouse handling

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

void TCustomHeaderControl::NotifySectionTrack(THeaderSection* section, std::int32_t width, std::int32_t state)
{
    if (OnSectionTrack)
        OnSectionTrack(this, Typed(section), width, state);
}

void TCustomHeaderControl::NotifySectionResize(THeaderSection* section)
{
    if (OnSectionResize)
        OnSectionResize(this, Typed(section));
}

void TCustomHeaderControl::NotifySectionClick(THeaderSection* section)
{
    if (OnSectionClick)
        OnSectionClick(this, Typed(section));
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
    RegisterPublished<THeader, TControl>({
        Integer<THeader>("BevelWidth", &THeader::BevelWidth, &THeader::SetBevelWidth),
        Integer<THeader>("Spacing", &THeader::Spacing, &THeader::SetSpacing),
        Event("OnSectionClick", &THeader::OnSectionClick),
        Event("OnDrawSection", &THeader::OnDrawSection),
        Event("OnSectionResize", &THeader::OnSectionResize),
        Event("OnSectionTrack", &THeader::OnSectionTrack),
    });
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
