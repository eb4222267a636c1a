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

// Helpers for tests only: answering modal dialogs without a person, pictures of forms,
// and keys through the toolkit's own event path.

// What a dialog showed when a test hook answered it.
struct TModalCapture {
    BoundedString Caption;
    // The captions of the visible buttons, from left to right.
    std::vector<std::string> Buttons;
    // The lines of every visible memo, in the order of the form's controls.
    std::vector<std::string> Texts;
    // The rows of every visible list box.
    std::vector<std::string> ListItems;
    bool ListShown = false;
    int ClientWidth = 0;
    int ClientHeight = 0;
    // False when the answer asked for could not be given (no such button, or no answer
    // was queued) and the hook ended the dialog with Esc or, failing that, mrCancel.
    bool Answered = true;
};

enum class TModalAnswerKind { PressResult, PressCaption, Escape, Enter };

struct TModalAnswer {
    TModalAnswerKind Kind = TModalAnswerKind::Escape;
    TModalResult Result = mrNone;
    // Matched as written, or with the mnemonic marks "~" taken out.
    BoundedString Caption;
    // Runs first, while the dialog is on the screen and laid out.
    std::function<void(TForm& form)> Inspect;
};

TModalAnswer PressModalResult(TModalResult result);
TModalAnswer PressButtonCaption(const BoundedString& caption);
TModalAnswer PressEscape();
TModalAnswer PressEnter();

// Queues an answer for the next modal run. Answers are taken in order; an answer that
// leaves the dialog open (a button without a modal result) is followed by the next one
// on the same dialog. Once any answer was queued, a modal run that finds the queue empty
// is ended with Esc (mrCancel if Esc does not end it) rather than waiting for a person,
// and its capture says Answered False.
void AnswerNextModal(TModalAnswer answer);
int PendingModalAnswers();
const std::vector<TModalCapture>& ModalCaptures();
void ClearModalAnswers();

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

// Sees every keyboard record a memo passes on to its entry field (nullptr: none).
void SetEntryFieldKeyObserver(std::function<void(const TMessage& message)> observer);

// Runs the toolkit's pending events.
void ModalProcessEvents();
