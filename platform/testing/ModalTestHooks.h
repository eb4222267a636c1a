#pragma once

#include "platform/core/BoundedString.h"
#include "platform/graphics/Pointers.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Helpers for tests only: answering modal windows without a person, pictures of forms,
// and keys through the toolkit's own event path.

class QDialog;

// Every modal window that comes up while a test runs is answered by the test's queue of
// answers: the platform's forms (the message dialog and the other dialogs of the
// program), the toolkit's own dialogs (the file dialog, the error boxes), and any other
// modal dialog. A window that comes up with no answer queued for it, an answer that
// cannot be given, and a modal run that goes on after its last answer are failures of
// the test, each naming the window's title and text; the window is then ended with Esc,
// or by force, so that the test goes on to its end instead of waiting for a person.

// What a modal window showed when it was answered.
struct TModalCapture {
    BoundedString Caption;
    // The captions of the visible buttons, from left to right.
    std::vector<std::string> Buttons;
    // The lines of every visible memo of a form, in the order of its controls; the
    // message and the further text of the toolkit's message box; the labels of any other
    // dialog of the toolkit.
    std::vector<std::string> Texts;
    // The rows of every visible list box.
    std::vector<std::string> ListItems;
    bool ListShown = false;
    int ClientWidth = 0;
    int ClientHeight = 0;
    // The toolkit's file dialog: the directory it lists and its file types.
    std::string Directory;
    std::vector<std::string> FileTypes;
    // False when no answer was queued for the window, or the answer could not be given;
    // the test has failed then.
    bool Answered = true;
};

enum class TModalAnswerKind { PressResult, PressCaption, Escape, Enter, ChooseFile };

struct TModalAnswer {
    TModalAnswerKind Kind = TModalAnswerKind::Escape;
    TModalResult Result = mrNone;
    // Matched as written, or with the mnemonic marks ("~", or the toolkit's "&") taken out.
    BoundedString Caption;
    // ChooseFile: the path typed into the file dialog's name field before its accept
    // button is pressed.
    std::string FileName;
    // Runs first, while the window is on the screen and laid out: Inspect on a form of
    // the platform, InspectDialog on a dialog of the toolkit. An answer with the one
    // that does not fit the window is a failure.
    std::function<void(TForm& form)> Inspect;
    std::function<void(QDialog& dialog)> InspectDialog;
};

// A press of the button with that modal result; on the toolkit's dialogs mrOK, mrYes,
// mrNo and mrCancel press its standard buttons of that meaning (the file dialog's
// accept button for mrOK).
TModalAnswer PressModalResult(TModalResult result);
TModalAnswer PressButtonCaption(const BoundedString& caption);
TModalAnswer PressEscape();
TModalAnswer PressEnter();
// For the toolkit's file dialog: types Path into its name field and presses its accept
// button, as a user who pastes a path does.
TModalAnswer ChooseFile(const std::string& path);

// Queues an answer for the next modal window. Answers are taken in order; an answer that
// leaves the window open (a button without a modal result) is followed by the next one
// on the same window, if one is queued; otherwise the window must end within the guard.
void AnswerNextModal(TModalAnswer answer);
int PendingModalAnswers();
const std::vector<TModalCapture>& ModalCaptures();
// Forgets the answers still queued and what was captured.
void ClearModalAnswers();

// Watches every modal window from now on, and hands each failure to Report (the test
// main makes it a failure of the running test; without one it goes to the error
// stream). Answering a modal window starts the watch too.
void InstallModalWatch(std::function<void(const std::string& failure)> report);
// How long a modal run may go on after its last answer before it fails and is ended by
// force: once answered, a run ends at the next turn of its loop, so this is only a
// guard, long enough for any machine however busy. Answers the guard before.
int SetModalRunGuardMilliseconds(int milliseconds);
inline constexpr int DefaultModalRunGuardMilliseconds = 10000;

// The picture of the whole window, frame included, or of its client area only. The
// form is shown first when it is not on the screen. Pixel(X, Y) reads it in the window
// system's coordinates.
TDecodedImage RenderForm(TForm& form);
TDecodedImage RenderFormClient(TForm& form);
bool SaveImagePng(const TDecodedImage& image, const std::string& path);

// A key pressed (or released) on the control's window, through the toolkit.
void TestVirtualKey(TControl& control, std::uint16_t virtualKey, TShiftState shift, bool release = false);
// Types the text into the control's window, one key press and release a character,
// as a keyboard does.
void TestTypeText(TControl& control, std::string_view text);

// Puts the text on the clipboard and presses Ctrl+V on the control's window, as a user
// pasting does.
void TestPasteText(TControl& control, std::string_view text);

// Runs the toolkit's pending events.
void ModalProcessEvents();
