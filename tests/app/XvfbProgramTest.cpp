// The built program started as a user starts it, on a virtual X display: a picture of
// its window, a path typed and applied with the keyboard, the question answered, the
// profile checked, the window closed and the exit code read. Skipped where Xvfb or
// xdotool is missing.
#include "ChildProcess.h"
#include "TestSupport.h"
#include "support/ProfileAndListUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

class XvfbProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveCommand("Xvfb") || !HaveCommand("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        if (!fs::exists(ProgramPath()))
            GTEST_SKIP() << "the program is not built at " << ProgramPath();
        // Xvfb picks a free display itself and writes its number once it is ready.
        ASSERT_TRUE(FServer.Start("exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null"));
        std::string number = FServer.ReadLine();
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        FDisplay = ":" + number;
    }

    // The environment of a program on the display, as a shell prefix. A sanitised
    // build checks the program for leaks too, apart from what the desktop's libraries
    // keep for the life of the process.
    std::string Environment() const
    {
        fs::path suppressions = FDir.Write("lsan.supp",
            "leak:libfontconfig\nleak:libQt6Gui\nleak:libQt6Core\nleak:libQt6Widgets\nleak:libQt6XcbQpa\n"
            "leak:libglib\nleak:libdbus\nleak:libxcb\nleak:libX11\n");
        return "DISPLAY=" + FDisplay + " QT_QPA_PLATFORM=xcb USER_INI=" + ShellQuote((FDir.Path() / "p.db").string())
            + " LANG=QX_QY LSAN_OPTIONS=" + ShellQuote("suppressions=" + suppressions.string() + ":print_suppressions=0")
            + " ";
    }

    TChildResult Xdotool(const std::string& arguments) const
    {
        return RunChild("DISPLAY=" + FDisplay + " timeout 20 xdotool " + arguments + " 2>/dev/null");
    }

    // Median of the time from the start of a program to its first paint, in milliseconds.
    double MedianFirstPaint(const std::string& command, int runs)
    {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            TLineChild child;
            auto start = std::chrono::steady_clock::now();
            if (!child.Start(Environment() + "BRELVANITE_REPORT_FIRST_PAINT=1 exec timeout 60 " + command)
                || !child.WaitFor("first-paint"))
                return -1;
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            child.Stop();
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

    TempDir FDir;
    TLineChild FServer;
    std::string FDisplay;
};

