#include "platform/widgets/Forms.h"

#include "platform/graphics/PointersQt.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/FormsPrivate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <vector>

std::uint32_t FrameIconId = 0;

namespace {

constexpr int DialogBorderWidth = 4;
constexpr int TitleHeight = 22;

// The window last activated or asked to be. The toolkit's active window follows the
// window system's reports, so right after a modal window closed it may still name that
// window, or none.
QPointer<QWidget>& LastActivated()
{
    static QPointer<QWidget> window;
    return window;
}

int ScreenHeight()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

void CollectButtons(const TControl* control, std::vector<TButton*>& buttons)
{
    for (int i = 0; i < control->ControlCount(); ++i) {
        TControl* child = control->Controls(i);
        if (auto* button = dynamic_cast<TButton*>(child))
            buttons.push_back(button);
        CollectButtons(child, buttons);
    }
}

bool Pressable(const TButton* button) { return button->Visible() && button->Enabled(); }

// Only a sizing border lets the window system change the form's size.
bool Sizeable(const TForm& form) { return form.BorderStyle() == bsSizeable; }

// Places a form that is being shown by its Position; Opener is the window that was
// active before it, if any.
void PlaceOnShow(TForm& form, const QWidget* opener)
{
    if (form.Position() == poDesigned)
        return;
    int screenWidth = Screen().Width();
    int screenHeight = Screen().Height();
    int left = (screenWidth - form.Width()) / 2;
    int bottom = (screenHeight - form.Height()) / 2;
    if (form.Position() == poOwnerFormCenter && opener) {
        QRect over = opener->frameGeometry();
        left = over.x() + (over.width() - form.Width()) / 2;
        bottom = screenHeight - over.y() - over.height() + (over.height() - form.Height()) / 2;
        left = std::max(0, std::min(left, screenWidth - form.Width()));
        bottom = std::max(0, std::min(bottom, screenHeight - form.Height()));
    }
    form.SetBounds(left, bottom, form.Width(), form.Height());
}

// The first control in tab order that takes the focus, looking into the children of a
// control that is no tab stop itself (a composite whose inner list is).
TControl* FirstTabStop(const TControl* parent)
{
    std::vector<TControl*> ordered;
    for (int i = 0; i < parent->ControlCount(); ++i)
        ordered.push_back(parent->Controls(i));
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (TControl* control : ordered) {
        if (!control->Visible() || !control->Enabled())
            continue;
        if (control->TabStop())
            return control;
        if (TControl* inner = FirstTabStop(control))
            return inner;
    }
    return nullptr;
}

// The parts of the title bar, in the frame's toolkit coordinates.
struct TTitleBarLayout {
    QRect Bar;
    QRect SystemMenu;
    QRect Minimize;
    QRect Maximize;
    QRect Text;
};

// The frame of a form, drawn by the platform: border, title bar, system menu. Every
// message of the frame that reaches its form goes through the toolkit's entry.
class TFrameWidget : public QWidget {
public:
    TFrameWidget()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // The frame is made with the form's toolkit side, before the form exists.
    void Attach(TForm* form) { FForm = TGuardPtr<TForm>(form); }
    TForm* Form() const { return FForm.Get(); }

    TTitleBarLayout Layout(const TForm& form) const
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

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ToQColor(clDlgWindow));
        if (TForm* form = FForm.Get())
            EnterFromToolkit(form, [&] { PaintFrame(painter, *form); });
    }

    void mousePressEvent(QMouseEvent* event) override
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

    void mouseDoubleClickEvent(QMouseEvent* event) override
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

    void keyPressEvent(QKeyEvent* event) override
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

    void closeEvent(QCloseEvent* event) override
    {
        TForm* form = FForm.Get();
        if (!form || form->ComponentState() & csDestroying || form->FormPrivate().Closing) {
            event->accept();
            return;
        }
        // The frame's close command goes through the form, which may refuse it or end a
        // modal run instead of closing the window itself.
        event->ignore();
        EnterFromToolkit(form, [form] { form->Close(); });
    }

    void moveEvent(QMoveEvent* event) override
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

    void resizeEvent(QResizeEvent* event) override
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

    void changeEvent(QEvent* event) override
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
            LastActivated() = this;
        if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowTitleChange)
            update();
    }

private:
    void PaintFrame(QPainter& painter, const TForm& form)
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

    void DrawSystemMenu(QPainter& painter, const TForm& form, const QRect& box)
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

    void DrawTitleButton(QPainter& painter, const QRect& box, bool maximize)
    {
        painter.fillRect(box.adjusted(1, 1, -1, -1), ToQColor(clBtnFace));
        painter.setPen(ToQColor(clBtnText));
        if (maximize)
            painter.drawRect(box.adjusted(5, 5, -6, -6));
        else
            painter.fillRect(QRect(box.center().x() - 1, box.center().y() - 1, 3, 3), ToQColor(clBtnText));
    }

    void ShowSystemMenu(TForm& form, const QPoint& at)
    {
        QMenu menu(this);
        if (form.BorderIcons() & biMinimize)
            menu.addAction(QStringLiteral("Mi&nimize"), this, [this] { showMinimized(); });
        TGuardPtr<TForm> guard(&form);
        menu.addAction(QStringLiteral("&Close\tAlt+F4"), this, [guard] {
            if (TForm* target = guard.Get())
                EnterFromToolkit(target, [target] { target->Close(); });
        });
        menu.exec(at);
    }

    TGuardPtr<TForm> FForm;
};

} // namespace

