#include "platform/widgets/Forms.h"

#include "platform/graphics/PointersQt.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/FormsPrivate.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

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

} // namespace

bool Sizeable(const TForm& form) { return form.BorderStyle() == bsSizeable; }

void SetLastActivated(QWidget* window) { LastActivated() = window; }

TFormPrivate::TFormPrivate()
{
    CreateCustomWidget();
    CreateFrame();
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
    FForm->AttachFrame();
    ApplyFrameGeometry();
}

TForm::~TForm() = default;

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
    // A handler of the show may have ended the run already, or destroyed the form.
    if (FModalResult == mrNone && !Released()) {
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
    SetLastActivated(opener);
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

TForm* GetParentForm(const TControl* control)
{
    for (const TControl* c = control; c; c = c->Parent())
        if (auto* form = dynamic_cast<const TForm*>(c))
            return const_cast<TForm*>(form);
    return nullptr;
}