TEST_F(XvfbProgramTest, UserTypesAppliesAnswersAndCloses)
{
    fs::path shot = ArtifactDir() / "brelvanite-xvfb.png";
    fs::remove(shot);
    TLineChild program;
    ASSERT_TRUE(program.Start(Environment() + "BRELVANITE_REPORT_FIRST_PAINT=1 BRELVANITE_SCREENSHOT="
        + ShellQuote(shot.string()) + " timeout 120 " + ShellQuote(ProgramPath().string()) + " ; echo exit $?"));
    ASSERT_TRUE(program.WaitFor("first-paint"));
    ASSERT_TRUE(program.WaitFor("screenshot saved"));
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_GT(fs::file_size(shot), 1000u);
    std::cout << "screenshot: " << shot.string() << std::endl;

    TChildResult found = Xdotool("search --sync --name '^Brelvanar$'");
    ASSERT_EQ(found.ExitCode, 0);
    std::string window = found.Output.substr(0, found.Output.find('\n'));
    EXPECT_EQ(Xdotool("getwindowgeometry " + window).Output.find("Position: 312,213") != std::string::npos, true)
        << "centred on the 1024 x 768 screen";

    // Alt+P goes to the path edit through its label's mnemonic; Alt+A presses Apply.
    const std::string typed = "/nonexistent/brelvanite-test/prog";
    ASSERT_EQ(Xdotool("windowfocus --sync " + window).ExitCode, 0);
    ASSERT_EQ(Xdotool("key --clearmodifiers alt+p").ExitCode, 0);
    ASSERT_EQ(Xdotool("type --delay 10 " + ShellQuote(typed)).ExitCode, 0);
    ASSERT_EQ(Xdotool("key --clearmodifiers alt+a").ExitCode, 0);
    // The question carries the kind's name as its title; Enter answers OK.
    ASSERT_EQ(Xdotool("search --sync --name '^Web Browser$'").ExitCode, 0);
    ASSERT_EQ(Xdotool("key Return").ExitCode, 0);
    ScopedEnv profile("USER_INI", (FDir.Path() / "p.db").c_str());
    // The last of the fifteen keys tells that Apply has written them all.
    for (int i = 0; i < 100 && GetUserProfileString("WPURLDEFAULTSETTINGS", "DefaultIRCParameters", "<missing>") != "";
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(GetUserProfileString("WPURLDEFAULTSETTINGS", "DefaultBrowserExe", "<missing>"), typed);
    EXPECT_EQ(GetUserProfileString("WPURLDEFAULTSETTINGS", "DefaultIRCParameters", "<missing>"), "");

    // Saved, so Esc closes without a question and the program ends.
    ASSERT_EQ(Xdotool("windowfocus --sync " + window).ExitCode, 0);
    ASSERT_EQ(Xdotool("key Escape").ExitCode, 0);
    std::string rest = program.Finish();
    EXPECT_NE(rest.find("exit 0"), std::string::npos) << rest;
}

// Alt+F4 with no window manager on the display: the program's own frame takes it and
// asks the close question, which opens over the window; OK ends the program.
TEST_F(XvfbProgramTest, AltF4AsksTheCloseQuestionWithoutAWindowManager)
{
    TLineChild program;
    ASSERT_TRUE(program.Start(Environment() + "BRELVANITE_REPORT_FIRST_PAINT=1 timeout 120 "
        + ShellQuote(ProgramPath().string()) + " ; echo exit $?"));
    ASSERT_TRUE(program.WaitFor("first-paint"));
    TChildResult found = Xdotool("search --sync --name '^Brelvanar$'");
    ASSERT_EQ(found.ExitCode, 0);
    std::string window = found.Output.substr(0, found.Output.find('\n'));
    // Moved off the screen's centre, so that a question centred on the screen shows.
    ASSERT_EQ(Xdotool("windowmove --sync " + window + " 40 60").ExitCode, 0);
    ASSERT_EQ(Xdotool("windowfocus --sync " + window).ExitCode, 0);
    ASSERT_EQ(Xdotool("key --clearmodifiers alt+p").ExitCode, 0);
    ASSERT_EQ(Xdotool("type --delay 10 x").ExitCode, 0);
    ASSERT_EQ(Xdotool("key --clearmodifiers alt+F4").ExitCode, 0);

    TChildResult question = Xdotool("search --sync --name '^Discard changes\\?$'");
    ASSERT_EQ(question.ExitCode, 0) << "no close question";
    std::string dialog = question.Output.substr(0, question.Output.find('\n'));
    // Centred over the main window (400 x 342 at 40, 60): its centre is at 240, 231.
    std::string geometry = Xdotool("getwindowgeometry " + dialog).Output;
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(geometry.c_str() + geometry.find("Position:"), "Position: %d,%d", &x, &y), 2) << geometry;
    ASSERT_EQ(std::sscanf(geometry.c_str() + geometry.find("Geometry:"), "Geometry: %dx%d", &width, &height), 2)
        << geometry;
    EXPECT_NEAR(x + width / 2, 240, 1) << geometry;
    EXPECT_NEAR(y + height / 2, 231, 1) << geometry;

    ASSERT_EQ(Xdotool("key Return").ExitCode, 0);
    std::string rest = program.Finish();
    EXPECT_NE(rest.find("exit 0"), std::string::npos) << rest;
}

