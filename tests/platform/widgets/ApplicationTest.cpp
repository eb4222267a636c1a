#include "platform/core/FormReader.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/RunTime.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class TAppTestForm : public TForm {
public:
    using TForm::TForm;
    void AppTestFormOnCreate(TObject*) { CaptionAtCreate = Caption(); }
    BoundedString CaptionAtCreate;
};

class TBrokenTestForm : public TForm {
public:
    using TForm::TForm;
};

class TOtherTestForm : public TForm {
public:
    using TForm::TForm;
};

void RegisterAppTestForms()
{
    RegisterClasses<TAppTestForm, TBrokenTestForm, TOtherTestForm>();
    RegisterPublishedMethod<TAppTestForm>("AppTestFormOnCreate", &TAppTestForm::AppTestFormOnCreate);
    RegisterFormDefinition("TAppTestForm", "AppTest.def",
        "object AppTestForm: TAppTestForm\n  Caption = 'Built'\n  OnCreate = AppTestFormOnCreate\nend\n");
    RegisterFormDefinition("TBrokenTestForm", "Broken.def", "object BrokenTestForm: TBrokenTestForm\n  Nope = 1\nend\n");
}

TEST(Application, CreateFormReadsTheDefinitionThenRunsOnCreate)
{
    RegisterAppTestForms();
    TApplication app;
    EXPECT_EQ(Application(), &app);
    TAppTestForm* form = nullptr;
    app.CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Owner(), &app);
    EXPECT_EQ(form->Name(), "AppTestForm");
    EXPECT_EQ(form->CaptionAtCreate, "Built");
    EXPECT_EQ(app.MainForm(), form);
    TOtherTestForm* other = nullptr;
    app.CreateForm(other);
    EXPECT_EQ(app.MainForm(), form);
}

TEST(Application, FailedDefinitionLeavesNoForm)
{
    RegisterAppTestForms();
    TApplication app;
    TBrokenTestForm* form = nullptr;
    EXPECT_THROW(app.CreateForm(form), EFormDefinitionError);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(app.ComponentCount(), 0);
    EXPECT_EQ(app.MainForm(), nullptr);
}

TEST(Application, RunCreatesAutoFormsOnlyWhenTheirVariableIsEmptyAndEndsWithTheMainForm)
{
    RegisterAppTestForms();
    static TAppTestForm* mainForm = nullptr;
    static TOtherTestForm* otherForm = nullptr;
    mainForm = nullptr;
    otherForm = nullptr;
    ClearAutoCreateForms();
    AddAutoCreateForm(mainForm);
    AddAutoCreateForm(otherForm);
    {
        TApplication app;
        app.CreateForm(mainForm);
        TAppTestForm* created = mainForm;
        QTimer::singleShot(0, [] { mainForm->Close(); });
        app.Run();
        // The pair of the main form was skipped: it already held the form.
        EXPECT_EQ(mainForm, created);
        EXPECT_NE(otherForm, nullptr);
        EXPECT_EQ(app.ComponentCount(), 2);
    }
    ClearAutoCreateForms();
}

// An exception from the event that ends the message loop is still reported: the loop
// hands over what waits for the end of its event before it returns.
TEST(Application, TheEventThatEndsTheLoopHasItsErrorReported)
{
    RegisterAppTestForms();
    ClearAutoCreateForms();
    std::vector<std::string> seen;
    TCriticalErrorHook previous = SetCriticalErrorHook([&](const BoundedString&, const std::string& message) {
        seen.push_back(message);
        return false;
    });
    {
        TApplication app;
        TAppTestForm* form = nullptr;
        app.CreateForm(form);
        TTimer* timer = Create<TTimer>(form);
        timer->SetInterval(0);
        timer->OnTimer = [&app, timer](TObject*) {
            timer->SetEnabled(false);
            app.Terminate();
            throw Exception("the last event failed");
        };
        timer->SetEnabled(true);
        app.Run();
        EXPECT_EQ(seen, std::vector<std::string> { "the last event failed" });
    }
    SetCriticalErrorHook(std::move(previous));
}

