#include "platform/widgets/FrameWidgetPrivate.h"

#include "platform/graphics/PointersQt.h"
#include "platform/widgets/FormsPrivate.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWindow>

#include <algorithm>

TFrameWidget::TFrameWidget()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TFrameWidget::Attach(TForm* form) { FForm = TGuardPtr<TForm>(form); }

TTitleBarLayout TFrameWidget::Layout(const TForm& form) const
{
    TTitleBarLayout layout;
    int border = form.FrameBorderWidth();
    int title = form.TitleBarHeight();
    if (title <= 0)
        return layout;
    layout.Bar = QRect(border, border, width() - 2 * border, title);
    int right = layout.Bar.right() + 1;
    if (form.BorderIcons() & biMaximize) {
        layout.Maximize = QRect(right - title, border, title, title);
        right -= title;
    }
    if (form.BorderIcons() & biMinimize) {
        layout.Minimize = QRect(right - title, border, title, title);
        right -= title;
    }
    int left = border;
    if (form.BorderIcons() & biSystemMenu) {
        layout.SystemMenu = QRect(border, border, title, title);
        left += title;
    }
    layout.Text = QRect(left, border, std::max(0, right - left), title);
    return layout;
}

void TFrameWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(clDlgWindow));
    if (TForm* form = FForm.Get())
        EnterFromToolkit(form, [&] { PaintFrame(painter, *form); });
}

void TFrameWidget::mousePressEvent(QMouseEvent* event)
{
    TForm* form = FForm.Get();
    if (!form || event->button() != Qt::LeftButton)
        return;
    QPoint at = event->position().toPoint();
    EnterFromToolkit(form, [&] {
        TTitleBarLayout layout = Layout(*form);
        if (layout.SystemMenu.contains(at)) {
            ShowSystemMenu(*form, mapToGlobal(layout.SystemMenu.bottomLeft()));
        } else if (layout.Minimize.contains(at)) {
            showMinimized();
        } else if (layout.Maximize.contains(at)) {
            if (Sizeable(*form))
                isMaximized() ? showNormal() : showMaximized();
        } else if (layout.Bar.contains(at) && windowHandle()) {
            windowHandle()->startSystemMove();
        }
    });
}

void TFrameWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on the system-menu button is the close command, as in the
    // window system's frames.
    TForm* form = FForm.Get();
    if (form && event->button() == Qt::LeftButton)
        EnterFromToolkit(form, [&] {
            if (Layout(*form).SystemMenu.contains(event->position().toPoint()))
                form->Close();
        });
}

void TFrameWidget::keyPressEvent(QKeyEvent* event)
{
    TForm* form = FForm.Get();
    if (!form) {
        QWidget::keyPressEvent(event);
        return;
    }
    bool pressed = false;
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        EnterFromToolkit(form, [&] { pressed = form->PressCancel(); });
    } else if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier
        && (form->BorderIcons() & biSystemMenu)) {
        // The system menu's close command, which a window manager would otherwise
        // have to provide; it asks the form like every close.
        event->accept();
        EnterFromToolkit(form, [form] { form->Close(); });
        return;
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        EnterFromToolkit(form, [&] { pressed = form->PressDefault(); });
    }
    if (pressed)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TFrameWidget::closeEvent(QCloseEvent* event)
{
    TForm* form = FForm.Get();
    if (!form || form->FormPrivate().Closing) {
        event->accept();
        return;
    }
    // The frame's close command goes through the form, which may refuse it or end a
    // modal run instead of closing the window itself.
    event->ignore();
    EnterFromToolkit(form, [form] { form->Close(); });
}

void TFrameWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    TForm* form = FForm.Get();
    if (!form || !isVisible() || form->FormPrivate().Placing)
        return;
    QRect frame = geometry();
    int bottom = ScreenHeight() - frame.y() - frame.height();
    if (frame.x() != form->Left() || bottom != form->Bottom())
        EnterFromToolkit(form, [&] { form->SetBounds(frame.x(), bottom, form->Width(), form->Height()); });
}

void TFrameWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    TForm* form = FForm.Get();
    if (!form || form->FormPrivate().Placing)
        return;
    QRect frame = geometry();
    if (frame.width() == form->Width() && frame.height() == form->Height())
        return;
    if (!Sizeable(*form)) {
        // Nothing holds the window system to the size hints: without a window
        // manager anyone may resize the window, and a window manager may ignore
        // them. The frame takes its size back, and the form never sees another.
        resize(form->Width(), form->Height());
        return;
    }
    // The window manager sized the window (maximised or restored it): the form
    // follows, so that its client area and children fit the new frame. The form's
    // OnResize runs from here.
    EnterFromToolkit(form, [&] {
        form->SetBounds(frame.x(), ScreenHeight() - frame.y() - frame.height(), frame.width(), frame.height());
    });
}

void TFrameWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    constexpr Qt::WindowStates sized = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (event->type() == QEvent::WindowStateChange && (windowState() & sized)) {
        // A window manager that maximised the window (or made it fill the screen)
        // all the same is asked to give it back: while that state lasts, it keeps the
        // window at the size it gave.
        TForm* form = FForm.Get();
        if (form && !Sizeable(*form))
            setWindowState(windowState() & ~sized);
    }
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        SetLastActivated(this);
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowTitleChange)
        update();
}

void TFrameWidget::PaintFrame(QPainter& painter, const TForm& form)
{
    QRect all = rect();
    int border = form.FrameBorderWidth();
    if (border > 0) {
        painter.setPen(ToQColor(clBtnHighlight));
        painter.drawLine(all.topLeft(), all.topRight());
        painter.drawLine(all.topLeft(), all.bottomLeft());
        painter.setPen(ToQColor(cl3DDkShadow));
        painter.drawLine(all.bottomLeft(), all.bottomRight());
        painter.drawLine(all.topRight(), all.bottomRight());
    }
    TTitleBarLayout layout = Layout(form);
    if (layout.Bar.isEmpty())
        return;
    bool active = isActiveWindow();
    painter.fillRect(layout.Bar, ToQColor(active ? clActiveCaption : clInactiveCaption));
    if (!layout.SystemMenu.isEmpty())
        DrawSystemMenu(painter, form, layout.SystemMenu);
    if (!layout.Minimize.isEmpty())
        DrawTitleButton(painter, layout.Minimize, false);
    if (!layout.Maximize.isEmpty())
        DrawTitleButton(painter, layout.Maximize, true);
    painter.setPen(ToQColor(active ? clCaptionText : clInactiveCaptionText));
    painter.setFont(ToQFont(form.Font()));
    QString text = painter.fontMetrics().elidedText(ToQString(form.Caption().View()), Qt::ElideRight,
        std::max(0, layout.Text.width() - 4));
    painter.drawText(layout.Text, Qt::AlignCenter, text);
}

void TFrameWidget::DrawSystemMenu(QPainter& painter, const TForm& form, const QRect& box)
{
    painter.fillRect(box, ToQColor(clBtnFace));
    HPOINTER icon = form.FrameIcon();
    TDecodedImage image;
    if (icon && QueryPointerHandle(icon, image) && !image.Empty()) {
        QRect target = box.adjusted(1, 1, -1, -1);
        painter.drawImage(target, ToQImage(image));
        return;
    }
    // Without an icon the button shows the window system's system-menu bar.
    QRect bar(box.left() + 4, box.center().y() - 1, box.width() - 8, 3);
    painter.fillRect(bar, ToQColor(clBtnText));
}

void TFrameWidget::DrawTitleButton(QPainter& painter, const QRect& box, bool maximize)
{
    painter.fillRect(box.adjusted(1, 1, -1, -1), ToQColor(clBtnFace));
    painter.setPen(ToQColor(clBtnText));
    if (maximize)
        painter.drawRect(box.adjusted(5, 5, -6, -6));
    else
        painter.fillRect(QRect(box.center().x() - 1, box.center().y() - 1, 3, 3), ToQColor(clBtnText));
}

void TFrameWidget::ShowSystemMenu(TForm& form, const QPoint& at)
{
    QMenu menu(this);
    if (form.BorderIcons() & biMinimize)
        menu.addAction(QStringLiteral("Mi&nimize"), this, [this] { showMinimized(); });
    QAction* close = menu.addAction(QStringLiteral("&Close\tAlt+F4"));
    ConnectToolkitSignal(close, &QAction::triggered, &form, [](TForm& target, bool) { target.Close(); });
    menu.exec(at);
}

void TFormPrivate::CreateFrame() { Frame = new TFrameWidget(); }

TForm* FormOfFrame(const QWidget* window)
{
    auto* frame = dynamic_cast<const TFrameWidget*>(window);
    return frame ? frame->Form() : nullptr;
}

void TFormPrivate::AttachFrame() { static_cast<TFrameWidget*>(Frame)->Attach(Form()); }
