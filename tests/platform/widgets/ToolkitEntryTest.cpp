// Where an exception from a handler goes when the program's own call fired the handler.
// What the window system reports (a change of text, selection, size, font, focus) is an
// event even when the program caused it: its handler's exception is reported once the
// call is over and never reaches the call. A handler that is the call's own work (a
// click the program makes, the question a close asks, a string list's change) is part
// of the call: its exception reaches the caller.
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/StdCtrls.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A shown form with an edit, a list, a button and a control that is not on it yet.
struct TCallStage {
    TCallStage()
    {
        Form.reset(Create<TForm>(nullptr));
        Form->SetBounds(100, 100, 300, 240);
        Edit = Place(Create<TEdit>(Form.get()), 10, 10, 120, 28);
        List = Place(Create<TListBox>(Form.get()), 10, 50, 120, 100);
        List->Items().Add("first");
        List->Items().Add("second");
        Button = Place(Create<TButton>(Form.get()), 150, 10, 80, 26);
        Loose = Create<TControl>(Form.get());
        Loose->SetBounds(150, 50, 40, 40);
        Form->Show();
        TestProcessEvents();
    }

    template <class T>
    T* Place(T* control, int left, int bottom, int width, int height)
    {
        control->SetParent(Form.get());
        control->SetBounds(left, bottom, width, height);
        return control;
    }

    std::unique_ptr<TForm> Form;
    TEdit* Edit = nullptr;
    TListBox* List = nullptr;
    TButton* Button = nullptr;
    TControl* Loose = nullptr;
};

struct TCallRow {
    const char* What;
    // Binds a handler that calls Fail.
    std::function<void(TCallStage&, const std::function<void()>& fail)> Bind;
    // The program's call.
    std::function<void(TCallStage&)> Call;
    // True: reported after the call; False: the call raises it.
    bool Reported;
};

void PrintTo(const TCallRow& row, std::ostream* out) { *out << row.What; }

TFont* BigFont() { return Screen().GetFontFromPointSize("DejaVu Sans", 20); }

const TCallRow CallRows[] = {
    { "SetText fires OnChange",
        [](TCallStage& s, const std::function<void()>& fail) { s.Edit->OnChange = [fail](TObject*) { fail(); }; },
        [](TCallStage& s) { s.Edit->SetText("typed by the program"); }, true },
    { "SetItemIndex fires OnItemFocus",
        [](TCallStage& s, const std::function<void()>& fail) {
            s.List->OnItemFocus = [fail](TObject*, int) { fail(); };
        },
        [](TCallStage& s) { s.List->SetItemIndex(1); }, true },
    { "SetBounds fires OnResize",
        [](TCallStage& s, const std::function<void()>& fail) { s.List->OnResize = [fail](TObject*) { fail(); }; },
        [](TCallStage& s) { s.List->SetBounds(10, 50, 140, 110); }, true },
    { "SetFont fires OnFontChange",
        [](TCallStage& s, const std::function<void()>& fail) { s.Edit->OnFontChange = [fail](TObject*) { fail(); }; },
        [](TCallStage& s) { s.Edit->SetFont(BigFont()); }, true },
    { "SetParent into another font fires OnFontChange",
        [](TCallStage& s, const std::function<void()>& fail) {
            s.Form->SetFont(BigFont());
            s.Loose->OnFontChange = [fail](TObject*) { fail(); };
        },
        [](TCallStage& s) { s.Loose->SetParent(s.Form.get()); }, true },
    { "SetFocus fires OnEnter",
        [](TCallStage& s, const std::function<void()>& fail) { s.List->OnEnter = [fail](TObject*) { fail(); }; },
        [](TCallStage& s) { s.List->SetFocus(); }, true },
    { "Click fires OnClick",
        [](TCallStage& s, const std::function<void()>& fail) { s.Button->OnClick = [fail](TObject*) { fail(); }; },
        [](TCallStage& s) { s.Button->Click(); }, false },
    { "Close asks OnCloseQuery",
        [](TCallStage& s, const std::function<void()>& fail) {
            s.Form->OnCloseQuery = [fail](TObject*, bool&) { fail(); };
        },
        [](TCallStage& s) { s.Form->Close(); }, false },
    { "a string list's Add fires its OnChange",
        [](TCallStage& s, const std::function<void()>& fail) {
            s.List->Items().OnChange = [fail](TStrings*) { fail(); };
        },
        [](TCallStage& s) { s.List->Items().Add("third"); }, false },
};

class ProgramCallTest : public ::testing::TestWithParam<TCallRow> { };

TEST_P(ProgramCallTest, AHandlersExceptionGoesWhereTheRuleSays)
{
    const TCallRow& row = GetParam();
    TCallStage s;
    std::vector<std::string> log;
    TTestReportLog reports(log);
    row.Bind(s, [&log] {
        log.push_back("handler");
        throw Exception("the handler failed");
    });
    try {
        row.Call(s);
        log.push_back("returned");
    } catch (const Exception& e) {
        log.push_back("raised: " + e.Message());
    }
    TestProcessEvents();
    std::vector<std::string> expected { "handler", "returned", "report: the handler failed" };
    if (!row.Reported)
        expected = { "handler", "raised: the handler failed" };
    EXPECT_EQ(log, expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgramCallTest, ::testing::ValuesIn(CallRows),
    [](const auto& info) { return TestNameOf(info.param.What); });

} // namespace
