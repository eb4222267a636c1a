/*
 * The widget side of a control: TControlWidget copies the control's surface to the screen and
 * passes mouse and window-resize messages into the control through EnterFromToolkit, and
 * TFocusFilter does the same for focus changes of any control's widget. Each press is remembered
 * by button, time and position; a press that matches the last one is parked in FHeld instead of
 * being delivered. Any later press, release or move first delivers the parked press, while a
 * double click discards it. CreateCustomWidget makes the widget before any control exists, and
 * AttachWidget later binds it and installs the filter.
 */
#include "platform/widgets/ControlWidgetPrivate.h"

#include "platform/widgets/ControlsPrivate.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleHints>

TControlWidget::TControlWidget()
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a pressed button reach the control as well.
    setMouseTracking(true);
}

void TControlWidget::Attach(TControl* control) { FControl = TGuardPtr<TControl>(control); }

void TControlWidget::paintEvent(QPaintEvent* event)
{
    TControl* control = FControl.Get();
    if (!control)
        return;
    TControlPrivate& impl = control->Private();
    // Flushing can run handlers that destroy the control, so the guard is checked again.
    impl.FlushPaint();
    if (!FControl)
        return;
    // Each rectangle of the region is copied on its own under a rectangular clip,
    // which the toolkit does as a plain copy. Under a clip of several rectangles it
    // blends the picture span by span on helper threads instead, and waits for them
    // for ever where no thread can be started (a limit on the user's processes).
    QPainter painter(this);
    for (const QRect& part : event->region()) {
        // Exposed parts outside the surface are not drawn.
        QRect rect = part & impl.Surface.rect();
        if (rect.isEmpty())
            continue;
        painter.setClipRect(rect);
        painter.drawImage(rect, impl.Surface, rect);
    }
}

void TControlWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // A held press goes out first; if the control died meanwhile, this press is dropped.
    if (!FControl || !DeliverHeld())
        return;
    const QStyleHints* hints = QGuiApplication::styleHints();
    // Example: with a 400 ms interval and a distance of 5, a second left press 300 ms later and 2
    // pixels away is held.
    bool second = FHaveLastPress && event->button() == FLastPress.Button
        && event->timestamp() - FLastPressTime < static_cast<quint64>(hints->mouseDoubleClickInterval())
        && (event->position().toPoint() - FLastPress.Position).manhattanLength() <= hints->mouseDoubleClickDistance();
    THeldPress press { event->button(), event->buttons(), event->modifiers(), event->position().toPoint() };
    if (second) {
        // A third press then starts a new pair.
        FHaveLastPress = false;
        FHeld = press;
        FHolding = true;
        return;
    }
    FHaveLastPress = true;
    FLastPress = press;
    FLastPressTime = event->timestamp();
    Mouse(mkDown, event);
}

void TControlWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (FControl && DeliverHeld())
        Mouse(mkUp, event);
}

void TControlWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (FControl && DeliverHeld())
        Mouse(mkMove, event);
}

void TControlWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    // The double click stands for the held press, which is discarded.
    FHolding = false;
    if (FControl)
        Mouse(mkDblClick, event);
}

void TControlWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    TControl* control = FControl.Get();
    // Only a control that is a window of its own hears of its size from here.
    if (control && isWindow())
        EnterFromToolkit(control, [control] { control->Private().HandleWindowResize(); });
}

void TControlWidget::Mouse(int kind, QMouseEvent* event)
{
    Deliver(kind, event->button(), event->buttons(), event->modifiers(), event->position().toPoint());
}

bool TControlWidget::Deliver(int kind, Qt::MouseButton button, Qt::MouseButtons buttons,
    Qt::KeyboardModifiers modifiers, const QPoint& position)
{
    TControl* control = FControl.Get();
    if (!control)
        return false;
    return EnterFromToolkit(
        control, [&] { control->Private().HandleMouse(kind, button, buttons, modifiers, position); });
}

bool TControlWidget::DeliverHeld()
{
    if (!FHolding)
        return true;
    FHolding = false;
    return Deliver(mkDown, FHeld.Button, FHeld.Buttons, FHeld.Modifiers, FHeld.Position);
}

TFocusFilter::TFocusFilter(TControl* control, QObject* parent)
    : QObject(parent)
    , FControl(control)
{
}

bool TFocusFilter::eventFilter(QObject* watched, QEvent* event)
{
    bool focusIn = event->type() == QEvent::FocusIn;
    TControl* control = FControl.Get();
    if (control && (focusIn || event->type() == QEvent::FocusOut))
        EnterFromToolkit(control, [control, focusIn] { control->Private().HandleFocus(focusIn); });
    return QObject::eventFilter(watched, event);
}

void TControlPrivate::CreateCustomWidget()
{
    CustomPainted = true;
    Widget = new TControlWidget();
}

void TControlPrivate::AttachWidget()
{
    if (CustomPainted)
        static_cast<TControlWidget*>(Widget)->Attach(Control);
    // The filter is a child of the widget, so the toolkit deletes it with the widget.
    Widget->installEventFilter(new TFocusFilter(Control, Widget));
}