TFormPrivate::TFormPrivate()
{
    CreateCustomWidget();
    Frame = new TFrameWidget();
    Viewport = new QWidget(Frame);
    Widget->setParent(Viewport);
}

TFormPrivate::~TFormPrivate()
{
    if (ModalLoop)
        ModalLoop->quit();
    // The control deletes its surface widget itself; should it still be here, it leaves
    // the frame first so that it is not deleted twice.
    if (Widget)
        Widget->setParent(nullptr);
    delete Frame;
}

TForm::TForm(TComponent* owner)
    : TControl(owner, std::make_unique<TFormPrivate>())
{
    FForm = static_cast<TFormPrivate*>(&Private());
    static_cast<TFrameWidget*>(FForm->Frame)->Attach(this);
    ApplyFrameGeometry();
}

TForm::~TForm() { IncludeState(csDestroying); }

bool TForm::TakeOut()
{
    TControl::TakeOut();
    FForm->Frame->hide();
    // A modal run of the form ends; the form lives on, taken out, until the run is over.
    if (FForm->ModalLoop)
        FForm->ModalLoop->quit();
    return true;
}

void TForm::SetupDefaults() { TControl::SetupDefaults(); }

int TForm::FrameBorderWidth() const noexcept { return FBorderStyle == bsNone ? 0 : DialogBorderWidth; }

int TForm::TitleBarHeight() const noexcept { return FBorderStyle == bsNone ? 0 : TitleHeight; }

int TForm::ClientWidth() const noexcept { return std::max(0, Width() - 2 * FrameBorderWidth()); }

int TForm::ClientHeight() const noexcept
{
    return std::max(0, Height() - 2 * FrameBorderWidth() - TitleBarHeight());
}

void TForm::SetClientWidth(int width) { SetWidth(std::max(0, width) + 2 * FrameBorderWidth()); }

void TForm::SetClientHeight(int height)
{
    SetHeight(std::max(0, height) + 2 * FrameBorderWidth() + TitleBarHeight());
}

void TForm::SetBounds(int left, int bottom, int width, int height)
{
    TControl::SetBounds(left, bottom, width, height);
    ApplyFrameGeometry();
}

void TForm::ApplyFrameGeometry()
{
    int border = FrameBorderWidth();
    int title = TitleBarHeight();
    int clientWidth = ClientWidth();
    int clientHeight = ClientHeight();
    QWidget* frame = FForm->Frame;
    FForm->Placing = true;
    // A frame the user may not size has equal least and largest sizes, which the window
    // manager is told (WM_NORMAL_HINTS) and which leaves it nothing to maximise either.
    if (Sizeable(*this)) {
        frame->setMinimumSize(0, 0);
        frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        frame->setFixedSize(Width(), Height());
    }
    frame->setGeometry(Left(), ScreenHeight() - Bottom() - Height(), Width(), Height());
    FForm->Placing = false;
    FForm->Viewport->setGeometry(border, border + title, clientWidth, clientHeight);
    FForm->Widget->setGeometry(0, clientHeight - Height(), clientWidth, Height());
    FForm->Frame->update();
}

void TForm::SetCaption(const BoundedString& caption)
{
    FCaption = caption;
    FForm->Frame->setWindowTitle(ToQString(caption.View()));
    FForm->Frame->update();
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    if (style == FBorderStyle)
        return;
    FBorderStyle = style;
    ApplyFrameGeometry();
    // The outer size stayed, so no size message comes; the client area changed all the same.
    Realign();
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    FBorderIcons = icons;
    FForm->Frame->update();
}

void TForm::SetVisible(bool visible)
{
    if (!visible) {
        TControl::SetVisible(false);
        FForm->Frame->hide();
        return;
    }
    TControl::SetVisible(true);
    ShowFrame();
}

void TForm::ShowFrame()
{
    QWidget* frame = FForm->Frame;
    QWidget* opener = ModalOpener();
    PlaceOnShow(*this, opener != frame ? opener : nullptr);
    // Decided before the window comes up, since activating it focuses some child.
    bool focusFirst = !FActiveControl && !frame->focusWidget();
    frame->show();
    frame->activateWindow();
    if (FActiveControl) {
        FActiveControl->SetFocus();
    } else if (focusFirst) {
        if (TControl* first = FirstTabStop(this))
            first->SetFocus();
    }
}

