// The paint, resize and focus rows of the destroy table once more on a virtual X
// display, with the display's own input: the window's first map paints it, the user
// sizes the window and clicks into another field. A helper program
// (tests/helpers/destroy_in_handler_window.cpp) builds the form of a row and reports
// what happens, a line each; the test waits on those lines and on its end, never on a
// fixed time. Skipped where Xvfb or xdotool is missing.
#include "ChildProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the user does to raise the event.
enum class TUserStep {
    // Nothing: the first paint comes as the window is mapped.
    None,
    // Sizes the window.
    Resize,
    // Clicks into the other field.
    ClickOtherField,
};

struct TDisplayRow {
    // The helper's row and whether its handler destroys the control or its form.
    const char* Row;
    const char* Destroys;
    TUserStep Step;
};

void PrintTo(const TDisplayRow& row, std::ostream* out) { *out << row.Row << " destroys " << row.Destroys; }

// The screen points the helper names once its windows are up.
struct TPoints {
    int SubjectX = 0, SubjectY = 0, BystanderX = 0, BystanderY = 0, EndX = 0, EndY = 0, FieldX = 0, FieldY = 0;
};

class DestroyInHandlerOnADisplay : public ::testing::TestWithParam<TDisplayRow> {
protected:
    static void SetUpTestSuite()
    {
        if (!HaveCommand("Xvfb") || !HaveCommand("xdotool"))
            return;
        // One display for all rows: Xvfb picks a free one and writes its number once it
        // accepts clients.
        Server = std::make_unique<TBackgroundChild>();
        std::string number = Server->Start("exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null");
        Display = number.empty() ? std::string() : ":" + number;
    }

    static void TearDownTestSuite() { Server.reset(); }

    void SetUp() override
    {
        SKIP_UNLESS_AVAILABLE(HaveCommand("Xvfb") && HaveCommand("xdotool"), "Xvfb or xdotool is not installed");
        ASSERT_FALSE(Display.empty()) << "Xvfb did not start";
    }

    TChildResult Xdotool(const std::string& arguments) const
    {
        return RunChild("DISPLAY=" + Display + " timeout 120 xdotool " + arguments + " 2>/dev/null");
    }

    // Moves the pointer there, waiting until it is, and clicks Count times. The pointer
    // must not be there already: the wait is then for a move that never comes.
    void ClickAt(int x, int y, int count = 1) const
    {
        ASSERT_EQ(Xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y)).ExitCode, 0);
        ASSERT_EQ(Xdotool("click --repeat " + std::to_string(count) + " 1").ExitCode, 0);
    }

    void ClickAgain(int count) const { ASSERT_EQ(Xdotool("click --repeat " + std::to_string(count) + " 1").ExitCode, 0); }

    // Reads the helper's lines into Lines up to and with Wanted (a line or the start of
    // one); False when the output ends first.
    bool ReadUntil(TBackgroundChild& helper, const std::string& wanted)
    {
        for (std::string line = helper.ReadLine(); !line.empty(); line = helper.ReadLine()) {
            Lines.push_back(line);
            if (line.rfind(wanted, 0) == 0)
                return true;
        }
        return false;
    }

    static std::unique_ptr<TBackgroundChild> Server;
    static std::string Display;
    std::vector<std::string> Lines;
};

std::unique_ptr<TBackgroundChild> DestroyInHandlerOnADisplay::Server;
std::string DestroyInHandlerOnADisplay::Display;

