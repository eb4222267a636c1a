#include "platform/core/FormReader.h"
#include "platform/testing/ModalTestHooks.h"
#include "platform/testing/TestHooks.h"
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
    AnswerNextModal(PressModalResult(mrNo));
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
        ASSERT_EQ(ModalCaptures().size(), 1u);
        EXPECT_EQ(ModalCaptures()[0].Texts, (std::vector<std::string> { "the last event failed", "End the program?" }));
    }
}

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
        int ticks = 0;
        timer->OnTimer = [&ticks](TObject*) {
            ++ticks;
            throw Exception("the timer failed");
        };
        // The user answers Yes ("end the program") once the timer has failed a few more
        // times behind the box; a second box would fail the test as one it did not expect.
        TModalAnswer answer = PressModalResult(mrYes);
        answer.InspectDialog = [&ticks](QDialog&) {
            const int shownAt = ticks;
            EXPECT_TRUE(TestWaitUntil([&] { return ticks >= shownAt + 5; }, 120000)) << "the timer stopped ticking";
        };
        AnswerNextModal(answer);
        timer->SetEnabled(true);
        app.Run();
        EXPECT_EQ(ModalCaptures().size(), 1u);
        EXPECT_TRUE(app.Terminated());
    }
    EXPECT_EQ(ExitCode(), 1);
    SetExitCode(0);
}

TEST(Application, ExceptionFromAnEventHandlerGoesToTheCriticalErrorBox)
{
    RegisterAppTestForms();
    auto shown = [] {
        std::vector<std::string> seen;
        for (const TModalCapture& box : ModalCaptures())
            seen.push_back(box.Caption.Str() + ": " + (box.Texts.empty() ? "" : box.Texts[0]));
        return seen;
    };
    {
        TApplication app;
        AnswerNextModal(PressModalResult(mrNo));
        HandleEventException(std::make_exception_ptr(Exception("Error writing INI [A/B] rc = 00000001")));
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0], "Critical Error: Error writing INI [A/B] rc = 00000001");
        EXPECT_EQ(ModalCaptures()[0].Buttons, (std::vector<std::string> { "Yes", "No" }));
        AnswerNextModal(PressEscape());
        HandleEventException(std::make_exception_ptr(42));
        ASSERT_EQ(shown().size(), 2u);
        EXPECT_EQ(shown()[1], "Critical Error: Unknown exception");
        EXPECT_FALSE(app.Terminated()) << "No and Esc go on";
        AnswerNextModal(PressModalResult(mrYes));
        HandleEventException(std::make_exception_ptr(Exception("again")));
        EXPECT_TRUE(app.Terminated());
    }
    EXPECT_EQ(Application(), nullptr);
}

} // namespace
