#pragma once

#include "controls/coolbar2.h"

#include "platform/core/Components.h"
#include "platform/core/PropertyEditors.h"
#include "platform/widgets/Forms.h"

#include <cstdint>

// The design-time editor of a cool bar's sections.

class TCheckBox;
class TComboBox;
class TEdit;
class TListBox;

// The editor a form designer uses for a property holding a cool bar's sections.
class TCoolSectionsPropertyEditor : public TClassPropertyEditor {
public:
    using TClassPropertyEditor::TClassPropertyEditor;

    // 0: the dialog ended with OK; 1: it ended otherwise and the sections are as before,
    // or the sections went with their bar while the dialog was open; 3: the sections
    // belong to no header control and no dialog was shown.
    std::int32_t Edit(TObject*& value) override;
};

// The dialog of the cool-bar sections editor. The controls reach the section only when
// it is stored: on Update, New, Up, Down, focusing another row and OK.
class TCoolSectionsPropEditDialog : public TDialog {
public:
    using TDialog::TDialog;

    void SetupDefaults() override;
    // Forgets Sections when the collection is destroyed (with its bar) while the dialog
    // is open, so that nothing touches it afterwards.
    void Notification(TComponent* component, TOperation operation) override;

    // Copies every control into CurrentSection; a changed text rebuilds the list.
    void StoreSection();
    // Rebuilds the list from the collection, each row carrying its section.
    void RefreshSectionList();

    void SectionsListBoxOnItemFocus(TObject* sender, int index);
    void NewButtonOnClick(TObject* sender);
    void DeleteButtonOnClick(TObject* sender);
    void UpButtonOnClick(TObject* sender);
    void DownButtonOnClick(TObject* sender);
    void UpdateButtonOnClick(TObject* sender);

    TCoolSections2* Sections = nullptr;
    TListBox* SectionsListBox = nullptr;
    TEdit* TextEdit = nullptr;
    TEdit* WidthEdit = nullptr;
    TEdit* MinWidthEdit = nullptr;
    TEdit* MaxWidthEdit = nullptr;
    TEdit* ImageEdit = nullptr;
    TEdit* HotImageEdit = nullptr;
    TEdit* DisabledImageEdit = nullptr;
    TComboBox* StyleComboBox = nullptr;
    TComboBox* AlignmentComboBox = nullptr;
    TCheckBox* AllowClickCheckBox = nullptr;
    TCheckBox* AllowSizeCheckBox = nullptr;
    TCheckBox* DisabledCheckBox = nullptr;
    TGuardPtr<TCoolSection2> CurrentSection;

protected:
    // Fills the list before the dialog is first shown and focuses the first row.
    void SetupShow() override;

private:
    // Swaps the current section with its neighbour Delta rows away, when there is one.
    void MoveSection(int delta);
    // The current section while it is still one of Sections; a section destroyed
    // behind the dialog's back is forgotten rather than used.
    TCoolSection2* LiveSection();
};

// Makes TCoolSectionsPropertyEditor the editor of TCoolSections2 properties; runs at
// start-up right after the cool bar's unit.
void CoolSectionsEditorInitialization();
