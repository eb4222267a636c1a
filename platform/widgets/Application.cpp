#include "platform/widgets/Application.h"

#include "platform/core/FormReader.h"
#include "platform/widgets/ApplicationPrivate.h"
#include "platform/widgets/ControlsPrivate.h"
#include "platform/widgets/FormsPrivate.h"
#include "platform/widgets/RunTime.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>

namespace {

TApplication* GApplication = nullptr;

// Ends the loop when the main form's window goes away, or the main form itself.
class TMainFormWatch : public QObject {
public:
    TMainFormWatch(TForm* form, QEventLoop* loop)
        : FForm(form)
        , FLoop(loop)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        bool gone = event->type() == QEvent::Hide || event->type() == QEvent::Close || event->type() == QEvent::Destroy;
        TForm* form = FForm.Get();
        if (gone && (!form || !form->FormPrivate().Frame->isVisible()))
            FLoop->quit();
        return QObject::eventFilter(watched, event);
    }

private:
    TGuardPtr<TForm> FForm;
    QEventLoop* FLoop;
};

} // namespace

TApplication::TApplication(TComponent* owner)
    : TComponent(owner)
{
    GApplication = this;
    FPreviousHandler = SetEventExceptionHandler([this](std::exception_ptr error) { HandleException(error); });
}

TApplication::~TApplication()
{
    SetEventExceptionHandler(std::move(FPreviousHandler));
    // Forms destroyed in the last events have left the list; they go with the rest.
    TDestruction::DestroyTakenOut();
    DestroyComponents();
    if (GApplication == this)
        GApplication = nullptr;
}

TApplication* Application() noexcept { return GApplication; }

void TApplication::CreateForm(const TComponentClass& formClass, TForm*& reference)
{
    CreateFormInto(formClass, [&reference](TForm* form) { reference = form; });
}

void TApplication::CreateFormInto(const TComponentClass& formClass, const std::function<void(TForm*)>& publish)
{
    TComponent* component = CreateComponent(formClass, this);
    auto* form = dynamic_cast<TForm*>(component);
    if (!form) {
        delete component;
        throw Exception("Not a form class: " + formClass.Name.Str());
    }
    publish(form);
    try {
        InitInheritedComponent(form);
        if (!FMainForm)
            FMainForm = form;
        form->DoCreate();
    } catch (...) {
        if (FMainForm == form)
            FMainForm = nullptr;
        publish(nullptr);
        delete form;
        throw;
    }
}

void TApplication::Run()
{
    for (const TAutoCreateForm& entry : AutoCreateForms())
        if (!entry.Get()) {
            TForm* form = nullptr;
            CreateForm(entry.FormClass, form);
            entry.Set(form);
        }
    if (!FMainForm || FTerminated)
        return;
    FMainForm->Show();
    QEventLoop loop;
    TMainFormWatch watch(FMainForm, &loop);
    QPointer<QWidget> frame = FMainForm->FormPrivate().Frame;
    frame->installEventFilter(&watch);
    FQuitLoop = [&loop] { loop.quit(); };
    if (frame->isVisible() && !FTerminated)
        loop.exec();
    FQuitLoop = nullptr;
    if (frame)
        frame->removeEventFilter(&watch);
    // An error of the event that ended the loop would otherwise never be shown.
    ReportPendingEventExceptions();
}

void TApplication::Terminate()
{
    FTerminated = true;
    if (FQuitLoop)
        FQuitLoop();
}

void TApplication::HandleException(std::exception_ptr error)
{
    // The user has chosen to end the program: what failed meanwhile, and what still
    // fails until the loop has stopped (a timer, say, while the box was up), is not
    // asked about again.
    if (FEndedByUser)
        return;
    std::string message = MessageOf(error);
    const BoundedString title("Critical Error");
    QMessageBox box(QMessageBox::Critical, ToQString(title.View()), ToQString(message),
        QMessageBox::Yes | QMessageBox::No);
    box.setInformativeText(QStringLiteral("End the program?"));
    box.setDefaultButton(QMessageBox::No);
    if (ExecToolkitDialog(box) == QMessageBox::Yes) {
        // The program ends because of the error, which its exit code tells.
        FEndedByUser = true;
        SetExitCode(1);
        Terminate();
    }
}

void TApplication::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FMainForm)
        FMainForm = nullptr;
}

void AddAutoCreateFormEntry(const TComponentClass& formClass, std::function<TForm*()> get, std::function<void(TForm*)> set)
{
    AutoCreateForms().push_back({ formClass, std::move(get), std::move(set) });
}

std::vector<TAutoCreateForm>& AutoCreateForms()
{
    static std::vector<TAutoCreateForm> forms;
    return forms;
}