// Answers the "Critical Error" boxes as a user does, with a key: the first one with Y
// ("Yes, end the program") once the failing timer has ticked a few more times behind it,
// any later one at once with N. Counts the boxes shown.
class TCriticalErrorBoxAnswerer : public QObject {
public:
    explicit TCriticalErrorBoxAnswerer(TTimer& timer)
        : FTimer(timer)
    {
        qApp->installEventFilter(this);
    }
    ~TCriticalErrorBoxAnswerer() override { qApp->removeEventFilter(this); }

    // Called at every tick of the failing timer.
    void Ticked()
    {
        ++FTicks;
        if (FFirstBox && FTicks == FAnswerAt)
            Answer(FFirstBox, Qt::Key_Y);
    }

    int Shown() const noexcept { return FShown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show && box->windowTitle() == QStringLiteral("Critical Error")) {
            if (++FShown == 1) {
                FFirstBox = box;
                FAnswerAt = FTicks + 5;
            } else {
                // A box after the program was to end: stop the timer so that the boxes
                // still waiting can be answered and the test ends.
                FTimer.SetEnabled(false);
                Answer(box, Qt::Key_N);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void Answer(QPointer<QMessageBox> box, int key)
    {
        QTimer::singleShot(0, [box, key] {
            if (!box)
                return;
            QWidget* target = box->focusWidget() ? box->focusWidget() : box.data();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(key).toLower()));
            QApplication::sendEvent(target, &press);
        });
    }

    TTimer& FTimer;
    int FTicks = 0;
    int FShown = 0;
    int FAnswerAt = 0;
    QPointer<QMessageBox> FFirstBox;
};

// A timer that fails every few milliseconds keeps failing while the box is up. Once the
// user has chosen to end the program, nothing more is asked: the loop ends with the one
// box, and the exit code says that the program ended because of an error.
TEST(Application, EndingTheProgramFromTheBoxAsksNothingMore)
{
    RegisterAppTestForms();
    ClearAutoCreateForms();
    SetExitCode(0);
    {
        TApplication app;
        TAppTestForm* form = nullptr;
        app.CreateForm(form);
        TTimer* timer = Create<TTimer>(form);
        timer->SetInterval(2);
        TCriticalErrorBoxAnswerer answerer(*timer);
        timer->OnTimer = [&answerer](TObject*) {
            answerer.Ticked();
            throw Exception("the timer failed");
        };
        // A guard, should no box ever come or be answered: it ends everything.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            ADD_FAILURE() << "the program did not end";
            timer->SetEnabled(false);
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->reject();
            app.Terminate();
        });
        guard.start(120000);
        timer->SetEnabled(true);
        app.Run();
        EXPECT_EQ(answerer.Shown(), 1);
        EXPECT_TRUE(app.Terminated());
    }
    EXPECT_EQ(ExitCode(), 1);
    SetExitCode(0);
}

TEST(Application, ExceptionFromAnEventHandlerGoesToTheCriticalErrorBox)
{
    RegisterAppTestForms();
    std::vector<std::string> seen;
    bool answer = false;
    TCriticalErrorHook previous = SetCriticalErrorHook([&](const BoundedString& title, const std::string& message) {
        seen.push_back(title.Str() + ": " + message);
        return answer;
    });
    {
        TApplication app;
        HandleEventException(std::make_exception_ptr(Exception("Error writing INI [A/B] rc = 00000001")));
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], "Critical Error: Error writing INI [A/B] rc = 00000001");
        HandleEventException(std::make_exception_ptr(42));
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1], "Critical Error: Unknown exception");
        EXPECT_FALSE(app.Terminated());
        answer = true;
        HandleEventException(std::make_exception_ptr(Exception("again")));
        EXPECT_TRUE(app.Terminated());
    }
    SetCriticalErrorHook(std::move(previous));
    EXPECT_EQ(Application(), nullptr);
}

} // namespace
