// The built program started as a user starts it, on a virtual X display: a picture of
// its window, a path typed and applied with the keyboard, the question answered, the
// profile checked, the window closed and the exit code read. Skipped where Xvfb or
// xdotool is missing.
#include "ChildProcess.h"
#include "TestSupport.h"
#include "platform/testing/TestHooks.h"
#include "support/ProfileAndListUnit.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The guard on every wait for the display: on a busy machine the program may take
// seconds to answer, and each wait ends as soon as what it waits for is there.
constexpr std::chrono::seconds Guard { 120 };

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
    const auto deadline = std::chrono::steady_clock::now() + Guard;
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

// The first line of what a command printed, without its end: the first window xdotool
// names.
std::string FirstLine(const std::string& output) { return output.substr(0, output.find('\n')); }

// The toolkit's own palette on a bare display, with no desktop theme to change it: the
// highlight colour, which fills the active title bar and the selected row, its inverse,
// which the focus frame's dots leave on it, and the entry-field colour of the list.
constexpr TColor Highlight = 0x308CC6;
constexpr TColor InvertedHighlight = 0xCF7339;
constexpr TColor EntryField = 0xFFFFFF;

// Whether every pixel of the row Y from Left to Right has that colour.
bool RowIs(const TTestImage& picture, int y, int left, int right, TColor colour)
{
    for (int x = left; x <= right; ++x)
        if (picture.Pixel(x, y) != colour)
            return false;
    return true;
}

// Where a dotted line from (X, Y) on, Count pixels in the direction (DX, DY), is not
// dotted: each of its pixels is the highlight or its inverse, and differs from the next.
// Empty when it is dotted throughout, else the first point that is not.
std::string NotDottedAt(const TTestImage& picture, int x, int y, int dx, int dy, int count)
{
    for (int i = 0; i < count; ++i, x += dx, y += dy) {
        TColor here = picture.Pixel(x, y);
        if ((here != Highlight && here != InvertedHighlight) || here == picture.Pixel(x + dx, y + dy))
            return std::to_string(x) + "," + std::to_string(y);
    }
    return {};
}

// The first screenshot of the main window, checked as a user sees it, with figures from
// the screen and the form's definition rather than from the program: coordinates are the
// screen's, origin bottom-left. The 400 x 342 window is centred on the 1024 x 768 screen,
// so its frame spans 312..711 and 213..554; inside a 4-pixel border the title bar takes
// the top 22 rows, 529..550, and the client area starts at 316, 217. The list stands at
// Left 5, Bottom 195 of the client area, 381 x 106: 321..701 and 412..517, with rows 16
// pixels high. Its Path column (x 420..699) holds no text, so only the row's colours and
// the focus frame show there.
void ExpectMainWindowAsAUserSeesIt(const TTestImage& picture)
{
    ASSERT_EQ(picture.Width(), 1024);
    ASSERT_EQ(picture.Height(), 768);

    // The window has the focus, so its title bar is the active one, across all 22 rows,
    // away from the caption and the buttons; the caption shows in white over it.
    for (int x : { 400, 650 })
        for (int y = 529; y <= 550; ++y)
            ASSERT_EQ(picture.Pixel(x, y), Highlight) << "title bar at " << x << "," << y;
    EXPECT_NE(picture.Pixel(400, 551), Highlight) << "the border above the title bar";
    EXPECT_NE(picture.Pixel(400, 528), Highlight) << "the client area under the title bar";
    int captionInk = 0;
    for (int x = 420; x <= 600; ++x)
        for (int y = 529; y <= 550; ++y)
            captionInk += picture.Pixel(x, y) == 0xFFFFFF;
    EXPECT_GT(captionInk, 0) << "no caption on the title bar";

    // The first row is selected: going down the list from its top, past the header, the
    // first rows of the Path column that are all highlight are the first row's.
    const int left = 420, right = 699;
    int top = 517;
    while (top >= 412 && !RowIs(picture, top, left, right, Highlight))
        --top;
    ASSERT_GE(top, 412) << "no selected row in the list";
    int edge = top;
    while (edge >= 412 && RowIs(picture, edge, left, right, Highlight))
        --edge;
    EXPECT_GE(edge, top - 16) << "the selection is higher than a row";

    // The list has the focus, so the focused row's lower edge is dotted, every other
    // pixel inverted, and so is its right edge up to the top of the band.
    EXPECT_EQ(NotDottedAt(picture, left, edge, 1, 0, right - left + 1), "") << "the lower edge, screen row " << edge;
    EXPECT_EQ(NotDottedAt(picture, 701, edge, 0, 1, top - edge), "") << "the right edge";

    // The second row, right under it, is neither selected nor framed.
    for (int y = edge - 1; y >= edge - 16; --y)
        ASSERT_TRUE(RowIs(picture, y, left, 701, EntryField)) << "second row, screen row " << y;
}