// Two instances on one profile, each driven by keys: B saves a Web Browser path, then A,
// open since before, changes only the Email parameters and applies. B's path survives,
// and every key exists afterwards.
TEST_F(XvfbProgramTest, TwoInstancesOnOneProfileKeepEachOthersValues)
{
    auto start = [this](TLineChild& program) {
        return program.Start(Environment() + "BRELVANITE_REPORT_FIRST_PAINT=1 timeout 120 "
                   + ShellQuote(ProgramPath().string()) + " ; echo exit $?")
            && program.WaitFor("first-paint");
    };
    auto windows = [this] {
        std::vector<std::string> ids;
        std::string found = Xdotool("search --sync --name '^Brelvanar$'").Output;
        for (std::size_t at = 0, end; (end = found.find('\n', at)) != std::string::npos; at = end + 1)
            ids.push_back(found.substr(at, end - at));
        return ids;
    };
    TLineChild a;
    ASSERT_TRUE(start(a));
    const std::vector<std::string> before = windows();
    ASSERT_FALSE(before.empty());
    const std::string windowA = before.front();
    TLineChild b;
    ASSERT_TRUE(start(b));
    std::string windowB;
    for (const std::string& id : windows())
        if (std::find(before.begin(), before.end(), id) == before.end())
            windowB = id;
    ASSERT_FALSE(windowB.empty()) << "the second window was not found";

    // B: the browser's path, then Tab to Apply and Space (the path exists, so nothing is
    // asked), and Esc closes. Space presses the button as its key comes up, before Esc;
    // Apply's mnemonic would press it on a timer, which Esc could overtake.
    ASSERT_EQ(Xdotool("windowfocus --sync " + windowB).ExitCode, 0);
    ASSERT_EQ(Xdotool("key --clearmodifiers alt+p").ExitCode, 0);
    ASSERT_EQ(Xdotool("type --delay 10 /bin/sh").ExitCode, 0);
    ASSERT_EQ(Xdotool("key Tab Tab Tab Tab Tab space Escape").ExitCode, 0);
    std::string rest = b.Finish();
    EXPECT_NE(rest.find("exit 0"), std::string::npos) << rest;

    // A: the Email row, its parameters, Tab to Apply and Space, Esc closes.
    ASSERT_EQ(Xdotool("windowfocus --sync " + windowA).ExitCode, 0);
    ASSERT_EQ(Xdotool("key Down").ExitCode, 0);
    ASSERT_EQ(Xdotool("key --clearmodifiers alt+t").ExitCode, 0);
    ASSERT_EQ(Xdotool("type --delay 10 -- -n").ExitCode, 0);
    ASSERT_EQ(Xdotool("key Tab space Escape").ExitCode, 0);
    rest = a.Finish();
    EXPECT_NE(rest.find("exit 0"), std::string::npos) << rest;

    ScopedEnv profile("USER_INI", (FDir.Path() / "p.db").c_str());
    const char* const keys[] = { "DefaultBrowserExe", "DefaultWorkingDir", "DefaultParameters", "DefaultMailExe",
        "DefaultMailWorkingDir", "DefaultMailParameters", "DefaultNewsExe", "DefaultNewsWorkingDir",
        "DefaultNewsParameters", "DefaultFTPExe", "DefaultFTPWorkingDir", "DefaultFTPParameters", "DefaultIRCExe",
        "DefaultIRCWorkingDir", "DefaultIRCParameters" };
    std::vector<TProfileValue> values;
    for (const char* key : keys)
        values.push_back({ key, TProfileValueState::Unreadable, {} });
    ASSERT_EQ(GetUserProfileValues("WPURLDEFAULTSETTINGS", values), 0u);
    std::string stored;
    for (const TProfileValue& value : values)
        stored += std::string(value.Key) + "=" + (value.State == TProfileValueState::Stored ? value.Bytes : "<missing>")
            + "\n";
    EXPECT_EQ(stored,
        "DefaultBrowserExe=/bin/sh\nDefaultWorkingDir=\nDefaultParameters=\nDefaultMailExe=\nDefaultMailWorkingDir=\n"
        "DefaultMailParameters=-n\nDefaultNewsExe=\nDefaultNewsWorkingDir=\nDefaultNewsParameters=\nDefaultFTPExe=\n"
        "DefaultFTPWorkingDir=\nDefaultFTPParameters=\nDefaultIRCExe=\nDefaultIRCWorkingDir=\nDefaultIRCParameters=\n");
}

TEST_F(XvfbProgramTest, StartUpToFirstPaintAgainstABareWindow)
{
    const int runs = 7;
    double program = MedianFirstPaint(ShellQuote(ProgramPath().string()), runs);
    double bare = MedianFirstPaint(ShellQuote((HelperDir() / "bare_qt_window").string()), runs);
    ASSERT_GT(program, 0) << "the program never painted";
    ASSERT_GT(bare, 0) << "the bare window never painted";
    RecordProperty("program_first_paint_ms", std::to_string(program));
    RecordProperty("bare_window_first_paint_ms", std::to_string(bare));
    std::cout << "first paint, median of " << runs << ": program " << program << " ms, bare window " << bare << " ms"
              << std::endl;
}

} // namespace
