// A form whose control's handler destroys the control or the form, for the destroy rows
// under a real display:
//   destroy_in_handler_window ROW control|form CAPTION
// ROW names the control and the event: a paint (the first one, when the window is
// mapped, or "cool-bar-hot", the one that shows a section hot under the pointer), a
// resize (the user sizes the window), or the focus (the user clicks into another field).
// The main form (titled CAPTION) holds the control and a bystander button; another form
// holds a button that ends the program. Once both are on the display and the focus is
// where the row needs it, it prints
//   ready SX SY BX BY OX OY FX FY
// with the screen points (top-left origin, as the display's tools count) of the control,
// the bystander, the other form's button and the other field. Then it reports, a line
// each: "handler" when the handler runs, "destroyed control" and "destroyed form" when
// they are destroyed (not when only taken out), "after <event>" for an event that comes
// to them after the delete, "bystander" for a click of the bystander and "end" for a
// click of the other form's button, after which it ends with 0.
#include "controls/CustomHeaderControl.h"
#include "controls/coolbar2.h"
#include "platform/core/Components.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/Memo.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/Tabs.h"
#include "platform/widgets/Toolkit.h"

#include "DestroyProbes.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

void Report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Reports its owner's end.
class TEndReport : public TComponent {
public:
    using TComponent::TComponent;
    ~TEndReport() override { Report(What); }
    std::string What;
};

void ReportEnd(TComponent* owner, const std::string& what) { Create<TEndReport>(owner)->What = what; }

// Every event of the control's common table reports itself should it come after the
// control was destroyed.
void Spy(TControl& control)
{
    TGuardPtr<TControl> guard(&control);
    BindCommonEvents(control, [guard](const char* event) {
        if (!guard)
            Report(std::string("after ") + event);
    });
}

// A point of a control (its own coordinates) on the screen, top-left origin.
std::string ScreenPoint(const TControl* control, int x, int y)
{
    if (!control)
        return "0 0";
    int left = x;
    int bottom = y;
    const TControl* c = control;
    for (; c->Parent(); c = c->Parent()) {
        left += c->Left();
        bottom += c->Bottom();
    }
    auto* form = dynamic_cast<const TForm*>(c);
    int border = form ? form->FrameBorderWidth() : 0;
    left += c->Left() + border;
    bottom += c->Bottom() + border;
    return std::to_string(left) + " " + std::to_string(Screen().Height() - 1 - bottom);
}

TButton* AddButton(TForm& form, const char* caption, int left, int bottom)
{
    TButton* button = Create<TButton>(&form);
    button->SetParent(&form);
    button->SetBounds(left, bottom, 80, 26);
    button->SetCaption(caption);
    return button;
}

} // namespace

