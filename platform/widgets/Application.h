#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Components.h"
#include "platform/widgets/Forms.h"

#include <functional>
#include <string>
#include <vector>

// The application object: it owns every form, creates forms from their stored
// definitions, runs the message loop until the main form closes, and reports an
// exception that leaves an event handler in its "Critical Error" box, which offers to
// end the program.
class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* owner = nullptr);
    ~TApplication() override;

    // Creates a form of the class owned by the application: Reference holds it before
    // its definition is read (so that code run while it is built can use it), then the
    // definition registered for the class is read and OnCreate fires. The first form
    // created becomes the main form. When anything fails the form is destroyed,
    // Reference is cleared and the exception passes on.
    void CreateForm(const TComponentClass& formClass, TForm*& reference);
    template <class T>
    void CreateForm(T*& reference)
    {
        CreateFormInto(ClassOf<T>(), [&reference](TForm* form) { reference = static_cast<T*>(form); });
    }

    TForm* MainForm() const noexcept { return FMainForm; }

    // Creates the registered auto-create forms whose variables are still empty, shows
    // the main form and runs the message loop until it closes or Terminate is called.
    void Run();
    // Ends the message loop.
    void Terminate();
    bool Terminated() const noexcept { return FTerminated; }

    // The "Critical Error" box for an exception that left an event handler. When the
    // user chooses to end the program, the loop ends and the exit code becomes 1; no
    // box is shown after that.
    void HandleException(std::exception_ptr error);

    void Notification(TComponent* component, TOperation operation) override;

private:
    void CreateFormInto(const TComponentClass& formClass, const std::function<void(TForm*)>& publish);

    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    // The user answered the box by ending the program.
    bool FEndedByUser = false;
    // Ends the running message loop, while Run runs.
    std::function<void()> FQuitLoop;
    TEventExceptionHandler FPreviousHandler;
};

// The one application object of the program while it exists, else nullptr.
TApplication* Application() noexcept;

void AddAutoCreateFormEntry(const TComponentClass& formClass, std::function<TForm*()> get,
    std::function<void(TForm*)> set);
// Registers a form to be created by TApplication.Run when Variable is still empty.
template <class T>
void AddAutoCreateForm(T*& variable)
{
    AddAutoCreateFormEntry(
        ClassOf<T>(), [&variable]() -> TForm* { return variable; },
        [&variable](TForm* form) { variable = static_cast<T*>(form); });
}
