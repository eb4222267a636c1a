#pragma once
// A handler may destroy what it handles: the stage on which the tables of the platform's
// controls and of the project's own controls play their rows. A row puts a control (or
// a component) on a shown form, as every real control stands, binds one of its events to
// the stage's handler and raises the event as a user does (or as the program does, where
// only the program raises it). The handler then destroys the control or its form, or has
// either destroyed while a modal run it opens is on. Afterwards nothing may have run on
// what was destroyed, it must really be gone once the events are processed, and the rest
// of the program must still take clicks. A use of freed memory fails the row through the
// sanitizers the tests are built with.
#include "platform/core/Classes.h"
#include "platform/core/Components.h"
#include "platform/testing/ModalTestHooks.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/Forms.h"

#include "DestroyProbes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// What the handler does to what it handles.
enum class TDestroyAction {
    // Destroys the control whose event it handles, and deletes it once more: a repeat
    // delete of what is taken out does nothing.
    Control,
    // Destroys the form the control stands on, then deletes the control, which went
    // with its form already.
    Form,
    // Opens a modal form, during whose run a timer's handler destroys the control.
    ControlInModalRun,
    // Opens a modal form, whose button's handler destroys the form the control stands on.
    FormInModalRun,
};

inline const char* ActionText(TDestroyAction action)
{
    switch (action) {
    case TDestroyAction::Control:
        return "destroys the control, twice";
    case TDestroyAction::Form:
        return "destroys its form, then the control again";
    case TDestroyAction::ControlInModalRun:
        return "a timer in its modal run destroys the control";
    case TDestroyAction::FormInModalRun:
        return "a button of its modal form destroys its form";
    }
    return "";
}

inline bool DestroysForm(TDestroyAction action)
{
    return action == TDestroyAction::Form || action == TDestroyAction::FormInModalRun;
}

// The actions for a control's event, and for an event of the form itself.
inline const std::vector<TDestroyAction> AllActions { TDestroyAction::Control, TDestroyAction::Form,
    TDestroyAction::ControlInModalRun, TDestroyAction::FormInModalRun };
inline const std::vector<TDestroyAction> FormActions { TDestroyAction::Form, TDestroyAction::FormInModalRun };

// Sets a flag when the component that owns it is destroyed, not when it is only taken out
// to be destroyed later.
class TEndWatch : public TComponent {
public:
    using TComponent::TComponent;
    ~TEndWatch() override
    {
        if (Ended)
            *Ended = true;
    }
    bool* Ended = nullptr;
};

class TDestroyStage;

struct TDestroyRow {
    TDestroyRow(std::string event, std::function<TComponent*(TDestroyStage&)> build,
        std::function<void(TDestroyStage&)> hook, std::function<void(TDestroyStage&)> drive,
        std::vector<TDestroyAction> actions = AllActions, bool hookedBeforeShow = false,
        std::function<void(TDestroyStage&)> check = {})
        : Event(std::move(event))
        , Build(std::move(build))
        , Hook(std::move(hook))
        , Drive(std::move(drive))
        , Actions(std::move(actions))
        , HookedBeforeShow(hookedBeforeShow)
        , Check(std::move(check))
    {
    }

    // The event and how it is raised.
    std::string Event;
    // Puts the control (or component) on the stage's form and answers it.
    std::function<TComponent*(TDestroyStage&)> Build;
    // Binds the event to the stage's handler.
    std::function<void(TDestroyStage&)> Hook;
    // Raises the event as the user (or the program) does, and goes on as the user would.
    std::function<void(TDestroyStage&)> Drive;
    std::vector<TDestroyAction> Actions;
    // The event comes while the form is being built or shown, so the handler is bound
    // first and Drive shows the forms.
    bool HookedBeforeShow;
    // What else must hold once the events are processed.
    std::function<void(TDestroyStage&)> Check;
};

// One row with one action: an entry of the parameterised table.
struct TDestroyCase {
    const TDestroyRow* Row;
    TDestroyAction Action;
    std::string Name;
};

inline void PrintTo(const TDestroyCase& c, std::ostream* out) { *out << c.Name; }

inline std::vector<TDestroyCase> DestroyCases(const std::vector<TDestroyRow>& rows)
{
    std::vector<TDestroyCase> cases;
    for (const TDestroyRow& row : rows)
        for (TDestroyAction action : row.Actions)
            cases.push_back({ &row, action, row.Event + ": " + ActionText(action) });
    return cases;
}