// Where two pictures of the screen differ: empty when they are alike, else the count of
// pixels that differ and the first of them.
std::string PictureDifference(const TTestImage& picture, const TTestImage& reference)
{
    if (picture.Width() != reference.Width() || picture.Height() != reference.Height())
        return "a picture of " + std::to_string(picture.Width()) + " x " + std::to_string(picture.Height());
    int count = 0;
    std::string first;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (picture.Pixel(x, y) != reference.Pixel(x, y) && count++ == 0)
                first = std::to_string(x) + "," + std::to_string(y);
    return count == 0 ? std::string() : std::to_string(count) + " pixels, the first at " + first;
}

class XvfbProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_AVAILABLE(HaveCommand("Xvfb") && HaveCommand("xdotool"), "Xvfb or xdotool is not installed");
        SKIP_UNLESS_AVAILABLE(fs::exists(ProgramPath()), "the program is not built at " << ProgramPath());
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

    // Starts Program on the display (after Environment, with whatever Prefix sets, and
    // the shell words Arguments after its name) and waits for its first paint; False
    // when it ended or the guard passed first.
    bool StartProgram(TBackgroundChild& program, const std::string& prefix = {}, const std::string& arguments = {})
    {
        return program.Spawn(Environment() + prefix + "BRELVANITE_REPORT_FIRST_PAINT=1 exec "
                   + ShellQuote(ProgramPath().string()) + (arguments.empty() ? "" : " " + arguments))
            && program.WaitFor("first-paint");
    }

    // The first of the program's main windows on the display, once there is one; empty
    // when none came before the guard passed.
    std::string MainWindow() const
    {
        TChildResult found = Xdotool("search --sync --name '^Brelvanar$'");
        return found.ExitCode == 0 ? FirstLine(found.Output) : std::string();
    }

    // Starts FProgram as StartProgram does and answers its window once it has painted.
    // The pointer is put in a corner, off every window the program opens, so that keys
    // reach only the window that has the input focus: with the focus on the screen's
    // root they would reach the window under the pointer.
    std::string StartProgramWindow(const std::string& prefix = {})
    {
        if (!StartProgram(FProgram, prefix))
            return {};
        std::string window = MainWindow();
        if (window.empty() || Xdotool("mousemove --sync 0 0").ExitCode != 0)
            return {};
        return window;
    }

    // Stores an empty Web Browser path, then makes the profile refuse every later write
    // of it, so that Apply ends in the "Critical Error" box.
    void RefuseBrowserPathWrites() const
    {
        const std::string tool = (HelperDir() / "profile_tool").string();
        ASSERT_EQ(RunChild("USER_INI=" + ShellQuote(Profile().string()) + " "
                      + ShellCommand({ tool, "write", "WPURLDEFAULTSETTINGS", "DefaultBrowserExe", "" }))
                      .Output,
            "ok\n");
        ASSERT_EQ(RunChild(ShellCommand({ tool, "failon", Profile().string(), "DefaultBrowserExe" })).ExitCode, 0);
    }

    // The window that has the X input focus; empty when it is the root or none.
    std::string InputFocus() const
    {
        TChildResult focus = Xdotool("getwindowfocus");
        return focus.ExitCode == 0 ? FirstLine(focus.Output) : std::string();
    }

    // Waits until the window has the input focus, asking the display again and again;
    // False when the guard passes first.
    bool WaitForInputFocus(const std::string& window) const
    {
        const auto deadline = std::chrono::steady_clock::now() + Guard;
        while (InputFocus() != window)
            if (std::chrono::steady_clock::now() > deadline)
                return false;
        return true;
    }

    // Waits for a window of that title which is none of Seen and has the input focus,
    // adds it to Seen and answers it; empty when the guard passes first.
    std::string WaitForNewFocusedWindow(const std::string& title, std::vector<std::string>& seen) const
    {
        const auto deadline = std::chrono::steady_clock::now() + Guard;
        while (std::chrono::steady_clock::now() < deadline) {
            std::string focus = InputFocus();
            if (focus.empty() || std::find(seen.begin(), seen.end(), focus) != seen.end())
                continue;
            if (Xdotool("getwindowname " + focus).Output == title + "\n") {
                seen.push_back(focus);
                return focus;
            }
        }
        return {};
    }

    // The guard is long because on a busy machine the program may take seconds to
    // answer; xdotool's own waits end as soon as their window is there.
    TChildResult Xdotool(const std::string& arguments) const
    {
        return RunChild("DISPLAY=" + FDisplay + " timeout 120 xdotool " + arguments + " 2>/dev/null");
    }

    // A property of the window, as the display holds it (xprop's text).
    std::string Property(const std::string& window, const std::string& name) const
    {
        return RunChild("DISPLAY=" + FDisplay + " timeout 120 xprop -id " + window + " " + name + " 2>/dev/null")
            .Output;
    }

    // The window's size as the display server has it ("400x342"), whatever the program
    // believes; empty when the window is gone.
    std::string SizeOnScreen(const std::string& window) const
    {
        std::string geometry = Xdotool("getwindowgeometry " + window).Output;
        std::size_t at = geometry.find("Geometry: ");
        return at == std::string::npos ? std::string() : FirstLine(geometry.substr(at + 10));
    }

    // Waits until the display server has the window at that size, asking it again and
    // again; False when the guard passes first.
    bool WaitForSizeOnScreen(const std::string& window, const std::string& size) const
    {
        const auto deadline = std::chrono::steady_clock::now() + Guard;
        while (SizeOnScreen(window) != size)
            if (std::chrono::steady_clock::now() > deadline)
                return false;
        return true;
    }

    // A picture of the whole screen, taken from outside the program, saved under Name in
    // the artifacts.
    TTestImage ScreenPicture(const std::string& name) const
    {
        fs::path shot = ArtifactDir() / name;
        fs::remove(shot);
        TChildResult taken = RunChild("DISPLAY=" + FDisplay + " QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "
            + ShellQuote((HelperDir() / "screen_picture").string()) + " " + ShellQuote(shot.string()));
        std::cout << "screenshot: " << shot.string() << std::endl;
        return taken.Output == "saved\n" ? LoadTestImage(shot.string()) : TTestImage();
    }

    // A picture of the whole screen once what the program draws has settled: pictures
    // are taken until two in a row are alike. Empty when none settled before the guard.
    TTestImage SettledScreenPicture(const std::string& name) const
    {
        const auto deadline = std::chrono::steady_clock::now() + Guard;
        TTestImage last = ScreenPicture(name);
        while (std::chrono::steady_clock::now() < deadline) {
            TTestImage next = ScreenPicture(name);
            if (next.Width() > 0 && PictureDifference(next, last).empty())
                return next;
            last = std::move(next);
        }
        return TTestImage();
    }

    TempDir FDir;
    TBackgroundChild FServer;
    TBackgroundChild FProgram;
    std::string FDisplay;
};

