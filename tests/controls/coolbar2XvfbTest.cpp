// The cool bar in a real window on a virtual X display: the pointer is moved over a
// section by the display's own input tool, and the bar as the display shows it is saved
// as cool-bar.png with the other test pictures and checked pixel by pixel. Skipped where
// Xvfb or xdotool is missing.
#include "ChildProcess.h"
#include "ControlTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr TColor Black = 0x000000;
constexpr TColor White = 0xFFFFFF;
constexpr TColor Grey = 0x808080;
constexpr TColor HotBlue = 0x0000FF;
// The fourth image, a diamond, as the helper draws it.
constexpr TColor Diamond = 0xB08000;

} // namespace

TEST(CoolBarOnADisplay, PointerOverASectionMakesItHotInThePicture)
{
    SKIP_UNLESS_AVAILABLE(HaveCommand("Xvfb") && HaveCommand("xdotool"), "Xvfb or xdotool is not installed");
    fs::path helper = HelperDir() / "cool_bar_window";
    fs::path shot = ArtifactDir() / "cool-bar.png";
    fs::remove(shot);
    TempDir dir;
    // Each step waits on a line from the step before: Xvfb writes its display number
    // once it accepts clients, the helper "ready X Y" once its window is on the display.
    // The read deadlines only guard against a step that never comes.
    std::string script = "d=" + ShellQuote(dir.Path().string()) + "\n"
        "mkfifo \"$d/display\" \"$d/out\"\n"
        "Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>\"$d/display\" 2>/dev/null &\n"
        "server=$!\n"
        "exec 4<\"$d/display\"\n"
        "if ! read -t 120 display <&4; then echo 'no display'; kill $server; exit 1; fi\n"
        "export DISPLAY=:$display\n"
        "QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 timeout 120 " + ShellQuote(helper.string()) + " "
        + ShellQuote(shot.string()) + " >\"$d/out\" 2>\"$d/err\" &\n"
        "window=$!\n"
        "exec 5<\"$d/out\"\n"
        "if read -t 120 word x y <&5 && [ \"$word\" = ready ]; then timeout 60 xdotool mousemove \"$x\" \"$y\"; "
        "else echo \"no ready line: $word\"; fi\n"
        "cat <&5\n"
        "wait $window; rc=$?\n"
        "kill $server 2>/dev/null; wait $server 2>/dev/null\n"
        "cat \"$d/err\"; exit $rc\n";
    TChildResult result = RunChild("bash -c " + ShellQuote(script));
    ASSERT_EQ(result.ExitCode, 0) << result.Output;
    EXPECT_NE(result.Output.find("saved hint=Hint of Save"), std::string::npos) << result.Output;
    std::cout << "picture: " << shot.string() << std::endl;

    TTestImage picture = LoadTestImage(shot.string());
    ASSERT_EQ(picture.Width(), 360);
    ASSERT_EQ(picture.Height(), 50);
    // The hot second section (columns 62..122) is framed: a black outline, white on its
    // left and grey on its right inside it. The top row is not part of a hot repaint.
    for (int y = 2; y <= 47; ++y) {
        EXPECT_EQ(picture.Pixel(62, y), Black) << "left outline, row " << y;
        EXPECT_EQ(picture.Pixel(122, y), Black) << "right outline, row " << y;
    }
    for (int x = 62; x <= 122; ++x)
        EXPECT_EQ(picture.Pixel(x, 1), Black) << "bottom outline, column " << x;
    for (int y = 3; y <= 46; ++y) {
        EXPECT_EQ(picture.Pixel(63, y), White) << "bevel, row " << y;
        EXPECT_EQ(picture.Pixel(121, y), Grey) << "bevel, row " << y;
    }
    EXPECT_NE(picture.Pixel(0, 25), Black) << "the first section is not framed";
    EXPECT_GT(FindInk(picture, HotBlue, { 65, 4, 119, 45 }).Count, 0) << "the hot caption";
    EXPECT_EQ(FindInk(picture, HotBlue, { 0, 0, 60, 49 }).Count, 0) << "no hot caption elsewhere";

    // The disabled fourth section (columns 186..246): a grey caption, and its diamond
    // dotted, every pixel left of it surrounded by black ones.
    const TRect disabled { 189, 4, 243, 45 };
    EXPECT_GT(FindInk(picture, Grey, disabled).Count, 0) << "the disabled caption";
    InkBox diamond = FindInk(picture, Diamond, disabled);
    EXPECT_GT(diamond.Count, 20);
    for (int y = diamond.Bottom; y <= diamond.Top; ++y)
        for (int x = diamond.Left; x <= diamond.Right; ++x) {
            if (picture.Pixel(x, y) != Diamond)
                continue;
            EXPECT_EQ(picture.Pixel(x + 1, y), Black) << x << "," << y;
            EXPECT_EQ(picture.Pixel(x - 1, y), Black) << x << "," << y;
            EXPECT_EQ(picture.Pixel(x, y + 1), Black) << x << "," << y;
            EXPECT_EQ(picture.Pixel(x, y - 1), Black) << x << "," << y;
        }
}