// The program's windows for one row: the main form the controls stand on, with a
// bystander button; a second form with a button of its own; and the modal form a
// handler may open, with a timer and a button that destroy.
class TDestroyStage {
public:
    explicit TDestroyStage(TDestroyAction action)
        : Action(action)
    {
        Main = Create<TForm>(nullptr);
        Main->SetBounds(100, 300, 308, 230);
        Main->SetCaption("Main");
        MainGuard = TGuardPtr<TForm>(Main);
        Form = Main;
        Bystander = AddButton(*Main, "Bystander", 220, 10, &BystanderClicks);
        Other.reset(Create<TForm>(nullptr));
        Other->SetBounds(500, 300, 208, 130);
        Other->SetCaption("Other");
        OtherButton = AddButton(*Other, "Other", 10, 10, &OtherClicks);
        Dialog.reset(Create<TDialog>(nullptr));
        Dialog->SetClientWidth(200);
        Dialog->SetClientHeight(80);
        Dialog->SetCaption("Modal");
        AddButton(*Dialog, "OK", 10, 10, nullptr)->SetModalResult(mrOK);
        DestroyButton = AddButton(*Dialog, "Destroy", 100, 10, nullptr);
        DestroyButton->SetModalResult(mrYes);
        DestroyButton->OnClick = [this](TObject*) { Destroy(Form); };
        DialogTimer = Create<TTimer>(Dialog.get());
        DialogTimer->SetInterval(1);
    }

    ~TDestroyStage()
    {
        // What is left goes as the program's end would take it.
        TestProcessEvents();
        if (TForm* main = MainGuard.Get())
            delete main;
        Dialog.reset();
        Other.reset();
        TestProcessEvents();
        ClearModalAnswers();
    }

    TDestroyStage(const TDestroyStage&) = delete;
    TDestroyStage& operator=(const TDestroyStage&) = delete;

    // The row's handler calls this each time its event fires.
    void Handler()
    {
        if (Deleted) {
            Log.push_back("the handler after the delete");
            return;
        }
        if (++Handled > 1)
            return;
        Act();
        // Inside the event what was destroyed is only taken out: what the toolkit and
        // the library still do after the handler finds it in memory.
        if (SubjectEnded || (DestroysForm(Action) && FormEnded)) {
            EndedInHandler = true;
            return;
        }
        LookForWhatWasDestroyed();
    }

    // Shows the forms; the main form comes last and is the active window.
    void ShowForms()
    {
        Other->Show();
        if (TForm* main = MainGuard.Get())
            main->Show();
        TestProcessEvents();
    }

    // Pointer input at (X, Y) of the subject as it stood when its event was bound. It
    // goes to the subject's form, so once the subject is gone it reaches whatever is left
    // there; once the form is gone, it goes to the other window.
    void Move(int x, int y) { Send(&MoveWith, x, y); }
    void Press(int x, int y) { Send(&TestMousePress, x, y); }
    void Release(int x, int y) { Send(&TestMouseRelease, x, y); }
    void DoubleClick(int x, int y) { Send(&TestMouseDoubleClick, x, y); }
    void Click(int x, int y)
    {
        Press(x, y);
        Release(x, y);
    }
    // Hover and click: a move, a click and a double click at the point.
    void HoverAndClick(int x, int y)
    {
        Move(x, y);
        Click(x, y);
        DoubleClick(x, y);
    }

    // A repaint of the whole subject through the toolkit's paint.
    void Repaint()
    {
        if (auto* control = dynamic_cast<TControl*>(SubjectGuard.Get()))
            control->Invalidate();
        TestProcessEvents();
    }

    // Puts Control on the subject's form at that place.
    template <class T>
    T* Place(T* control, int left, int bottom, int width, int height)
    {
        control->SetParent(Form);
        control->SetBounds(left, bottom, width, height);
        return control;
    }

    TDestroyAction Action;
    TForm* Main = nullptr;
    TGuardPtr<TForm> MainGuard;
    TButton* Bystander = nullptr;
    int BystanderClicks = 0;
    std::unique_ptr<TForm> Other;
    TButton* OtherButton = nullptr;
    int OtherClicks = 0;
    std::unique_ptr<TForm> Dialog;
    TButton* DestroyButton = nullptr;
    TTimer* DialogTimer = nullptr;
    // The form the subject stands on: Main, unless the row builds a form of its own.
    TForm* Form = nullptr;
    TComponent* Subject = nullptr;
    TGuardPtr<TComponent> SubjectGuard;
    // The subject's lower-left corner in its form's client area when it was bound.
    int SubjectLeft = 0;
    int SubjectBottom = 0;