TEST_F(XvfbProgramTest, UserTypesAppliesAnswersAndCloses)
{
    ASSERT_TRUE(StartProgram(FProgram));
    ExpectMainWindowAsAUserSeesIt(SettledScreenPicture("brelvanite-xvfb.png"));

    const std::string window = MainWindow();
    ASSERT_FALSE(window.empty());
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
    EXPECT_EQ(FProgram.Finish(), 0);
}

// Alt+F4 with no window manager on the display: the program's own frame takes it and
// asks the close question, which opens over the window; OK ends the program.
TEST_F(XvfbProgramTest, AltF4AsksTheCloseQuestionWithoutAWindowManager)
{
    ASSERT_TRUE(StartProgram(FProgram));
    const std::string window = MainWindow();
    ASSERT_FALSE(window.empty());
    // Moved off the screen's centre, so that a question centred on the screen shows.
    ASSERT_EQ(Xdotool("windowmove --sync " + window + " 40 60").ExitCode, 0);
    ASSERT_EQ(Xdotool("windowfocus --sync " + window).ExitCode, 0);
    ASSERT_EQ(Xdotool("key --clearmodifiers alt+p").ExitCode, 0);
    ASSERT_EQ(Xdotool("type --delay 10 x").ExitCode, 0);
    ASSERT_EQ(Xdotool("key --clearmodifiers alt+F4").ExitCode, 0);

    TChildResult question = Xdotool("search --sync --name '^Discard changes\\?$'");
    ASSERT_EQ(question.ExitCode, 0) << "no close question";
    std::string dialog = FirstLine(question.Output);
    // Centred over the main window (400 x 342 at 40, 60): its centre is at 240, 231.
    std::string geometry = Xdotool("getwindowgeometry " + dialog).Output;
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(geometry.c_str() + geometry.find("Position:"), "Position: %d,%d", &x, &y), 2) << geometry;
    ASSERT_EQ(std::sscanf(geometry.c_str() + geometry.find("Geometry:"), "Geometry: %dx%d", &width, &height), 2)
        << geometry;
    EXPECT_NEAR(x + width / 2, 240, 1) << geometry;
    EXPECT_NEAR(y + height / 2, 231, 1) << geometry;

    ASSERT_EQ(Xdotool("key Return").ExitCode, 0);
    EXPECT_EQ(FProgram.Finish(), 0);
}

