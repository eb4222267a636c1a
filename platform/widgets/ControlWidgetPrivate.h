#pragma once

// For the platform's own window code only: the widgets that hand the toolkit's messages
// to a control. Nothing above platform/ includes this. The controls' unit makes them
// through TControlPrivate::CreateCustomWidget and AttachWidget.

#include "platform/core/Classes.h"

#include <QObject>
#include <QPoint>
#include <QWidget>

class QEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class TControl;

// The widget of a custom-painted control: it shows the persistent surface and hands
// mouse messages to the control.
//
// The window system this layer stands in for delivers a double click as press,
// release, double click, release; the toolkit sends a second press before its double
// click. A press that may be such a second press is held back until the next message
// shows whether a double click stands for it.
class TControlWidget : public QWidget {
public:
    TControlWidget();

    // The widget is made with the control's toolkit side, before the control exists.
    void Attach(TControl* control);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct THeldPress {
        Qt::MouseButton Button = Qt::NoButton;
        Qt::MouseButtons Buttons;
        Qt::KeyboardModifiers Modifiers;
        QPoint Position;
    };

    void Mouse(int kind, QMouseEvent* event);
    // Answers false when the control went away meanwhile.
    bool Deliver(int kind, Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        const QPoint& position);
    // Answers false when the control went away meanwhile.
    bool DeliverHeld();

    TGuardPtr<TControl> FControl;
    bool FHaveLastPress = false;
    THeldPress FLastPress;
    quint64 FLastPressTime = 0;
    bool FHolding = false;
    THeldPress FHeld;
};

// Focus changes of any control's widget, custom-painted or native.
class TFocusFilter : public QObject {
public:
    TFocusFilter(TControl* control, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TGuardPtr<TControl> FControl;
};
