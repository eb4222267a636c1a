// The built program started as a user starts it, on a virtual X display: a picture of
// its window, a path typed and applied with the keyboard, the question answered, the
// profile checked, the window closed and the exit code read. Skipped where Xvfb or
// xdotool is missing.
#include "ChildProcess.h"
#include "TestSupport.h"
#include "support/ProfileAndListUnit.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

namespace {

bool HaveCommand(const std::string& name) { return RunChild("command -v " + name + " >/dev/null 2>&1").ExitCode == 0; }

fs::path ProgramPath() { return HelperDir().parent_path() / "brelvanite"; }

// Reads the child's lines until one equals Wanted; False when its output ends first, or
// the guard passes (the program writes no empty lines).
bool WaitForLine(TBackgroundChild& child, const std::string& wanted)
{
    for (std::string line = child.ReadLine(); !line.empty(); line = child.ReadLine())
        if (line == wanted)
            return true;
    return false;
}

// Waits until Done answers true, asking again each time a file in Dir is written or
// deleted (a write of the profile does both); False when the guard passes first.
bool WaitForFilesUntil(const fs::path& dir, const std::function<bool()>& done)
{
    int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, dir.c_str(), IN_MODIFY | IN_DELETE) < 0) {
        if (watch >= 0)
            ::close(watch);
        return false;
    }
    // Watched before the first look, so no change between the two goes unseen.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool answered = done();
    while (!answered) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd changed { watch, POLLIN, 0 };
        if (left.count() <= 0 || ::poll(&changed, 1, static_cast<int>(left.count())) <= 0)
            break;
        char events[4096];
        if (::read(watch, events, sizeof events) <= 0)
            break;
        answered = done();
    }
    ::close(watch);
    return answered;
}

class XvfbProgramTest : public ::testing::Test {
protected:
    ~XvfbProgramTest() override
    {
        // A test that failed half-way leaves the program running; the display server
        // ends cleanly on SIGTERM.
        FProgram.Kill();
        FServer.Kill(SIGTERM);
    }

    void SetUp() override
    {
        if (!HaveCommand("Xvfb") || !HaveCommand("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        if (!fs::exists(ProgramPath()))
            GTEST_SKIP() << "the program is not built at " << ProgramPath();
        // Xvfb picks a free display itself and writes its number once it is ready.
        std::string number = FServer.Start("exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null");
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
        return "DISPLAY=" + FDisplay + " QT_QPA_PLATFORM=xcb USER_INI=" + ShellQuote(Profile().string())
            + " LANG=QX_QY LSAN_OPTIONS=" + ShellQuote("suppressions=" + suppressions.string() + ":print_suppressions=0")
            + " ";
    }

    fs::path Profile() const { return FDir.Path() / "p.db"; }

    // Starts the program on the display and answers its first line, "first-paint" once
    // its window has painted.
    std::string StartProgram(const std::string& environment = {})
    {
        return FProgram.Start(
            Environment() + environment + "BRELVANITE_REPORT_FIRST_PAINT=1 exec " + ShellQuote(ProgramPath().string()));
    }

    // The program's end, waited for: True when it exited with 0.
    bool ProgramExitedWithZero()
    {
        int status = FProgram.Finish();
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // The guard is long because on a busy machine the program may take seconds to
    // answer; xdotool's own waits end as soon as their window is there.
    TChildResult Xdotool(const std::string& arguments) const
    {
        return RunChild("DISPLAY=" + FDisplay + " timeout 120 xdotool " + arguments + " 2>/dev/null");
    }

    TempDir FDir;
    TBackgroundChild FServer;
    TBackgroundChild FProgram;
    std::string FDisplay;
};

TEST_F(XvfbProgramTest, UserTypesAppliesAnswersAndCloses)
{
    fs::path shot = ArtifactDir() / "brelvanite-xvfb.png";
    fs::remove(shot);
    ASSERT_EQ(StartProgram("BRELVANITE_SCREENSHOT=" + ShellQuote(shot.string()) + " "), "first-paint");
    ASSERT_TRUE(WaitForLine(FProgram, "screenshot saved"));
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
    ScopedEnv profile("USER_INI", Profile().c_str());
    // The last of the fifteen keys tells that Apply has written them all.
    EXPECT_TRUE(WaitForFilesUntil(FDir.Path(),
        [] { return GetUserProfileString("WPURLDEFAULTSETTINGS", "DefaultIRCParameters", "<missing>") == ""; }));
    EXPECT_EQ(GetUserProfileString("WPURLDEFAULTSETTINGS", "DefaultBrowserExe", "<missing>"), typed);
    EXPECT_EQ(GetUserProfileString("WPURLDEFAULTSETTINGS", "DefaultIRCParameters", "<missing>"), "");

    // Saved, so Esc closes without a question and the program ends.
    ASSERT_EQ(Xdotool("windowfocus --sync " + window).ExitCode, 0);
    ASSERT_EQ(Xdotool("key Escape").ExitCode, 0);
    EXPECT_TRUE(ProgramExitedWithZero());
}

// Alt+F4 with no window manager on the display: the program's own frame takes it and
// asks the close question, which opens over the window; OK ends the program.
TEST_F(XvfbProgramTest, AltF4AsksTheCloseQuestionWithoutAWindowManager)
{
    ASSERT_EQ(StartProgram(), "first-paint");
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
    EXPECT_TRUE(ProgramExitedWithZero());
}

} // namespace
