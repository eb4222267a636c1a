#pragma once

#include "controls/CustomMemo.h"
#include "controls/SystemIconUnit.h"
#include "platform/core/BoundedString.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/StdCtrls.h"

#include <cstdint>

class TLanguageFile;

// Called by the Help button with the value attached to the selected list row, or 0.
using THelpCallback = void (*)(std::uint32_t data);

// The captions of the message form's buttons; "~" marks the mnemonic. They hold their
// defaults from start-up on, and the message form's language procedure replaces them.
extern BoundedString OKButtonCaption;
extern BoundedString CancelButtonCaption;
extern BoundedString HelpButtonCaption;
extern BoundedString YesButtonCaption;
extern BoundedString NoButtonCaption;

// The system's message box: an icon, the message in a borderless read-only memo whose
// height follows the text, an optional list under it, and a centred row of up to three
// buttons (Help, OK, Cancel, the pair reading Yes/No on request). SetupShow lays it out
// once, before it is first shown.
class TMessageForm : public TDialog {
public:
    using TDialog::TDialog;

    void SetupDefaults() override;
    // Calls HelpCallback with the selected row's object, or 0 with no row selected. The
    // dialog stays open.
    void HELPBUTTONONCLICK(TObject* sender);

    TButton* OKBUTTON = nullptr;
    TButton* CANCELBUTTON = nullptr;
    TButton* HELPBUTTON = nullptr;
    TSystemIcon* IMAGE = nullptr;
    TCustomMemo* MESSAGEMEMO = nullptr;
    TListBox* LISTBOX = nullptr;

    // Set by ShowMessageForm before the form is shown. The text belongs to the caller.
    const char* MessageText = nullptr;
    bool ShowList = false;
    bool ShowCancel = false;
    bool YesNoButtons = false;
    // 0 information, 1 question, 2 error, 3 warning; any other value shows information.
    std::uint32_t IconKind = 0;
    bool ShowHelp = false;
    THelpCallback HelpCallback = nullptr;

protected:
    void SetupShow() override;
};

// The language procedure of the five button captions, under the prefix "MessageForm.".
void MessageFormLanguageProc(TLanguageFile* language, bool apply);

// The unit's start-up, in its order: the bitmap block, the classes, the language
// procedure, and the default captions.
void RVKMessageFormInitialization();
