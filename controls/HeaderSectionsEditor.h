#pragma once

#include "controls/CustomHeaderControl.h"

#include "platform/core/Components.h"
#include "platform/core/PropertyEditors.h"
#include "platform/widgets/Forms.h"

#include <cstdint>

// The design-time editor of a header's sections.

class TCheckBox;
class TComboBox;
class TEdit;
class TListBox;

// The editor a form designer uses for a property holding a header's sections.
class TCustomHeaderSectionsPropertyEditor : public TClassPropertyEditor {
public:
    using TClassPropertyEditor::TClassPropertyEditor;

    // 0: the dialog ended with OK; 1: it ended otherwise and the sections are as before,
    // or the sections went with their header while the dialog was open; 3: the sections
    // belong to no header and no dialog was shown.
    std::int32_t Edit(TObject*& value) override;
};

// The dialog of the header sections editor. It works on the live collection: text,
// widths, style and alignment apply as they are typed or picked, the check boxes when
// the section is stored.
class TCustomHeaderSectionsPropEditDialog : public TDialog {
public:
    using TDialog::TDialog;

    void SetupDefaults() override;
    // Forgets Sections when the collection is destroyed (with its header) while the
    // dialog is open, so that nothing touches it afterwards.
    void Notification(TComponent* component, TOperation operation) override;

    // Copies every control into CurrentSection and rewrites its row.
    void StoreSection();

    void SectionsListBoxOnItemFocus(TObject* sender, int index);
    void NewButtonOnClick(TObject* sender);
    void DeleteButtonOnClick(TObject* sender);
    void UpdateButtonOnClick(TObject* sender);
    void TextEditOnChange(TObject* sender);
    void WidthEditOnChange(TObject* sender);
    void MinWidthEditOnChange(TObject* sender);
    void MaxWidthEditOnChange(TObject* sender);
    void StyleComboBoxOnItemSelect(TObject* sender, int index);
    void AlignmentComboBoxOnItemSelect(TObject* sender, int index);

    TCustomHeaderSections* Sections = nullptr;
    TListBox* SectionsListBox = nullptr;
    TEdit* TextEdit = nullptr;
    TEdit* WidthEdit = nullptr;
    TEdit* MinWidthEdit = nullptr;
    TEdit* MaxWidthEdit = nullptr;
    TComboBox* StyleComboBox = nullptr;
    TComboBox* AlignmentComboBox = nullptr;
    TGuardPtr<TCustomHeaderSection> CurrentSection;
    std::int32_t CurrentIndex = 0;
    TCheckBox* AllowClickCheckBox = nullptr;
    TCheckBox* AllowSizeCheckBox = nullptr;

private:
    // The current section while it is still one of Sections; a section destroyed
    // behind the dialog's back is forgotten rather than used.
    TCustomHeaderSection* LiveSection();
    // Sets one width of the current section from the edit's number; a text that is no
    // number changes nothing.
    void ApplyNumber(const TEdit& edit, void (TCustomHeaderSection::*setter)(std::int32_t));
};

// Makes TCustomHeaderSectionsPropertyEditor the editor of TCustomHeaderSections
// properties; runs at start-up right after the header control's unit.
void HeaderSectionsEditorInitialization();
