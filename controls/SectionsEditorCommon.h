#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Collections.h"
#include "platform/core/Components.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"

#include <cstdint>
#include <initializer_list>

// What the header's and the cool bar's sections editors share: the row texts, the
// combo boxes' texts, the numbers read from the edits, the making of the dialogs'
// controls and the modal run with its backup.

class TComboBox;
class TEdit;

// Row text of section Index in an editor's list: "Index - Text"; Untitled stands in for
// an empty text.
BoundedString SectionRowText(int index, const BoundedString& text, const BoundedString& untitled);

// The texts of the style and alignment combo boxes and their values.
BoundedString SectionStyleText(std::int32_t style);
std::int32_t SectionStyleFromText(const BoundedString& text);
BoundedString SectionAlignmentText(std::int32_t alignment);
std::int32_t SectionAlignmentFromText(const BoundedString& text);

// The number in an edit's text, or Fallback when the text is no number.
std::int32_t SectionNumber(const BoundedString& text, std::int32_t fallback);

// Has the collection report a change of all its items, so that its control repaints.
void RepaintSections(TCollection& sections);

// Whether the component being removed is a dialog's collection. The collection is told
// of from its base's destructor, when its own classes are gone already; converting a
// pointer to it into one to its base is then undefined, so only the addresses are
// compared.
bool IsRemovedCollection(const TComponent* component, const void* sections);

// Creates a control owned and parented by the dialog at (Left, Bottom, Width, Height).
template <class T>
T* CreateDialogControl(TForm* dialog, int left, int bottom, int width, int height)
{
    T* control = Create<T>(dialog);
    control->SetParent(dialog);
    control->SetBounds(left, bottom, width, height);
    return control;
}

template <class T>
T* CreateCaptionedControl(TForm* dialog, int left, int bottom, int width, int height, const BoundedString& caption)
{
    T* control = CreateDialogControl<T>(dialog, left, bottom, width, height);
    control->SetCaption(caption);
    return control;
}

// The dialogs' push buttons are 30 high, their bit buttons 90 by 30 at the bottom.
TButton* CreateDialogButton(TForm* dialog, int left, int bottom, int width, const BoundedString& caption,
    const BoundedString& hint, TNotifyEvent onClick);
TBitBtn* CreateDialogBitBtn(TForm* dialog, int left, TBitBtnKind kind, const BoundedString& caption, const BoundedString& hint);
// Combo boxes and edits are 20 high.
TComboBox* CreateDialogComboBox(TForm* dialog, int left, int bottom, int width, std::initializer_list<const char*> items);
TEdit* CreateNumberEdit(TForm* dialog, int left, int bottom, int width);

// Runs a sections dialog modally on its Sections. OK stores the controls' last values
// into the current section and answers 0; any other end puts copies of the backup's
// sections back and answers 1. A collection destroyed while the dialog is open (with
// its control) is neither stored into nor restored, and the answer is 1: the dialog
// hears of it through its Notification, which forgets Sections.
template <class Dialog>
std::int32_t RunSectionsDialog(Dialog& dialog, const TCollection& backup)
{
    dialog.FreeNotification(dialog.Sections);
    dialog.ShowModal();
    if (!dialog.Sections)
        return 1;
    if (dialog.ModalResult() == mrOK) {
        dialog.StoreSection();
        return 0;
    }
    dialog.Sections->Assign(&backup);
    return 1;
}
