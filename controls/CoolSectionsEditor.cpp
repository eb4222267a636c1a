/*
 * A property editor and its dialog for editing a TCoolSections2 collection in place. Edit keeps a
 * copy of the collection as a backup, gives the dialog the live collection and runs it through
 * RunSectionsDialog together with that backup. The dialog holds a guarded pointer, CurrentSection,
 * to the section its controls show. Focusing a list row first stores the controls into that
 * section, then loads the newly focused one. The New, Delete, Up and Down buttons change the
 * collection, rebuild the list and reselect a row, and that selection loads the controls again
 * through the same focus handler.
 */
#include "controls/CoolSectionsEditor.h"

#include "controls/SectionsEditorCommon.h"

#include "platform/core/SysUtils.h"
#include "platform/widgets/CheckControls.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/Labels.h"
#include "platform/widgets/StdCtrls.h"

#include <functional>
#include <memory>

// Returns 3 without showing anything when the value is not a TCoolSections2 or has no header
// control; the backup is owned here and is freed once the dialog returns.
std::int32_t TCoolSectionsPropertyEditor::Edit(TObject*& value)
{
    auto* sections = dynamic_cast<TCoolSections2*>(value);
    if (!sections || !sections->HeaderControl())
        return 3;
    std::unique_ptr<TCoolSections2> backup(Create<TCoolSections2>(nullptr));
    backup->Assign(sections);
    std::unique_ptr<TCoolSectionsPropEditDialog> dialog(Create<TCoolSectionsPropEditDialog>(nullptr));
    dialog->Sections = sections;
    return RunSectionsDialog(*dialog, *backup);
}

void TCoolSectionsPropEditDialog::SetupDefaults()
{
    TDialog::SetupDefaults();
    SetCaption("CoolBar sections editor");
    SetWidth(445);
    SetHeight(380);

    using Self = TCoolSectionsPropEditDialog;
    CreateCaptionedControl<TGroupBox>(this, 10, 50, 180, 290, "Sections");
    SectionsListBox = CreateDialogControl<TListBox>(this, 20, 140, 160, 180);
    // Each handler is bound to this dialog, so it only runs while the dialog and its controls
    // exist.
    SectionsListBox->OnItemFocus = std::bind_front(&Self::SectionsListBoxOnItemFocus, this);
    CreateDialogButton(this, 20, 60, 70, "&New", "New Section", std::bind_front(&Self::NewButtonOnClick, this));
    CreateDialogButton(this, 100, 60, 70, "&Delete", "Delete Section", std::bind_front(&Self::DeleteButtonOnClick, this));
    CreateDialogButton(this, 100, 100, 70, "&Up", "Move Section Up", std::bind_front(&Self::UpButtonOnClick, this));
    CreateDialogButton(this, 20, 100, 70, "Do&wn", "Move Section Down", std::bind_front(&Self::DownButtonOnClick, this));
    CreateCaptionedControl<TGroupBox>(this, 200, 50, 230, 290, "Section Properties");
    CreateCaptionedControl<TLabel>(this, 210, 290, 50, 20, "Text");
    TextEdit = CreateDialogControl<TEdit>(this, 280, 295, 140, 20);
    CreateCaptionedControl<TLabel>(this, 210, 260, 100, 20, "Width");
    WidthEdit = CreateNumberEdit(this, 280, 265, 140);
    CreateCaptionedControl<TLabel>(this, 210, 230, 60, 20, "Min/Max");
    MinWidthEdit = CreateNumberEdit(this, 280, 235, 65);
    MaxWidthEdit = CreateNumberEdit(this, 355, 235, 65);
    CreateCaptionedControl<TLabel>(this, 210, 200, 100, 20, "Style");
    StyleComboBox = CreateDialogComboBox(this, 280, 205, 140, { "Text", "OwnerDraw" });
    CreateCaptionedControl<TLabel>(this, 210, 170, 100, 20, "Alignment");
    AlignmentComboBox = CreateDialogComboBox(this, 280, 175, 140, { "Left justify", "Right justify", "Center" });
    AllowClickCheckBox = CreateCaptionedControl<TCheckBox>(this, 210, 135, 100, 20, "Allow Click");
    AllowSizeCheckBox = CreateCaptionedControl<TCheckBox>(this, 210, 115, 100, 20, "Allow Size");
    DisabledCheckBox = CreateCaptionedControl<TCheckBox>(this, 210, 95, 100, 20, "Disabled");
    CreateCaptionedControl<TLabel>(this, 300, 133, 100, 20, "Image");
    ImageEdit = CreateNumberEdit(this, 400, 138, 20);
    CreateCaptionedControl<TLabel>(this, 300, 113, 100, 20, "HotImage");
    HotImageEdit = CreateNumberEdit(this, 400, 118, 20);
    CreateCaptionedControl<TLabel>(this, 300, 93, 100, 20, "DisabledImage");
    DisabledImageEdit = CreateNumberEdit(this, 400, 98, 20);
    CreateDialogButton(this, 210, 60, 200, "Update", "Update Section", std::bind_front(&Self::UpdateButtonOnClick, this));
    CreateDialogBitBtn(this, 10, bkOK, "~Ok", "Click here to accept");
    CreateDialogBitBtn(this, 110, bkCancel, "~Cancel", "Click here to cancel");
    CreateDialogBitBtn(this, 210, bkHelp, "~Help", "Click here to get help");
}

