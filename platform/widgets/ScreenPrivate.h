#pragma once

// For the platform's own window code only: the toolkit side of the screen, and what the
// screen remembers of the program's controls. Nothing above platform/ includes this.
//
// The screen stands below the controls (Controls.h includes Screen.h), so it never looks
// into a control: the controls tell it what it needs to know through these functions.

#include "platform/widgets/Screen.h"

#include <QCursor>

class QWidget;

// The primary screen's height, which turns the toolkit's y (downwards from the top) into
// the window system's (upwards from the bottom); 0 without a screen.
int ScreenHeight();

Qt::CursorShape CursorShape(TCursor cursor);
// The pointer of any cursor id, those added to the screen included.
QCursor CursorFor(TCursor cursor);

// Every control in memory, by the widget that shows it (the same for the control's whole
// life), so that a window under the pointer can be traced back to its control. A
// control taken out stays known until it is destroyed.
void AddLiveControl(TControl* control, QWidget* widget);
void RemoveLiveControl(const QWidget* widget);
// The control the widget shows, taken out or not; nullptr for any other widget.
TControl* LiveControlOf(const QWidget* widget);
// Forgets the control as the target of the mouse message being dispatched and as the
// active control. Releasing its capture is the control's own business
// (TControl::SetMouseCapture).
void ForgetControl(TControl* control);

// The control holding the mouse: messages of the other custom-painted controls go to
// it. The toolkit's own grab is used as well where the platform offers one.
TControl* CaptureControl() noexcept;
void SetCaptureControl(TControl* control) noexcept;

// The screen's active control: the one that entered the focus last.
void SetActiveControl(TControl* control) noexcept;

// The mouse message being dispatched, so a handler can mark it handled and the screen
// knows which window a pointer change is for. The screen gives the target's window back
// the pointer its Cursor property asks for, which it reads through TargetCursor.
struct TMouseMessage {
    TControl* Target = nullptr;
    QWidget* TargetWidget = nullptr;
    const TCursor* TargetCursor = nullptr;
    bool Handled = false;
};
// Nullptr while no mouse message is being dispatched.
TMouseMessage* CurrentMouseMessage() noexcept;

// Makes a message the current one for its lifetime; messages nest.
class TMouseMessageScope {
public:
    explicit TMouseMessageScope(TMouseMessage& message) noexcept;
    ~TMouseMessageScope();
    TMouseMessageScope(const TMouseMessageScope&) = delete;
    TMouseMessageScope& operator=(const TMouseMessageScope&) = delete;

private:
    TMouseMessage* FPrevious;
};