    int Handled = 0;
    // Set once the handler (or what it started) has deleted.
    bool Deleted = false;
    bool SubjectEnded = false;
    bool FormEnded = false;
    bool EndedInHandler = false;
    // What ran on a destroyed object, or found it where it should no longer be.
    std::vector<std::string> Log;
    // Another control a row puts on the form: the field the user clicks into next.
    TControl* Second = nullptr;

    // A click into the second control, unless it went with its form.
    void ClickSecond()
    {
        TControl* second = SecondGuard.Get();
        if (!second || !second->Showing())
            return;
        // A control destroyed by the press stays in memory until events run again, and
        // the release then goes nowhere.
        TestMousePress(*second, mbLeft, 0, 10, 10);
        TestMouseRelease(*second, mbLeft, 0, 10, 10);
    }

private:
    friend void PlayDestroyRow(const TDestroyRow& row, TDestroyAction action);

    TButton* AddButton(TForm& form, const char* caption, int left, int bottom, int* clicks)
    {
        TButton* button = Create<TButton>(&form);
        button->SetParent(&form);
        button->SetBounds(left, bottom, 80, 26);
        button->SetCaption(caption);
        if (clicks)
            button->OnClick = [clicks](TObject*) { ++*clicks; };
        return button;
    }

    void Destroy(TComponent* component)
    {
        Deleted = true;
        delete component;
    }

    void Act()
    {
        switch (Action) {
        case TDestroyAction::Control:
            Destroy(Subject);
            Destroy(Subject);
            break;
        case TDestroyAction::Form:
            Destroy(Form);
            Destroy(Subject);
            break;
        case TDestroyAction::ControlInModalRun: {
            DialogTimer->OnTimer = [this](TObject*) {
                DialogTimer->Stop();
                Destroy(Subject);
            };
            DialogTimer->Start();
            TModalAnswer answer = PressModalResult(mrOK);
            answer.Inspect = [this](TForm&) { TestWaitUntil([this] { return Deleted; }, 60000); };
            AnswerNextModal(answer);
            Dialog->ShowModal();
            break;
        }
        case TDestroyAction::FormInModalRun: {
            // The user clicks the modal form's button; OK is only the answer should the
            // click not end the run.
            TModalAnswer answer = PressModalResult(mrOK);
            answer.Inspect = [this](TForm&) {
                TestMousePress(*DestroyButton, mbLeft, 0, 40, 13);
                TestMouseRelease(*DestroyButton, mbLeft, 0, 40, 13);
            };
            AnswerNextModal(answer);
            Dialog->ShowModal();
            break;
        }
        }
    }

    // What the handler destroyed has left the screen and the lists of its owner and its
    // parent at once, for the code that runs after the delete, though it stays in memory
    // until the event is over.
    void LookForWhatWasDestroyed()
    {
        TComponent* gone = DestroysForm(Action) ? Form : Subject;
        if (auto* control = dynamic_cast<TControl*>(gone); control && control->Showing())
            Log.push_back("still on the screen after the delete");
        for (TForm* form : { MainGuard.Get(), FormGuard.Get() })
            if (form && (Owns(*form, gone) || Lists(*form, gone)))
                Log.push_back("still listed by " + form->Caption().Str() + " after the delete");
    }

    static bool Owns(const TComponent& owner, const TComponent* component)
    {
        for (int i = 0; i < owner.ComponentCount(); ++i)
            if (owner.Components(i) == component || Owns(*owner.Components(i), component))
                return true;
        return false;
    }

    static bool Lists(const TControl& parent, const TComponent* control)
    {
        for (int i = 0; i < parent.ControlCount(); ++i)
            if (parent.Controls(i) == control || Lists(*parent.Controls(i), control))
                return true;
        return false;
    }

    // Records the subject's place and sets the watches and the spies.
    void Watch()
    {
        SubjectGuard = TGuardPtr<TComponent>(Subject);
        FormGuard = TGuardPtr<TForm>(Form);
        SecondGuard = TGuardPtr<TControl>(Second);
        Create<TEndWatch>(Subject)->Ended = &SubjectEnded;
        Create<TEndWatch>(Form)->Ended = &FormEnded;
        if (auto* control = dynamic_cast<TControl*>(Subject)) {
            for (TControl* c = control; c && c != Form; c = c->Parent()) {
                SubjectLeft += c->Left();
                SubjectBottom += c->Bottom();
            }
            Spy(*control);
        }
        Spy(*Form);
    }