void TCoolSectionsPropEditDialog::SetupShow()
{
    TDialog::SetupShow();
    // Selecting row 0 runs the focus handler, which loads the first section into the controls;
    // with no sections the controls keep their defaults.
    RefreshSectionList();
    if (Sections && Sections->Count() > 0)
        SectionsListBox->SetItemIndex(0);
}

void TCoolSectionsPropEditDialog::RefreshSectionList()
{
    if (!Sections)
        return;
    // The list is emptied and refilled between LockUpdate and UnlockUpdate, and each row carries
    // its section as the row's object.
    SectionsListBox->LockUpdate();
    TStrings& rows = SectionsListBox->Items();
    rows.Clear();
    for (int i = 0; i < Sections->Count(); ++i) {
        TCoolSection2* section = Sections->Items(i);
        rows.AddObject(SectionRowText(i, section->Text(), "").View(), section);
    }
    SectionsListBox->UnlockUpdate();
    RepaintSections(*Sections);
}

// Once the guard yields null it is cleared, so later calls also see no current section.
TCoolSection2* TCoolSectionsPropEditDialog::LiveSection()
{
    if (TCoolSection2* section = CurrentSection.Get())
        return section;
    CurrentSection = {};
    return nullptr;
}

void TCoolSectionsPropEditDialog::StoreSection()
{
    TCoolSection2* section = LiveSection();
    if (!section)
        return;
    BoundedString text = TextEdit->Text();
    if (text != section->Text()) {
        section->SetText(text);
        RefreshSectionList();
        // Selecting the rebuilt row runs the focus handler, which stores once more (the
        // text is equal now) and shows the section again.
        SectionsListBox->SetItemIndex(section->Index());
    }
    // The width goes first, so a new width is clamped by the old limits.
    section->SetWidth(SectionNumber(WidthEdit->Text(), 100));
    // A text that is not a number gives 0 for the minimum and THeaderSection::MaxSectionWidth for
    // the maximum, as the width falls back to 100.
    section->SetMinWidth(SectionNumber(MinWidthEdit->Text(), 0));
    section->SetMaxWidth(SectionNumber(MaxWidthEdit->Text(), THeaderSection::MaxSectionWidth));
    // A text that is no number gives the same 10000 as the widest section, not -1.
    section->SetImage(SectionNumber(ImageEdit->Text(), 10000));
    section->SetHotImage(SectionNumber(HotImageEdit->Text(), 10000));
    section->SetDisabledImage(SectionNumber(DisabledImageEdit->Text(), 10000));
    section->SetDisabled(DisabledCheckBox->Checked());
    section->SetStyle(SectionStyleFromText(StyleComboBox->Text()));
    section->SetAlignment(SectionAlignmentFromText(AlignmentComboBox->Text()));
    section->SetAllowClick(AllowClickCheckBox->Checked());
    section->SetAllowSize(AllowSizeCheckBox->Checked());
}