int main(int argc, char** argv)
{
    ToolkitScope toolkit(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: destroy_in_handler_window ROW control|form CAPTION\n");
        return 2;
    }
    const std::string row = argv[1];
    const bool destroysForm = std::string(argv[2]) == "form";

    TForm* main = Create<TForm>(nullptr);
    main->SetBounds(100, 300, 308, 230);
    main->SetCaption(argv[3]);
    TGuardPtr<TForm> mainAlive(main);
    TButton* bystander = AddButton(*main, "Bystander", 220, 10);
    bystander->OnClick = [](TObject*) { Report("bystander"); };
    std::unique_ptr<TForm> other(Create<TForm>(nullptr));
    other->SetBounds(500, 300, 208, 130);
    other->SetCaption("Other");
    bool ended = false;
    AddButton(*other, "End", 10, 10)->OnClick = [&ended](TObject*) {
        Report("end");
        ended = true;
    };

    TControl* subject = nullptr;
    TEdit* second = nullptr;
    int subjectX = 40;
    int subjectY = 20;
    int handled = 0;
    auto handler = [&] {
        Report("handler");
        if (++handled > 1)
            return;
        if (destroysForm)
            delete main;
        else
            delete subject;
    };
    // Bound once the spies are set; the row's own event replaces its spy.
    std::function<void()> hook;
    bool paintedFirst = false;

    if (row == "control-paint") {
        auto* probe = Create<TPaintProbe>(main);
        probe->SetParent(main);
        probe->SetBounds(10, 100, 80, 40);
        probe->SetColor(clRed);
        subject = probe;
        hook = [probe, handler] { probe->OnPaint = handler; };
        paintedFirst = true;
    } else if (row == "list-paint") {
        auto* list = Create<TListBox>(main);
        list->SetParent(main);
        list->SetBounds(10, 40, 150, 100);
        list->SetStyle(lbOwnerDrawFixed);
        list->SetItemHeight(16);
        for (int i = 0; i < 6; ++i)
            list->Items().Add("row " + std::to_string(i));
        subject = list;
        subjectY = 75;
        hook = [list, handler] { list->OnDrawItem = [handler](TObject*, int, const TRect&, TOwnerDrawState) { handler(); }; };
        paintedFirst = true;
    } else if (row == "header-paint" || row == "custom-header-paint" || row == "cool-bar-paint" || row == "cool-bar-hot") {
        subjectX = 50;
        subjectY = 25;
        paintedFirst = row != "cool-bar-hot";
        if (row == "header-paint") {
            auto* header = AddOwnerDrawnHeader<THeaderControl>(*main);
            subject = header;
            hook = [header, handler] {
                header->OnDrawSection = [handler](TObject*, THeaderSection*, const TRect&, bool) { handler(); };
            };
        } else if (row == "custom-header-paint") {
            auto* header = AddOwnerDrawnHeader<TCustomHeaderControl>(*main);
            subject = header;
            hook = [header, handler] {
                header->OnDrawSection = [handler](TObject*, TCustomHeaderSection*, const TRect&, bool) { handler(); };
            };
        } else {
            auto* bar = AddOwnerDrawnHeader<TCoolBar2>(*main);
            subject = bar;
            bool hotOnly = row == "cool-bar-hot";
            hook = [bar, handler, hotOnly] {
                bar->OnDrawSection = [handler, hotOnly](TObject*, TCoolSection2*, TRect&, bool, bool hot, bool) {
                    if (hot || !hotOnly)
                        handler();
                };
            };
        }
    } else if (row == "form-resize") {
        subject = main;
        hook = [main, handler] { main->OnResize = [handler](TObject*) { handler(); }; };
    } else if (row == "aligned-resize" || row == "memo-resize" || row == "notebook-resize") {
        TControl* control = nullptr;
        if (row == "aligned-resize") {
            control = Create<TPaintProbe>(main);
        } else if (row == "memo-resize") {
            auto* memo = Create<TMemo>(main);
            memo->Lines().Add(std::string_view("A line long enough to wrap when the memo is narrow"));
            control = memo;
        } else {
            auto* notebook = Create<TTabbedNotebook>(main);
            notebook->Pages().Add(std::string_view("One"));
            notebook->Pages().Add(std::string_view("Two"));
            control = notebook;
        }
        control->SetParent(main);
        control->SetHeight(80);
        control->SetAlign(alTop);
        subject = control;
        hook = [control, handler] { control->OnResize = [handler](TObject*) { handler(); }; };
    } else if (row == "edit-exit" || row == "edit-enter") {
        auto* edit = Create<TEdit>(main);
        edit->SetParent(main);
        edit->SetBounds(10, 150, 120, 28);
        second = Create<TEdit>(main);
        second->SetParent(main);
        second->SetBounds(10, 60, 120, 28);
        subject = edit;
        subjectX = 20;
        subjectY = 14;
        if (row == "edit-exit") {
            main->SetActiveControl(edit);
            hook = [edit, handler] { edit->OnExit = [handler](TObject*) { handler(); }; };
        } else {
            main->SetActiveControl(second);
            hook = [edit, handler] { edit->OnEnter = [handler](TObject*) { handler(); }; };
        }
    } else {
        std::fprintf(stderr, "no such row: %s\n", row.c_str());
        return 2;
    }

    ReportEnd(main, "destroyed form");
    if (subject != main)
        ReportEnd(subject, "destroyed control");
    Spy(*main);
    if (subject != main)
        Spy(*subject);
    // The points are taken before anything is destroyed.
    const std::string points = ScreenPoint(subject, subjectX, subjectY) + " " + ScreenPoint(bystander, 40, 13) + " "
        + ScreenPoint(other->Controls(0), 40, 13) + " " + ScreenPoint(second, 20, 14);
    // The first paint comes with the window's first map: the handler is bound before.
    if (paintedFirst)
        hook();
    other->Show();
    main->Show();
    bool up = TestWaitUntil(
        [&] {
            if (!TestWindowExposed(*other))
                return false;
            if (paintedFirst)
                return handled > 0;
            TForm* form = mainAlive.Get();
            if (!form || !TestWindowExposed(*form))
                return false;
            if (row == "edit-exit")
                return subject->Focused();
            if (row == "edit-enter")
                return second->Focused();
            return true;
        },
        60000);
    if (!up) {
        Report("the windows never came up");
        return 1;
    }
    if (!paintedFirst)
        hook();
    Report("ready " + points);
    if (!TestWaitUntil([&] { return ended; }, 120000)) {
        Report("never ended");
        return 1;
    }
    if (TForm* form = mainAlive.Get())
        delete form;
    other.reset();
    TestProcessEvents();
    return 0;
}