    // Every event of the control's common table logs itself should it come once the
    // control was destroyed; the row's own event is bound over its spy.
    void Spy(TControl& control)
    {
        TGuardPtr<TControl> guard(&control);
        std::string name = control.ClassName().Str();
        BindCommonEvents(control, [this, guard, name](const char* event) {
            if (!guard)
                Log.push_back(name + " " + event + " after the delete");
        });
    }

    void Send(void (*input)(TControl&, TMouseButton, TShiftState, int, int), int x, int y)
    {
        TForm* form = FormGuard.Get();
        if (form && form->Showing()) {
            input(*form, mbLeft, 0, SubjectLeft + x, SubjectBottom + y);
            return;
        }
        // Over no control of the other window, so that the pointer's buttons end up as
        // the user left them.
        input(*Other, mbLeft, 0, Other->ClientWidth() - 5, Other->ClientHeight() - 5);
    }

    static void MoveWith(TControl& control, TMouseButton, TShiftState shift, int x, int y)
    {
        TestMouseMove(control, shift, x, y);
    }

    TGuardPtr<TForm> FormGuard;
    TGuardPtr<TControl> SecondGuard;
};

template <class T>
T* Subject(TDestroyStage& s)
{
    return static_cast<T*>(s.Subject);
}

// A handler for any event, whatever it is told: the stage's.
inline auto Handles = [](TDestroyStage& s) { return [&s](auto&&...) { s.Handler(); }; };

inline TFont* BigFont() { return Screen().GetFontFromPointSize("DejaVu Sans", 20); }

// The two rows of a control's OnFontChange: the program puts it on a form whose font is
// another (Make creates it owned by the form, not on it yet), and the program changes the
// font of the form it stands on (Build puts it there).
inline std::vector<TDestroyRow> FontChangeRows(const std::string& name,
    std::function<TControl*(TDestroyStage&)> make, std::function<TComponent*(TDestroyStage&)> build)
{
    auto hook = [](TDestroyStage& s) { Subject<TControl>(s)->OnFontChange = Handles(s); };
    return {
        { name + " OnFontChange, the control joins its form",
            [make](TDestroyStage& s) -> TComponent* {
                s.Form->SetFont(BigFont());
                return make(s);
            },
            hook, [](TDestroyStage& s) { Subject<TControl>(s)->SetParent(s.Form); } },
        { name + " OnFontChange, its form's font changes", std::move(build), hook,
            [](TDestroyStage& s) { s.Form->SetFont(BigFont()); } },
    };
}

// Plays one row with one action and checks what must hold afterwards.
inline void PlayDestroyRow(const TDestroyRow& row, TDestroyAction action)
{
    TDestroyStage s(action);
    s.Subject = row.Build(s);
    ASSERT_NE(s.Subject, nullptr);
    s.Watch();
    if (!row.HookedBeforeShow)
        s.ShowForms();
    row.Hook(s);
    row.Drive(s);
    // Destruction completes once the message loop runs with no event under way.
    TestProcessEvents();

    EXPECT_EQ(s.Handled, 1) << "the handler runs once";
    EXPECT_FALSE(s.EndedInHandler) << "inside the event, what was destroyed is taken out, not freed";
    EXPECT_TRUE(s.SubjectEnded) << "the control is destroyed once the events are processed";
    if (DestroysForm(action))
        EXPECT_TRUE(s.FormEnded) << "the form is destroyed once the events are processed";
    else
        EXPECT_FALSE(s.FormEnded) << "the form stays";
    EXPECT_EQ(s.Log, std::vector<std::string> {})
        << "what was destroyed left the screen and its lists at once, and nothing ran on it after";
    EXPECT_EQ(TakenOutCount(), 0) << "nothing is left waiting to be destroyed";
    if (row.Check)
        row.Check(s);

    // The rest of the program still takes clicks.
    if (s.MainGuard) {
        TestMousePress(*s.Bystander, mbLeft, 0, 40, 13);
        TestMouseRelease(*s.Bystander, mbLeft, 0, 40, 13);
        EXPECT_EQ(s.BystanderClicks, 1) << "another control of the main form takes a click";
    }
    TestMousePress(*s.OtherButton, mbLeft, 0, 40, 13);
    TestMouseRelease(*s.OtherButton, mbLeft, 0, 40, 13);
    EXPECT_EQ(s.OtherClicks, 1) << "another window takes a click";
}

