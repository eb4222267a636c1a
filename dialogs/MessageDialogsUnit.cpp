/*
 * Shows a modal message form built from a title, a text and an optional list of lines, and wraps
 * it in an OK/Cancel confirmation. It also keeps the captions of the text input form's buttons in
 * step with the language file. The initialization saves the exit chain and puts its own procedure
 * there, registers the language procedure and runs it once.
 */
#include "dialogs/MessageDialogsUnit.h"

#include "language/RVKLanguageUnit.h"
#include "platform/core/Components.h"
#include "platform/core/ExitChain.h"
#include "platform/core/Process.h"
#include "support/NulTextUnit.h"

#include <memory>

// Filled by TextInputFormLanguageProc, from the language file or from its defaults.
BoundedString TextInputOKButtonCaption;
BoundedString TextInputCancelButtonCaption;

namespace {

TExitProcedure SavedExitProcedure = nullptr;

// Puts back the chain saved by MessageDialogsUnitInitialization.
void MessageDialogsExitProcedure() { ExitProcedureChain = SavedExitProcedure; }

struct TCStringFree {
    void operator()(char* text) const { FreeCString(text); }
};

} // namespace

std::uint32_t ShowMessageForm(const BoundedString& title, const BoundedString& message, TStrings* list,
    bool showCancel, std::uint32_t iconKind, bool showHelp, bool yesNoButtons, THelpCallback helpCallback)
{
    // The text outlives the form: the form goes first, then its text.
    std::unique_ptr<char, TCStringFree> text(StringToNewCString(message));
    std::unique_ptr<TMessageForm> form(Create<TMessageForm>(nullptr));
    form->SetCaption(title);
    form->MessageText = text.get();
    form->ShowCancel = showCancel;
    form->IconKind = iconKind;
    form->ShowHelp = showHelp;
    form->YesNoButtons = yesNoButtons;
    form->HelpCallback = helpCallback;
    form->ShowList = list != nullptr;
    // The lines are copied into the form's list box, so the caller keeps its list.
    if (list)
        form->LISTBOX->Items().Assign(*list);
    // The form is destroyed after ShowModal returns, and the text after the form.
    return form->ShowModal();
}

bool ConfirmOKCancel(const BoundedString& title, const BoundedString& message)
{
    // True only for mrOK; any other result of the form counts as a refusal.
    return ShowMessageForm(title, message, nullptr, true, 1, false, false, nullptr) == mrOK;
}

void TextInputFormLanguageProc(TLanguageFile* language, bool apply)
{
    if (language)
        language->Prefix = "TextInputForm.";
    LoadString(language, apply, TextInputOKButtonCaption, "OKButtonCaption", "~OK");
    LoadString(language, apply, TextInputCancelButtonCaption, "CancelButtonCaption", "~Cancel");
}

void MessageDialogsUnitInitialization()
{
    SavedExitProcedure = ExitProcedureChain;
    ExitProcedureChain = MessageDialogsExitProcedure;
    RegisterLanguageProc(TextInputFormLanguageProc);
    // Run once at start-up so the captions have their values before any language file is applied.
    TextInputFormLanguageProc(nullptr, true);
}
