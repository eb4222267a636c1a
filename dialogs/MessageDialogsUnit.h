#pragma once

#include "dialogs/RVKMessageForm.h"
#include "platform/core/BoundedString.h"
#include "platform/core/Classes.h"

#include <cstdint>

class TLanguageFile;

// The captions of a text-input dialog that this program does not have; nothing reads
// them, but a language file may carry them.
extern BoundedString TextInputOKButtonCaption;
extern BoundedString TextInputCancelButtonCaption;

// Shows a message form modally and answers how it ended: mrOK, mrCancel, mrYes or
// mrNo. CR LF in Message starts a new line. With a List (its rows and attached objects
// are copied; the caller keeps the list and its objects) the dialog shows it. IconKind:
// 0 information, 1 question, 2 error, 3 warning.
std::uint32_t ShowMessageForm(const BoundedString& title, const BoundedString& message, TStrings* list,
    bool showCancel, std::uint32_t iconKind, bool showHelp, bool yesNoButtons, THelpCallback helpCallback);

// The OK/Cancel question with the question icon: True only when OK ends it.
bool ConfirmOKCancel(const BoundedString& title, const BoundedString& message);

// The language procedure of the text-input captions, under the prefix "TextInputForm."
// (the message form's own is MessageFormLanguageProc).
void TextInputFormLanguageProc(TLanguageFile* language, bool apply);

// The unit's start-up, after RVKMessageFormInitialization: its exit procedure, its
// language procedure and the default text-input captions.
void MessageDialogsUnitInitialization();