// Two instances on one profile, each driven by keys: B saves a Web Browser path, then A,
// open since before, changes only the Email parameters and applies. B's path survives,
// and every key exists afterwards.
TEST_F(XvfbProgramTest, TwoInstancesOnOneProfileKeepEachOthersValues)
{
    auto windows = [this] {
        std::vector<std::string> ids;
        std::string found = Xdotool("search --sync --name '^Brelvanar$'").Output;
        for (std::size_t at = 0, end; (end = found.find('\n', at)) != std::string::npos; at = end + 1)
            ids.push_back(found.substr(at, end - at));
        return ids;
    };
    TBackgroundChild& a = FProgram;
    ASSERT_TRUE(StartProgram(a));
    const std::vector<std::string> before = windows();
    ASSERT_FALSE(before.empty());
    const std::string windowA = before.front();
    TBackgroundChild b;
    ASSERT_TRUE(StartProgram(b));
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
    EXPECT_EQ(b.Finish(), 0);

    // A: the Email row, its parameters, Tab to Apply and Space, Esc closes.
    ASSERT_EQ(Xdotool("windowfocus --sync " + windowA).ExitCode, 0);
    ASSERT_EQ(Xdotool("key Down").ExitCode, 0);
    ASSERT_EQ(Xdotool("key --clearmodifiers alt+t").ExitCode, 0);
    ASSERT_EQ(Xdotool("type --delay 10 -- -n").ExitCode, 0);
    ASSERT_EQ(Xdotool("key Tab space Escape").ExitCode, 0);
    EXPECT_EQ(a.Finish(), 0);

    ScopedEnv profile("USER_INI", Profile().c_str());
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

// What the user does to open a modal window over the main window and close it again: keys
// ("key:" with xdotool's names, "type:" for text) and the windows that must come up
// with the input focus ("window:" and the title), in order.
struct TModalRoundRow {
    const char* What;
    std::vector<std::string> Steps;
    // The profile refuses every write of the Web Browser's path.
    bool RefuseWrites = false;
};

void PrintTo(const TModalRoundRow& row, std::ostream* out) { *out << row.What; }

class XvfbModalRound : public XvfbProgramTest, public ::testing::WithParamInterface<TModalRoundRow> { };

// Every row leaves the window changed; afterwards the window that opened the modal one
// must be active again with its focused control taking the keys, with no window manager
// to hand the focus back.
TEST_P(XvfbModalRound, TheOpenerGetsTheKeyboardBack)
{
    const TModalRoundRow& row = GetParam();
    if (row.RefuseWrites) {
        ASSERT_NO_FATAL_FAILURE(RefuseBrowserPathWrites());
    }
    std::string window = StartProgramWindow();
    ASSERT_FALSE(window.empty()) << "the program did not come up";
    ASSERT_TRUE(WaitForInputFocus(window)) << "the main window never had the input focus";
    std::vector<std::string> seen { window };
    for (const std::string& step : row.Steps) {
        std::size_t colon = step.find(':');
        std::string kind = step.substr(0, colon);
        std::string argument = step.substr(colon + 1);
        if (kind == "key")
            ASSERT_EQ(Xdotool("key --clearmodifiers " + argument).ExitCode, 0) << step;
        else if (kind == "type")
            ASSERT_EQ(Xdotool("type --delay 10 " + ShellQuote(argument)).ExitCode, 0) << step;
        else
            ASSERT_FALSE(WaitForNewFocusedWindow(argument, seen).empty()) << "no focused window " << argument;
    }
    ASSERT_TRUE(WaitForInputFocus(window)) << "the input focus is on " << InputFocus() << ", not on the main window";
    // A mnemonic and Esc act on the main window again: Alt+B opens the file dialog, and
    // Esc on the changed window asks the close question, which OK answers.
    ASSERT_EQ(Xdotool("key --clearmodifiers alt+b").ExitCode, 0);
    ASSERT_FALSE(WaitForNewFocusedWindow("Select program", seen).empty()) << "Alt+B did not reach the main window";
    ASSERT_EQ(Xdotool("key Escape").ExitCode, 0);
    ASSERT_TRUE(WaitForInputFocus(window));
    ASSERT_EQ(Xdotool("key Escape").ExitCode, 0);
    ASSERT_FALSE(WaitForNewFocusedWindow("Discard changes?", seen).empty()) << "Esc did not reach the main window";
    ASSERT_EQ(Xdotool("key Return").ExitCode, 0);
    EXPECT_EQ(FProgram.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, XvfbModalRound,
    ::testing::Values(
        TModalRoundRow { "two questions, OK with Return, Cancel with Escape",
            { "key:alt+p", "type:/nonexistent/prog", "key:alt+d", "type:/nonexistent/dir", "key:alt+a",
                "window:Web Browser", "key:Return", "window:Web Browser", "key:Escape" } },
        TModalRoundRow { "the close question cancelled",
            { "key:alt+p", "type:x", "key:Escape", "window:Discard changes?", "key:Escape" } },
        TModalRoundRow { "the file dialog cancelled",
            { "key:alt+p", "type:x", "key:alt+b", "window:Select program", "key:Escape" } },
        // The name typed in quotes, as the dialog takes a list of names: a bare name
        // would bring up the field's completion list, which takes the first Return.
        TModalRoundRow { "a file picked in the file dialog",
            { "key:alt+p", "type:/bin/x", "key:alt+b", "window:Select program", "type:\"sh\"", "key:Return" } },
        TModalRoundRow { "the directory dialog cancelled",
            { "key:alt+p", "type:x", "key:alt+o", "window:Select directory", "key:Escape" } },
        TModalRoundRow { "the Critical Error box answered No",
            { "key:alt+p", "type:/bin/sh", "key:alt+a", "window:Critical Error", "key:Escape" }, true }),
    [](const ::testing::TestParamInfo<TModalRoundRow>& info) { return TestNameOf(info.param.What); });

// "End the program?" answered Yes: the program ends because of the error, and says so
// with its exit code.
TEST_F(XvfbProgramTest, EndingTheProgramAfterAnErrorExitsNonZero)
{
    ASSERT_NO_FATAL_FAILURE(RefuseBrowserPathWrites());
    std::string window = StartProgramWindow();
    ASSERT_FALSE(window.empty()) << "the program did not come up";
    ASSERT_TRUE(WaitForInputFocus(window));
    ASSERT_EQ(Xdotool("key --clearmodifiers alt+p").ExitCode, 0);
    ASSERT_EQ(Xdotool("type --delay 10 /bin/sh").ExitCode, 0);
    ASSERT_EQ(Xdotool("key --clearmodifiers alt+a").ExitCode, 0);
    std::vector<std::string> seen { window };
    ASSERT_FALSE(WaitForNewFocusedWindow("Critical Error", seen).empty());
    ASSERT_EQ(Xdotool("key --clearmodifiers alt+y").ExitCode, 0);
    EXPECT_EQ(FProgram.Finish(), 1);
}

// A display number that no server answers on this machine: no socket and no lock.
std::string UnservedDisplay()
{
    for (int number = 1234;; ++number)
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(number))
            && !fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            return ":" + std::to_string(number);
}

// Words on the command line that the toolkit would take as its own options.
struct TArgumentsRow {
    const char* What;
    std::string Arguments;
};

// The program reads no arguments: started with any, it shows the very window it shows
// without, on the display the environment names, under its own title.
TEST_F(XvfbProgramTest, TheProgramReadsNoArguments)
{
    const TArgumentsRow rows[] = {
        { "without arguments", "" },
        { "a mirrored layout asked for", "-reverse" },
        { "another display named", "-display " + UnservedDisplay() },
        { "an invisible platform named", "-platform offscreen" },
        { "another title given", "-qwindowtitle Other" },
    };
    TTestImage reference;
    for (const TArgumentsRow& row : rows) {
        SCOPED_TRACE(row.What);
        TBackgroundChild program;
        if (!StartProgram(program, {}, row.Arguments)) {
            ADD_FAILURE() << "the program ended or hung before its window was painted";
            continue;
        }
        TTestImage picture = SettledScreenPicture("brelvanite-arguments-" + TestNameOf(row.What) + ".png");
        if (row.Arguments.empty()) {
            ExpectMainWindowAsAUserSeesIt(picture);
            reference = std::move(picture);
        } else {
            EXPECT_EQ(PictureDifference(picture, reference), "") << "the window differs from the one without arguments";
        }
        EXPECT_FALSE(MainWindow().empty()) << "no window titled Brelvanar on the display";
        // Ended before the next starts, so that the next picture shows its window alone.
        program.Kill(SIGTERM);
        program.Finish();
    }
}

// With no window manager any client may resize the window; it takes its size back, on
// the display server too, and goes on answering.
TEST_F(XvfbProgramTest, TheWindowTakesItsSizeBackWithoutAWindowManager)
{
    std::string window = StartProgramWindow();
    ASSERT_FALSE(window.empty()) << "the program did not come up";
    ASSERT_EQ(SizeOnScreen(window), "400x342");
    // xdotool waits for the server to have done it before it ends.
    ASSERT_EQ(Xdotool("windowsize " + window + " 600 500").ExitCode, 0);
    EXPECT_TRUE(WaitForSizeOnScreen(window, "400x342")) << "the window stays " << SizeOnScreen(window);
    ASSERT_EQ(Xdotool("windowfocus --sync " + window).ExitCode, 0);
    ASSERT_EQ(Xdotool("key Escape").ExitCode, 0);
    EXPECT_EQ(FProgram.Finish(), 0);
}

// The program on a display managed by a window manager (openbox). Skipped where openbox,
// wmctrl or xprop is missing.
class XvfbWindowManagerTest : public XvfbProgramTest {
protected:
    void SetUp() override
    {
        XvfbProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SKIP_UNLESS_AVAILABLE(HaveCommand("openbox") && HaveCommand("wmctrl") && HaveCommand("xprop"),
            "openbox, wmctrl or xprop is not installed");
        // Openbox runs its start-up command once it manages the screen; it also says on
        // its output what it misses of the desktop's menus.
        ASSERT_TRUE(FWindowManager.Spawn("DISPLAY=" + FDisplay + " exec openbox --startup 'echo ready' 2>/dev/null"));
        ASSERT_TRUE(FWindowManager.WaitFor("ready")) << "openbox did not come up";
    }

    // Waits until the window manager has handled every request sent to it before: it
    // handles them in order, so once a later one shows on the window, the earlier ones
    // are done. The later one puts the window above the others, or back.
    bool WaitForWindowManager(const std::string& window)
    {
        FAbove = !FAbove;
        if (RunChild("DISPLAY=" + FDisplay + " timeout 120 wmctrl -i -r " + window + " -b "
                + (FAbove ? "add" : "remove") + ",above")
                .ExitCode
            != 0)
            return false;
        const auto deadline = std::chrono::steady_clock::now() + Guard;
        while ((Property(window, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE") != std::string::npos) != FAbove)
            if (std::chrono::steady_clock::now() > deadline)
                return false;
        return true;
    }

    TBackgroundChild FWindowManager;
    bool FAbove = false;
};

struct TSizeRequest {
    const char* What;
    // The command line after DISPLAY=..., with W for the window.
    const char* Command;
};

// The window tells the window manager that its size is fixed, so that it offers neither
// resizing nor maximising, and a request for either leaves the window at 400 x 342 where
// it stands, painted as before. Minimising still works.
TEST_F(XvfbWindowManagerTest, TheWindowKeepsItsSizeAndCanBeMinimised)
{
    std::string window = StartProgramWindow();
    ASSERT_FALSE(window.empty()) << "the program did not come up";
    std::string hints = Property(window, "WM_NORMAL_HINTS");
    EXPECT_NE(hints.find("program specified minimum size: 400 by 342"), std::string::npos) << hints;
    EXPECT_NE(hints.find("program specified maximum size: 400 by 342"), std::string::npos) << hints;
    std::string actions = Property(window, "_NET_WM_ALLOWED_ACTIONS");
    for (const char* offered : { "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE" })
        EXPECT_NE(actions.find(offered), std::string::npos) << actions;
    for (const char* refused : { "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT" })
        EXPECT_EQ(actions.find(refused), std::string::npos) << actions;

    const TSizeRequest requests[] = {
        { "maximise", "wmctrl -i -r W -b add,maximized_vert,maximized_horz" },
        { "resize", "xdotool windowsize W 600 500" },
    };
    for (const TSizeRequest& request : requests) {
        SCOPED_TRACE(request.What);
        std::string command = request.Command;
        command.replace(command.find('W'), 1, window);
        ASSERT_EQ(RunChild("DISPLAY=" + FDisplay + " timeout 120 " + command).ExitCode, 0);
        ASSERT_TRUE(WaitForWindowManager(window));
        EXPECT_EQ(SizeOnScreen(window), "400x342");
        EXPECT_EQ(Property(window, "_NET_WM_STATE").find("MAXIMIZED"), std::string::npos);
        ExpectMainWindowAsAUserSeesIt(ScreenPicture("brelvanite-openbox-" + std::string(request.What) + ".png"));
    }

    ASSERT_EQ(Xdotool("windowminimize --sync " + window).ExitCode, 0);
    EXPECT_NE(Property(window, "WM_STATE").find("Iconic"), std::string::npos) << "not minimised";
    ASSERT_EQ(Xdotool("windowactivate --sync " + window).ExitCode, 0);
    EXPECT_EQ(SizeOnScreen(window), "400x342");
    ASSERT_TRUE(WaitForInputFocus(window));
    ASSERT_EQ(Xdotool("key Escape").ExitCode, 0);
    EXPECT_EQ(FProgram.Finish(), 0);
}

struct TNoDisplayRow {
    const char* What;
    // Set after every variable that names a display or platform is taken away.
    std::string Environment;
    // How the reason after "no display could be opened: " ends.
    std::string Reason;
};

// With no display to open, named or not, the program says so and why on the error stream
// and ends at once with exit code 1, instead of running on an invisible platform where
// nobody can close it, or aborting with the toolkit's advice to reinstall it.
TEST(ProgramWithoutDisplay, SaysSoAndEndsAtOnce)
{
    SKIP_UNLESS_AVAILABLE(fs::exists(ProgramPath()), "the program is not built at " << ProgramPath());
    const std::string unserved = UnservedDisplay();
    const TNoDisplayRow rows[] = {
        { "DISPLAY not set", "", "DISPLAY is not set" },
        { "DISPLAY empty", "DISPLAY=", "DISPLAY is not set" },
        { "a display nobody serves", "DISPLAY=" + unserved, "cannot connect to X display " + unserved },
        // Where the toolkit has a Wayland platform it cannot connect either; then it tries X.
        { "a Wayland display without a compositor", "WAYLAND_DISPLAY=brelvanite-nobody", "DISPLAY is not set" },
        { "the X platform asked for without X", "QT_QPA_PLATFORM=xcb", "DISPLAY is not set" },
    };
    TempDir dir;
    for (const TNoDisplayRow& row : rows) {
        SCOPED_TRACE(row.What);
        TChildResult result = RunChild("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "
            + row.Environment + " USER_INI=" + ShellQuote((dir.Path() / "p.db").string()) + " timeout 60 "
            + ShellQuote(ProgramPath().string()) + " 2>&1 >/dev/null");
        const std::string said = "brelvanite: no display could be opened: ";
        EXPECT_TRUE(result.Output.starts_with(said) && result.Output.ends_with(row.Reason + "\n")
            && result.Output.find('\n') == result.Output.size() - 1)
            << result.Output;
        EXPECT_EQ(result.ExitCode, 1) << "124 means still running at the deadline";
        EXPECT_FALSE(fs::exists(dir.Path() / "p.db"));
    }
}

TEST(ProgramWithoutDisplay, RunsOnTheInvisiblePlatformWhenAskedTo)
{
    SKIP_UNLESS_AVAILABLE(fs::exists(ProgramPath()), "the program is not built at " << ProgramPath());
    TempDir dir;
    TBackgroundChild program;
    ASSERT_TRUE(program.Spawn("exec env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "
        "BRELVANITE_REPORT_FIRST_PAINT=1 USER_INI=" + ShellQuote((dir.Path() / "p.db").string()) + " "
        + ShellQuote(ProgramPath().string())));
    EXPECT_TRUE(program.WaitFor("first-paint"));
}

} // namespace
