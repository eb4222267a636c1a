#include "platform/widgets/ControlsPrivate.h"

#include <QVector>

bool ToMouseButton(Qt::MouseButton button, TMouseButton& result)
{
    switch (button) {
    case Qt::LeftButton:
        result = mbLeft;
        return true;
    case Qt::RightButton:
        result = mbRight;
        return true;
    case Qt::MiddleButton:
        result = mbMiddle;
        return true;
    default:
        return false;
    }
}

TShiftState ToShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

void DrawDottedFrame(QPainter& painter, const QRect& rect)
{
    // One small rectangle a dot: a dotted line stroked as a whole is a run of many spans,
    // which the toolkit blends on helper threads and waits for for ever where no thread
    // can be started (a limit on the user's processes).
    QVector<QRect> dots;
    auto dot = [&](int x, int y) {
        if (((x - rect.left()) + (y - rect.top())) % 2 == 0)
            dots.append(QRect(x, y, 1, 1));
    };
    for (int x = rect.left(); x <= rect.right(); ++x) {
        dot(x, rect.top());
        if (rect.bottom() != rect.top())
            dot(x, rect.bottom());
    }
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        dot(rect.left(), y);
        if (rect.right() != rect.left())
            dot(rect.right(), y);
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.drawRects(dots);
    painter.restore();
}

TControlPrivate::TControlPrivate() = default;

TControlPrivate::~TControlPrivate() { delete Widget; }

void TControlPrivate::CreateCanvas()
{
    if (!Canvas)
        Canvas = std::make_unique<TCanvas>();
    if (!CustomPainted)
        return;
    TCanvasPrivate& canvas = Canvas->Private();
    canvas.BeforeDirect = [this] { FlushPaint(); };
    canvas.AfterDirect = [this](const QRect& rect) { Widget->update(rect); };
}

void TControlPrivate::FlushPaint()
{
    if (!CustomPainted || !Control)
        return;
    QSize size(Control->Width(), Control->Height());
    TCanvasPrivate& canvas = Canvas->Private();
    if (Surface.size() != size) {
        Surface = QImage(size, QImage::Format_RGB32);
        Surface.fill(Qt::black);
        Invalid = QRegion(Surface.rect());
        canvas.Image = &Surface;
        canvas.Width = size.width();
        canvas.Height = size.height();
    }
    QRegion region = Invalid & Surface.rect();
    Invalid = QRegion();
    if (region.isEmpty() || canvas.InPaint)
        return;
    canvas.Clip = region;
    canvas.HasClip = true;
    canvas.InPaint = true;
    TRect update = QtToPm(region.boundingRect(), size.height());
    // A repaint is the window system's message even when the program asks for it now.
    // A paint that destroys the control leaves it taken out, not gone, until the event
    // is over.
    TControl* control = Control;
    EnterFromToolkit(control, [control, &update] { control->Paint(update); });
    canvas.InPaint = false;
    canvas.Clip = QRegion();
    canvas.HasClip = false;
}

void TControlPrivate::InvalidateQt(const QRect& rect)
{
    QRect bounded = rect & QRect(0, 0, Control->Width(), Control->Height());
    if (bounded.isEmpty())
        return;
    if (CustomPainted)
        Invalid += bounded;
    PaintWidget()->update(bounded);
}

void TControlPrivate::UpdateNow()
{
    // A control that is not on the screen keeps what is invalid for its first paint, as
    // the window system does: painting it now would only be painted over, and a window
    // being built would paint each of its changes.
    if (!PaintWidget()->isVisible())
        return;
    FlushPaint();
    PaintWidget()->repaint();
}

void TControlPrivate::HandleMouse(int kind, Qt::MouseButton qbutton, Qt::MouseButtons buttons,
    Qt::KeyboardModifiers modifiers, const QPoint& position)
{
    TMouseButton button = mbLeft;
    if (kind != mkMove && !ToMouseButton(qbutton, button))
        return;
    TShiftState shift = ToShiftState(modifiers, buttons);
    if (kind == mkDblClick)
        shift |= ssDouble;
    TControl* target = Control;
    QPoint point = position;
    TControl* capture = CaptureControl();
    if (capture && capture != Control) {
        target = capture;
        point = target->Private().Widget->mapFromGlobal(Widget->mapToGlobal(position));
    }
    target->DeliverMouse(kind, button, shift, point.x(), target->Height() - 1 - point.y());
}

void TControlPrivate::HandleFocus(bool focusIn)
{
    TControl* control = Control;
    if (focusIn) {
        auto answer = reinterpret_cast<TControl*>(control->Perform(msgQueryFocusControl));
        if (answer && answer != control) {
            answer->SetFocus();
            return;
        }
        if (!EnteringFocus)
            control->FocusEntered();
    } else {
        FireEvent(control, control->OnExit, control);
    }
}

void TControlPrivate::HandleWindowResize()
{
    QRect geometry = Widget->geometry();
    if (geometry.width() == Control->Width() && geometry.height() == Control->Height())
        return;
    Control->SetBounds(geometry.x(), ScreenHeight() - geometry.y() - geometry.height(), geometry.width(), geometry.height());
}