void TForm::SetupShow()
{
    TControl::SetupShow();
    TDecodedImage image;
    if (FrameIconId == 0 || !QueryIconResource(FrameIconId, image))
        return;
    FFrameIcon = CreatePointerHandle(image);
    FForm->Frame->setWindowIcon(QIcon(QPixmap::fromImage(ToQImage(image))));
    FForm->Frame->update();
}

TModalResult TForm::ShowModal()
{
    if (FModal)
        return mrNone;
    // The run is an event of its own: what its handlers destroy, this form included, is
    // taken out and goes once the run is over, so the form is still here below.
    TEventScope run;
    FModalResult = mrNone;
    FModal = true;
    struct TModalScope {
        TForm& Form;
        // The window that was active before, unless it was destroyed meanwhile.
        QPointer<QWidget> Previous;
        ~TModalScope()
        {
            Form.FModal = false;
            Form.FForm->ModalLoop = nullptr;
            Form.Hide();
            Form.FForm->Frame->setWindowModality(Qt::NonModal);
            ReturnToOpener(Previous);
        }
    } scope { *this, QPointer<QWidget>(ModalOpener()) };
    FForm->Frame->setWindowModality(Qt::ApplicationModal);
    Show();
    if (FModalResult == mrNone && !(ComponentState() & csDestroying)) {
        QEventLoop loop;
        FForm->ModalLoop = &loop;
        loop.exec();
    }
    return FModalResult;
}

void TForm::SetModalResult(TModalResult result)
{
    FModalResult = result;
    if (result != mrNone && FForm->ModalLoop)
        FForm->ModalLoop->quit();
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    // A form destroyed by its handler does not close: it is gone already.
    return FireEvent(this, OnCloseQuery, this, canClose) && canClose;
}

void TForm::Close()
{
    if (!CloseQuery())
        return;
    if (FModal) {
        SetModalResult(mrCancel);
        return;
    }
    TControl::SetVisible(false);
    // Through the toolkit's close, so that the last window closing ends its loop.
    FForm->Closing = true;
    FForm->Frame->close();
    FForm->Closing = false;
}

void TForm::SetActiveControl(TControl* control)
{
    if (control == FActiveControl)
        return;
    FActiveControl = control;
    if (control) {
        control->FreeNotification(this);
        if (Showing())
            control->SetFocus();
    }
}

void TForm::ControlEntered(TControl* control)
{
    if (control == FActiveControl || control == this)
        return;
    FActiveControl = control;
    control->FreeNotification(this);
}

TButton* TForm::CancelButton() const
{
    std::vector<TButton*> buttons;
    CollectButtons(this, buttons);
    for (TButton* button : buttons)
        if (button->Cancel() && Pressable(button))
            return button;
    return nullptr;
}

TButton* TForm::DefaultButton() const
{
    std::vector<TButton*> buttons;
    CollectButtons(this, buttons);
    for (TButton* button : buttons)
        if (button->Default() && Pressable(button))
            return button;
    return nullptr;
}

bool TForm::PressCancel()
{
    TButton* button = CancelButton();
    if (!button)
        return false;
    button->Click();
    return true;
}

bool TForm::PressDefault()
{
    std::vector<TButton*> buttons;
    CollectButtons(this, buttons);
    TButton* target = nullptr;
    for (TButton* button : buttons)
        if (button->Focused() && Pressable(button))
            target = button;
    if (!target)
        target = DefaultButton();
    if (!target)
        return false;
    target->Click();
    return true;
}

void TForm::DoCreate() { FireEvent(this, OnCreate, this); }

void TForm::Notification(TComponent* component, TOperation operation)
{
    TControl::Notification(component, operation);
    if (operation == opRemove && component == FActiveControl)
        FActiveControl = nullptr;
}

TDialog::TDialog(TComponent* owner)
    : TForm(owner)
{
    FormPrivate().Frame->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

void TDialog::SetupDefaults()
{
    TForm::SetupDefaults();
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
}

QWidget* ModalOpener()
{
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible())
        return active;
    QWidget* last = LastActivated();
    return last && last->isVisible() ? last : nullptr;
}

void ReturnToOpener(QWidget* opener)
{
    if (!opener || !opener->isVisible())
        return;
    LastActivated() = opener;
    opener->activateWindow();
}

int ExecToolkitDialog(QDialog& dialog)
{
    // A modal run: what its messages destroy goes once the run is over.
    TEventScope run;
    QPointer<QWidget> opener = ModalOpener();
    int result = dialog.exec();
    ReturnToOpener(opener);
    return result;
}

TForm* FormOfFrame(const QWidget* window)
{
    auto* frame = dynamic_cast<const TFrameWidget*>(window);
    return frame ? frame->Form() : nullptr;
}

TForm* GetParentForm(const TControl* control)
{
    for (const TControl* c = control; c; c = c->Parent())
        if (auto* form = dynamic_cast<const TForm*>(c))
            return const_cast<TForm*>(form);
    return nullptr;
}