TEST_P(DestroyInHandlerOnADisplay, EndsOnLivingObjects)
{
    const TDisplayRow& row = GetParam();
    const bool destroysForm = std::string(row.Destroys) == "form";
    const std::string caption = std::string("Destroy ") + row.Row + " " + row.Destroys;
    TempDir dir;
    const fs::path errors = dir.Path() / "stderr";
    TBackgroundChild helper;
    ASSERT_TRUE(helper.Spawn("DISPLAY=" + Display + " QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 exec "
        + ShellCommand({ (HelperDir() / "destroy_in_handler_window").string(), row.Row, row.Destroys, caption })
        + " 2>" + ShellQuote(errors.string())));
    ASSERT_TRUE(ReadUntil(helper, "ready ")) << "the helper's windows never came up";
    TPoints at;
    ASSERT_EQ(std::sscanf(Lines.back().c_str(), "ready %d %d %d %d %d %d %d %d", &at.SubjectX, &at.SubjectY,
                  &at.BystanderX, &at.BystanderY, &at.EndX, &at.EndY, &at.FieldX, &at.FieldY),
        8)
        << Lines.back();

    switch (row.Step) {
    case TUserStep::None:
        break;
    case TUserStep::Resize: {
        TChildResult found = Xdotool("search --sync --name " + ShellQuote("^" + caption + "$"));
        ASSERT_EQ(found.ExitCode, 0) << "the window was not found";
        // Wider only, so that the places the helper named stay where they are.
        std::string window = found.Output.substr(0, found.Output.find('\n'));
        ASSERT_EQ(Xdotool("windowsize " + window + " 400 230").ExitCode, 0);
        break;
    }
    case TUserStep::ClickOtherField:
        ClickAt(at.FieldX, at.FieldY);
        break;
    }
    // Hover, click and double click over the control, or where it stood.
    ClickAt(at.SubjectX, at.SubjectY);
    ClickAgain(2);
    // The rest of the program still takes clicks; each click's line also says that what
    // came before it was handled.
    if (!destroysForm) {
        ClickAt(at.BystanderX, at.BystanderY);
        EXPECT_TRUE(ReadUntil(helper, "bystander")) << "the form's other button takes no click";
    }
    ClickAt(at.EndX, at.EndY);
    EXPECT_TRUE(ReadUntil(helper, "end")) << "the other window takes no click";
    std::string rest;
    EXPECT_EQ(helper.Finish(&rest), 0) << rest;

    EXPECT_EQ(std::count(Lines.begin(), Lines.end(), "handler"), 1) << "the handler runs once";
    const bool subjectIsForm = std::string(row.Row) == "form-resize";
    if (!subjectIsForm) {
        EXPECT_NE(std::find(Lines.begin(), Lines.end(), "destroyed control"), Lines.end())
            << "the control is destroyed once the event is over";
    }
    EXPECT_EQ(std::find(Lines.begin(), Lines.end(), "destroyed form") != Lines.end(), destroysForm)
        << "the form is destroyed exactly when the handler destroyed it";
    for (const std::string& line : Lines)
        EXPECT_NE(line.rfind("after ", 0), 0u) << "an event came to what was destroyed: " << line;
    std::ifstream in(errors);
    std::string reported((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(reported.find("ERROR: AddressSanitizer"), std::string::npos) << reported;
    EXPECT_EQ(reported.find("runtime error"), std::string::npos) << reported;
}

INSTANTIATE_TEST_SUITE_P(Rows, DestroyInHandlerOnADisplay,
    ::testing::Values(TDisplayRow { "control-paint", "control", TUserStep::None },
        TDisplayRow { "control-paint", "form", TUserStep::None },
        TDisplayRow { "list-paint", "control", TUserStep::None },
        TDisplayRow { "list-paint", "form", TUserStep::None },
        TDisplayRow { "header-paint", "control", TUserStep::None },
        TDisplayRow { "header-paint", "form", TUserStep::None },
        TDisplayRow { "custom-header-paint", "control", TUserStep::None },
        TDisplayRow { "custom-header-paint", "form", TUserStep::None },
        TDisplayRow { "cool-bar-paint", "control", TUserStep::None },
        TDisplayRow { "cool-bar-paint", "form", TUserStep::None },
        // The hover itself repaints the section hot, inside the bar's move handling.
        TDisplayRow { "cool-bar-hot", "control", TUserStep::None },
        TDisplayRow { "cool-bar-hot", "form", TUserStep::None },
        TDisplayRow { "form-resize", "form", TUserStep::Resize },
        TDisplayRow { "aligned-resize", "control", TUserStep::Resize },
        TDisplayRow { "aligned-resize", "form", TUserStep::Resize },
        TDisplayRow { "memo-resize", "control", TUserStep::Resize },
        TDisplayRow { "memo-resize", "form", TUserStep::Resize },
        TDisplayRow { "notebook-resize", "control", TUserStep::Resize },
        TDisplayRow { "notebook-resize", "form", TUserStep::Resize },
        TDisplayRow { "edit-exit", "control", TUserStep::ClickOtherField },
        TDisplayRow { "edit-exit", "form", TUserStep::ClickOtherField },
        TDisplayRow { "edit-enter", "control", TUserStep::None },
        TDisplayRow { "edit-enter", "form", TUserStep::None }),
    [](const auto& info) { return TestNameOf(std::string(info.param.Row) + " destroys " + info.param.Destroys); });

} // namespace
