/*
 * Implements the design-time property editor and dialog for a custom header's sections. Edit
 * checks that the value is a collection owned by a header, keeps a copy, fills one list row per
 * section and hands the dialog and the copy to RunSectionsDialog. In the dialog, each change
 * handler writes straight into the current section, and StoreSection writes every control at once.
 * The current section is read through LiveSection, and Notification clears Sections, so a section
 * or collection destroyed while the dialog is open is no longer touched.
 */
#include "controls/HeaderSectionsEditor.h"

#include "controls/SectionsEditorCommon.h"

#include "platform/core/SysUtils.h"
#include "platform/widgets/CheckControls.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/Labels.h"
#include "platform/widgets/StdCtrls.h"

#include <functional>
#include <memory>

namespace {

constexpr const char* Untitled = "(Untitled)";

} // namespace

std::int32_t TCustomHeaderSectionsPropertyEditor::Edit(TObject*& value)
{
    // A value that is not a header's section collection gets 3, and no dialog is shown.
    auto* sections = dynamic_cast<TCustomHeaderSections*>(value);
    if (!sections || !sections->Header())
        return 3;
    // The copy is taken before the dialog opens, because from then on the controls write straight
    // into the live sections. The unique_ptrs free both the copy and the dialog on every way out
    // of Edit.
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
    return RunSectionsDialog(*dialog, *backup);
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
    if (TCustomHeaderSection* section = CurrentSection.Get())
        return section;
    // Once the guard yields nullptr, the index is dropped too, so StoreSection cannot rename a row
    // for a section that is gone.
    CurrentSection = {};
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
    // The row is renamed only while CurrentIndex names an existing row, but the section's text is
    // written either way.
    if (CurrentIndex >= 0 && CurrentIndex < SectionsListBox->Items().Count())
        SectionsListBox->Items().SetStrings(CurrentIndex, SectionRowText(CurrentIndex, text, Untitled).View());
    // The width goes first, so a new width is clamped by the old limits; the new limits
    // then clamp it again but never widen it back.
    section->SetWidth(SectionNumber(WidthEdit->Text(), 100));
    // For example, a width of 300 with old limits 0..200 becomes 200, and new limits of 50..400
    // leave it at 200.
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
    // StoreSection runs while the previous section is still current, so it reads edits that still
    // hold that section's values.
    StoreSection();
    CurrentSection = TGuardPtr<TCustomHeaderSection>(Sections->Items(index));
    CurrentIndex = index;
    // The section is current while the edits are filled: their change handlers write
    // the values just shown back into it, which changes nothing.
    TCustomHeaderSection* section = CurrentSection.Get();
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
    // Add appends, so the new section's Index is also the index of the row added for it.
    TCustomHeaderSection* section = Sections->Add();
    SectionsListBox->Items().Add(SectionRowText(section->Index(), section->Text(), Untitled));
    // Focusing the new row goes through SectionsListBoxOnItemFocus, which stores the previous
    // section and fills the controls from the new one.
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
    // The current section is forgotten before row 0 is focused, so the focus handler's
    // StoreSection writes nothing. The deleted section's values, still in the edits, therefore
    // reach no other section.
    CurrentSection = {};
    CurrentIndex = -1;
    // With no rows left, nothing is current and the edits keep their last values.
    if (SectionsListBox->Items().Count() > 0)
        SectionsListBox->SetItemIndex(0);
}

void TCustomHeaderSectionsPropEditDialog::UpdateButtonOnClick(TObject*)
{
    // StoreSection also renames the row, and the repaint shows the result on the header.
    StoreSection();
    if (Sections)
        RepaintSections(*Sections);
}

void TCustomHeaderSectionsPropEditDialog::TextEditOnChange(TObject*)
{
    // The text reaches the section on every change, while its row is renamed only by StoreSection.
    if (TCustomHeaderSection* section = LiveSection())
        section->SetText(TextEdit->Text());
}

void TCustomHeaderSectionsPropEditDialog::ApplyNumber(const TEdit& edit, void (TCustomHeaderSection::*setter)(std::int32_t))
{
    std::int32_t value = 0;
    int code = 0;
    Val(edit.Text().View(), value, code);
    // A nonzero code from Val leaves the section unchanged. Otherwise each accepted prefix is
    // applied, so typing 150 into the width edit sets the width to 1, then 15, then 150.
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
    // The style and the alignment are read from the combo text, not from the selected index.
    if (TCustomHeaderSection* section = LiveSection())
        section->SetStyle(SectionStyleFromText(StyleComboBox->Text()));
}

void TCustomHeaderSectionsPropEditDialog::AlignmentComboBoxOnItemSelect(TObject*, int)
{
    if (TCustomHeaderSection* section = LiveSection())
        section->SetAlignment(SectionAlignmentFromText(AlignmentComboBox->Text()));
}

void TCustomHeaderSectionsPropEditDialog::Notification(TComponent* component, TOperation operation)
{
    TDialog::Notification(component, operation);
    if (operation != opRemove || !IsRemovedCollection(component, Sections))
        return;
    // Every handler above checks Sections or goes through LiveSection, so none of them reaches the
    // collection after this.
    Sections = nullptr;
    CurrentSection = {};
    CurrentIndex = -1;
}

void HeaderSectionsEditorInitialization()
{
    RegisterPropertyEditor<TCustomHeaderSections, TCustomHeaderSectionsPropertyEditor>();
}
