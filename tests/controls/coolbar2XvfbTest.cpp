// The cool bar in a real window on a virtual X display: the pointer is moved over a
// section by the display's own input tool, and the bar's picture is saved as
// cool-bar.png with the other test pictures. Skipped where Xvfb or xdotool is missing.
#include "ChildProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

TEST(CoolBarOnADisplay, PointerOverASectionMakesItHotInThePicture)
{
    if (RunChild("command -v Xvfb >/dev/null && command -v xdotool >/dev/null").ExitCode != 0)
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    fs::path helper = HelperDir() / "cool_bar_window";
    fs::path shot = ArtifactDir() / "cool-bar.png";
    fs::remove(shot);
    TempDir dir;
    // Xvfb writes its display number once it is ready; the helper writes "ready X Y"
    // once its window is up, and the pointer goes there.
    std::string script = "d=" + ShellQuote(dir.Path().string()) + "\n"
        "Xvfb -displayfd 1 -screen 0 640x480x24 -nolisten tcp >\"$d/display\" 2>/dev/null &\n"
        "server=$!\n"
        "for i in $(seq 100); do [ -s \"$d/display\" ] && break; sleep 0.1; done\n"
        "export DISPLAY=:$(head -n1 \"$d/display\")\n"
        "QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 timeout 60 " + ShellQuote(helper.string()) + " "
        + ShellQuote(shot.string()) + " >\"$d/out\" 2>\"$d/err\" &\n"
        "window=$!\n"
        "for i in $(seq 300); do grep -q '^ready' \"$d/out\" && break; sleep 0.1; done\n"
        "set -- $(grep '^ready' \"$d/out\")\n"
        "timeout 20 xdotool mousemove \"$2\" \"$3\"\n"
        "wait $window; rc=$?\n"
        "kill $server 2>/dev/null; wait $server 2>/dev/null\n"
        "cat \"$d/out\" \"$d/err\"; exit $rc\n";
    TChildResult result = RunChild("bash -c " + ShellQuote(script));
    ASSERT_EQ(result.ExitCode, 0) << result.Output;
    EXPECT_NE(result.Output.find("saved hint=Hint of Save"), std::string::npos) << result.Output;
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_GT(fs::file_size(shot), 1000u);
    std::cout << "picture: " << shot.string() << std::endl;
}
