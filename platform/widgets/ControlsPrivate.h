#pragma once

// For the platform's own window code only: the toolkit side of controls, kept in
// ControlsPrivate.cpp (the paint surface, the toolkit's messages handed on, the
// conversions) and ControlWidget.cpp (the widgets). Nothing above platform/ includes this.

#include "platform/graphics/GraphicsPrivate.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ScreenPrivate.h"
#include "platform/widgets/ToolkitEntryPrivate.h"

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

// The toolkit side of one control. The public constructor of TControl makes one with a
// custom-painted widget; a native control passes its own (a descendant holding the
// toolkit's view).
struct TControlPrivate {
    TControlPrivate();
    virtual ~TControlPrivate();
    TControlPrivate(const TControlPrivate&) = delete;
    TControlPrivate& operator=(const TControlPrivate&) = delete;

    // Makes the widget for a custom-painted control (ControlWidget.cpp).
    void CreateCustomWidget();
    // Once the control exists, has its widget hand the toolkit's messages to it: a
    // custom-painted one its paints and mouse messages, every one its focus changes
    // (ControlWidget.cpp).
    void AttachWidget();
    // Gives the control a canvas unless it brought its own; a custom-painted control's
    // canvas draws on the surface, and direct drawing on it reaches the screen.
    void CreateCanvas();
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
};

// The kinds of mouse message HandleMouse takes.
enum { mkDown, mkUp, mkMove, mkDblClick };

// Turns the toolkit's mouse data into the platform's; false for a button the platform
// does not know.
bool ToMouseButton(Qt::MouseButton button, TMouseButton& result);
TShiftState ToShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// The dotted frame of a focused control: every other pixel of the rectangle's edges, in the
// painter's brush and composition mode.
void DrawDottedFrame(QPainter& painter, const QRect& rect);