void TCoolSectionsPropEditDialog::SectionsListBoxOnItemFocus(TObject*, int index)
{
    // A selection of no row (the list cleared or a row removed) shows nothing.
    if (!Sections || index < 0 || index >= Sections->Count())
        return;
    // The controls are stored before CurrentSection moves, so edits to the section shown so far go
    // to that section and not to the one being focused.
    StoreSection();
    CurrentSection = TGuardPtr<TCoolSection2>(Sections->Items(index));
    TCoolSection2* section = CurrentSection.Get();
    TextEdit->SetText(section->Text());
    WidthEdit->SetText(IntToStr(section->Width()));
    MinWidthEdit->SetText(IntToStr(section->MinWidth()));
    MaxWidthEdit->SetText(IntToStr(section->MaxWidth()));
    ImageEdit->SetText(IntToStr(section->Image()));
    HotImageEdit->SetText(IntToStr(section->HotImage()));
    DisabledImageEdit->SetText(IntToStr(section->DisabledImage()));
    DisabledCheckBox->SetChecked(section->Disabled());
    StyleComboBox->SetText(SectionStyleText(section->Style()));
    AlignmentComboBox->SetText(SectionAlignmentText(section->Alignment()));
    AllowClickCheckBox->SetChecked(section->AllowClick());
    AllowSizeCheckBox->SetChecked(section->AllowSize());
}

void TCoolSectionsPropEditDialog::UpdateButtonOnClick(TObject*)
{
    StoreSection();
    if (Sections)
        RepaintSections(*Sections);
}

void TCoolSectionsPropEditDialog::NewButtonOnClick(TObject*)
{
    if (!Sections)
        return;
    StoreSection();
    // The section is added before the list is rebuilt, so its row exists to be selected, and
    // selecting it loads its values into the controls.
    THeaderSection* section = Sections->Add();
    RefreshSectionList();
    SectionsListBox->SetItemIndex(section->Index());
    TextEdit->FocusEntered();
}

void TCoolSectionsPropEditDialog::DeleteButtonOnClick(TObject*)
{
    TCoolSection2* section = LiveSection();
    if (!section)
        return;
    // The position is taken before the delete; afterwards that position is selected again, or the
    // one before it if the last row went. With 3 sections, deleting index 2 leaves 2 and selects
    // index 1; deleting the only section selects nothing.
    int index = section->Index();
    // The controls are not stored first: the section's unstored changes go with it.
    delete section;
    CurrentSection = {};
    RefreshSectionList();
    int count = Sections->Count();
    if (count > 0)
        SectionsListBox->SetItemIndex(index < count ? index : index - 1);
}

void TCoolSectionsPropEditDialog::MoveSection(int delta)
{
    // The controls are stored first, so the section moves with its edits, and the later
    // reselection stores nothing new.
    StoreSection();
    TCoolSection2* section = LiveSection();
    if (!section)
        return;
    int index = section->Index();
    int other = index + delta;
    // Moving the first section up (0 - 1 = -1) or the last one down does nothing.
    if (other < 0 || other >= Sections->Count())
        return;
    Sections->Exchange(index, other);
    RefreshSectionList();
    SectionsListBox->SetItemIndex(other);
}

void TCoolSectionsPropEditDialog::UpButtonOnClick(TObject*) { MoveSection(-1); }

void TCoolSectionsPropEditDialog::DownButtonOnClick(TObject*) { MoveSection(1); }

void TCoolSectionsPropEditDialog::Notification(TComponent* component, TOperation operation)
{
    TDialog::Notification(component, operation);
    // Only the removal of the collection being edited clears the pointers; any other notification
    // is ignored here.
    if (operation != opRemove || !IsRemovedCollection(component, Sections))
        return;
    Sections = nullptr;
    CurrentSection = {};
}

void CoolSectionsEditorInitialization()
{
    // Registers this editor for properties of type TCoolSections2.
    RegisterPropertyEditor<TCoolSections2, TCoolSectionsPropertyEditor>();
}