// The rows of a header's own events, the same for the platform's header and the
// project's, which share their mouse handling and paint their sections through the same
// steps. The header stands at the top of the form, two owner-drawn sections of 100
// pixels in it; EdgeX is the first section's right edge, where a drag begins.
template <class THeader>
std::vector<TDestroyRow> HeaderDestroyRows(const std::string& name, int edgeX)
{
    auto build = [](TDestroyStage& s) -> TComponent* { return AddOwnerDrawnHeader<THeader>(*s.Form); };
    auto header = [](TDestroyStage& s) { return static_cast<THeader*>(s.Subject); };
    // Destroys on the Count-th call of OnDrawSection whose section is drawn pressed (or
    // not pressed) after the handler was bound.
    auto drawn = [header](bool pressed, int count) {
        return [header, pressed, count](TDestroyStage& s) {
            header(s)->OnDrawSection = [&s, pressed, count, calls = std::make_shared<int>(0)](
                                           TObject*, auto*, const TRect&, bool isPressed) {
                if (isPressed == pressed && ++*calls == count)
                    s.Handler();
            };
        };
    };
    // After a press: the first paint of the section raised again.
    auto released = [header](TDestroyStage& s) {
        header(s)->OnDrawSection = [&s, pressedSeen = std::make_shared<bool>(false)](
                                       TObject*, auto*, const TRect&, bool pressed) {
            if (pressed)
                *pressedSeen = true;
            else if (*pressedSeen)
                s.Handler();
        };
    };
    auto tracked = [header](std::int32_t state) {
        return [header, state](TDestroyStage& s) {
            header(s)->OnSectionTrack = [&s, state](TObject*, auto*, std::int32_t, std::int32_t trackState) {
                if (trackState == state)
                    s.Handler();
            };
        };
    };
    auto hoverAndClick = [](TDestroyStage& s) { s.HoverAndClick(50, 25); };
    auto drag = [edgeX](TDestroyStage& s) {
        s.Press(edgeX, 25);
        s.Move(edgeX + 30, 25);
        s.Move(edgeX + 40, 25);
        s.Release(edgeX + 40, 25);
        s.HoverAndClick(50, 25);
    };
    return {
        { name + " OnDrawSection, an ordinary repaint then hover and click", build,
            [header](TDestroyStage& s) {
                header(s)->OnDrawSection = [&s](TObject*, auto*, const TRect&, bool) { s.Handler(); };
            },
            [](TDestroyStage& s) {
                s.Repaint();
                s.HoverAndClick(50, 25);
            } },
        { name + " OnDrawSection, the section pressed", build, drawn(true, 1), hoverAndClick },
        { name + " OnDrawSection, the section raised on release", build, released, hoverAndClick },
        // Move, press, release; then the double click's own press and release, and its
        // flash.
        { name + " OnDrawSection, a double click's flash", build, drawn(true, 3), hoverAndClick },
        // The general mouse handler leaves the header invalid, so the track line's
        // drawing on the canvas paints the sections first.
        { name + " OnDrawSection, painted for the drag's track line", build,
            [header](TDestroyStage& s) {
                header(s)->OnMouseDown = [&s](TObject*, TMouseButton, TShiftState, int, int) {
                    static_cast<THeader*>(s.Subject)->Invalidate();
                };
                header(s)->OnDrawSection = [&s](TObject*, auto*, const TRect&, bool) { s.Handler(); };
            },
            drag },
        { name + " OnSectionClick, a section clicked", build,
            [header](TDestroyStage& s) { header(s)->OnSectionClick = [&s](TObject*, auto*) { s.Handler(); }; },
            hoverAndClick },
        { name + " OnSectionClick, a double click's flash", build,
            [header](TDestroyStage& s) {
                header(s)->OnSectionClick = [&s, calls = std::make_shared<int>(0)](TObject*, auto*) {
                    if (++*calls == 2)
                        s.Handler();
                };
            },
            [](TDestroyStage& s) {
                s.DoubleClick(50, 25);
                s.HoverAndClick(50, 25);
            } },
        { name + " OnSectionTrack, a drag begun", build, tracked(hsDragBegun), drag },
        { name + " OnSectionTrack, a drag moving", build, tracked(hsDragMoving), drag },
        { name + " OnSectionTrack, a drag ended", build, tracked(hsNoDrag), drag },
        { name + " OnSectionResize, a drag ended", build,
            [header](TDestroyStage& s) { header(s)->OnSectionResize = [&s](TObject*, auto*) { s.Handler(); }; },
            drag },
    };
}
