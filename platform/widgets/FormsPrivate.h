#pragma once

// For the platform's own window code only: the toolkit side of forms. Nothing above
// platform/ includes this.

#include "platform/widgets/ControlsPrivate.h"
#include "platform/widgets/Forms.h"

#include <QDialog>
#include <QEventLoop>
#include <QWidget>

// A form's toolkit side. Frame is the top-level window, drawn by the platform; Viewport
// is its client area; Widget (the form's own surface, where its children live) sits in
// the viewport with its lower edge on the client area's lower edge and is as high as the
// whole window, so that children placed from the form's outer height land where the
// client area's coordinates put them.
struct TFormPrivate : TControlPrivate {
    TFormPrivate();
    ~TFormPrivate() override;

    TForm* Form() const { return static_cast<TForm*>(Control); }
    // Makes the frame (FrameWidget.cpp).
    void CreateFrame();
    // Once the form exists, has the frame hand the toolkit's messages to it
    // (FrameWidget.cpp).
    void AttachFrame();

    QWidget* Frame = nullptr;
    QWidget* Viewport = nullptr;
    QEventLoop* ModalLoop = nullptr;
    // Set while the form closes its own frame, so the close is not asked again.
    bool Closing = false;
    // Set while the form moves its frame, so the move is not reported back.
    bool Placing = false;
};

// Only a sizing border lets the window system change the form's size.
bool Sizeable(const TForm& form);

// Remembers the window last activated or asked to be (see ModalOpener).
void SetLastActivated(QWidget* window);

// The form whose frame Window is; nullptr for any other window, and for the frame of a
// form that was taken out.
TForm* FormOfFrame(const QWidget* window);

// The window a modal window is opened from and returns to: the active window, or, while
// the window system has not yet reported an activation the platform asked for, the
// window it was asked for. Nullptr when no window of the program is on the screen.
QWidget* ModalOpener();
// Gives the activation back to the window a modal window was opened from, once the modal
// window is hidden; the window's focused control gets the input focus with it. Without
// a window manager nothing else would: the window system hands the input focus of a
// closed window to the screen's root, where no key reaches the program.
void ReturnToOpener(QWidget* opener);
// Runs one of the toolkit's own dialogs modally and then returns to its opener.
int ExecToolkitDialog(QDialog& dialog);
