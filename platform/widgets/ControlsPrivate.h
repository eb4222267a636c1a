#pragma once

// For the platform's own window code only: the toolkit side of controls. Nothing above
// platform/ includes this.

#include "platform/graphics/GraphicsPrivate.h"
#include "platform/widgets/Controls.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The text of an exception for the error reports: what() of a standard exception,
// "Unknown exception" for anything else.
std::string MessageOf(std::exception_ptr error);

// Runs a handler called from a toolkit message; an exception that leaves it goes to the
// installed event-exception handler, since it must not unwind through the toolkit.
template <class F>
void Guarded(F call)
{
    try {
        call();
    } catch (...) {
        HandleEventException(std::current_exception());
    }
}

// The toolkit side of one control. The public constructor of TControl makes one with a
// custom-painted widget; a native control passes its own (a descendant holding the
// toolkit's view).
struct TControlPrivate {
    TControlPrivate();
    virtual ~TControlPrivate();
    TControlPrivate(const TControlPrivate&) = delete;
    TControlPrivate& operator=(const TControlPrivate&) = delete;

    // Makes the widget for a custom-painted control.
    void CreateCustomWidget();
    // Runs Paint over what is invalid, onto the surface; the screen follows.
    void FlushPaint();
    // Marks a toolkit rectangle for repainting.
    virtual void InvalidateQt(const QRect& rect);
    // Repaints what is invalid at once, if the control is on the screen.
    virtual void UpdateNow();
    // Events of the toolkit, handed on to the control.
    void HandleMouse(int kind, Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPoint& position);
    void HandleFocus(bool focusIn);
    void HandleWindowResize();
    // The widget whose painting shows the control's content.
    virtual QWidget* PaintWidget() const { return Widget; }

    TControl* Control = nullptr;
    QWidget* Widget = nullptr;
    bool CustomPainted = false;
    // A control that takes the focus on a click even when it is no tab stop.
    bool ClickFocus = false;
    // Set while FocusEntered moves the keyboard focus, which then reports the entry.
    bool EnteringFocus = false;
    QImage Surface;
    QRegion Invalid;
    std::unique_ptr<TCanvas> Canvas;
    // Cleared when the control dies, so code that called out to a handler can tell.
    // Toolkit objects that may outlive the control keep a copy and check it first.
    std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
    // How many toolkit messages of this control are being handled; a control destroyed
    // inside one leaves its widget to be deleted once the message is done.
    int Dispatching = 0;
};

// Counts one toolkit message as being handled by the control, for as long as it lives.
class TDispatchGuard {
public:
    explicit TDispatchGuard(TControlPrivate* impl)
        : FImpl(impl)
        , FAlive(impl->Alive)
    {
        ++FImpl->Dispatching;
    }
    ~TDispatchGuard()
    {
        if (*FAlive)
            --FImpl->Dispatching;
    }
    TDispatchGuard(const TDispatchGuard&) = delete;
    TDispatchGuard& operator=(const TDispatchGuard&) = delete;

private:
    TControlPrivate* FImpl;
    std::shared_ptr<bool> FAlive;
};

// The kinds of mouse message HandleMouse takes.
enum { mkDown, mkUp, mkMove, mkDblClick };

// Turns the toolkit's mouse data into the platform's; false for a button the platform
// does not know.
bool ToMouseButton(Qt::MouseButton button, TMouseButton& result);
TShiftState ToShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
Qt::CursorShape CursorShape(TCursor cursor);
// The pointer of any cursor id, those added to the screen included.
QCursor CursorFor(TCursor cursor);
// The dotted frame of a focused control: every other pixel of the rectangle's edges, in the
// painter's brush and composition mode.
void DrawDottedFrame(QPainter& painter, const QRect& rect);
