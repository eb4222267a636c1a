// A cool bar in a window of its own for the picture test under a virtual display: five
// sections with images and captions, the fourth disabled, over a tiled background.
// Once the window is on the display it prints "ready X Y" with the screen point
// (top-left origin, as the display's tools count) over the second section, waits until a
// real pointer movement has made that section hot, then saves the bar as the display
// shows it to the path given and prints "saved" with the bar's hint.
#include "controls/coolbar2.h"
#include "platform/core/Components.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Toolkit.h"

#include <cstdio>
#include <memory>

namespace {

// A 16 x 16 picture drawn by a rule, and its mask: black where the rule draws.
void AddImage(TImageList& images, TColor colour, bool (*inside)(int x, int y))
{
    TBitmap image(16, 16);
    TBitmap mask(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            bool in = inside(x, y);
            image.SetPixels(x, y, in ? colour : clBlack);
            mask.SetPixels(x, y, in ? clBlack : clWhite);
        }
    images.Add(image, &mask);
}

} // namespace

int main(int argc, char** argv)
{
    ToolkitScope toolkit(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: cool_bar_window picture.png\n");
        return 2;
    }
    std::unique_ptr<TControl> window(Create<TControl>(nullptr));
    window->SetBounds(40, 200, 360, 80);
    window->SetColor(0xF0F0F0);

    auto* images = Create<TImageList>(window.get());
    AddImage(*images, 0x2060C0, [](int x, int y) { return (x - 7) * (x - 7) + (y - 7) * (y - 7) <= 42; });
    AddImage(*images, 0x20A040, [](int x, int y) { return x >= 2 && x <= 13 && y >= 2 && y <= 13; });
    AddImage(*images, 0xC04020, [](int x, int y) { return y >= 1 && y <= 14 && x >= 7 - (14 - y) / 2 && x <= 8 + (14 - y) / 2; });
    AddImage(*images, 0xB08000, [](int x, int y) { return (x > 7 ? x - 7 : 8 - x) + (y > 7 ? y - 7 : 8 - y) <= 8; });
    AddImage(*images, 0x8030B0, [](int x, int y) { return (x >= 6 && x <= 9) || (y >= 6 && y <= 9); });

    TBitmap tile(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.SetPixels(x, y, (x / 4 + y / 4) % 2 ? 0xDCE4F0 : 0xEEF2F8);

    TCoolBar2* bar = Create<TCoolBar2>(window.get());
    bar->SetParent(window.get());
    bar->SetBackgroundBitmap(&tile);
    bar->SetImages(images);
    bar->SetShowImages(true);
    bar->SetShowText(true);
    bar->SetShowHint(true);
    bar->SetPenColor(clBlack);
    const char* captions[] = { "Open", "Save", "Print", "Mail", "Help" };
    for (int i = 0; i < 5; ++i) {
        TCoolSection2* section = bar->Sections()->Items(bar->Sections()->Add()->Index());
        section->SetText(captions[i]);
        section->SetImage(i);
        section->SetHotImage(i);
        section->SetHint((BoundedString("Hint of ") + captions[i]));
    }
    bar->Sections()->Items(3)->SetDisabled(true);

    window->Show();
    if (!TestWaitUntil([&] { return TestWindowExposed(*window); }, 30000)) {
        std::printf("the window never showed\n");
        return 1;
    }
    TestProcessEvents();
    // Near the second section's upper left corner, clear of its caption and image.
    int x = window->Left() + bar->Left() + 62 + 8;
    int y = Screen().Height() - 1 - (window->Bottom() + bar->Bottom() + 42);
    std::printf("ready %d %d\n", x, y);
    std::fflush(stdout);
    if (!TestWaitUntil([&] { return bar->HotSection() == bar->Sections()->Items(1); }, 30000)) {
        std::printf("no hot section\n");
        return 1;
    }
    // The hot repaint has gone to the display inside the move; the read-back below is
    // answered only after the display has done what was asked before it.
    TestProcessEvents();
    if (!GrabScreen(*bar).SavePng(argv[1])) {
        std::printf("not saved\n");
        return 1;
    }
    std::printf("saved hint=%s\n", bar->Hint().Str().c_str());
    return 0;
}
