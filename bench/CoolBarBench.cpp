// Painting a cool bar of 20 sections with images and captions over a tiled background,
// and one change of the hot section: it repaints the section left and the section
// entered (two), not the whole bar (twenty).
#include "controls/coolbar2.h"
#include "platform/core/Components.h"
#include "platform/testing/TestHooks.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int SectionCount = 20;

// Counts the sections drawn, to show what a paint covered.
class TCountingCoolBar : public TCoolBar2 {
public:
    using TCoolBar2::TCoolBar2;
    long Drawn = 0;

protected:
    void DrawCoolSection(TCoolSection2* section, const TRect& rect, bool pressed, bool hot, bool enabled) override
    {
        ++Drawn;
        TCoolBar2::DrawCoolSection(section, rect, pressed, hot, enabled);
    }
};

struct TBarSetup {
    std::unique_ptr<TImageList> Images { Create<TImageList>(nullptr) };
    std::unique_ptr<TCountingCoolBar> Bar { Create<TCountingCoolBar>(nullptr) };

    TBarSetup()
    {
        TBitmap image(16, 16);
        TBitmap mask(16, 16);
        for (int i = 0; i < 4; ++i) {
            image.Canvas().FillRect({ 0, 0, 15, 15 }, 0x204080u * static_cast<unsigned>(i + 1));
            Images->Add(image, &mask);
        }
        TBitmap tile(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                tile.SetPixels(x, y, (x + y) % 2 ? 0xD0D0E0u : 0xE0E0F0u);
        Bar->SetBackgroundBitmap(&tile);
        Bar->SetImages(Images.get());
        Bar->SetShowImages(true);
        Bar->SetShowText(true);
        Bar->SetBounds(0, 0, SectionCount * 62 + 20, 50);
        for (int i = 0; i < SectionCount; ++i) {
            TCoolSection2* s = Bar->Sections()->Items(Bar->Sections()->Add()->Index());
            s->SetText(("Tool " + std::to_string(i)).c_str());
            s->SetImage(i % 4);
            s->SetHotImage((i + 1) % 4);
            s->SetDisabled(i % 7 == 6);
        }
        Bar->Show();
        TestProcessEvents();
        SetTextAntialiasing(true);
        Bar->Update();
    }
};

void BM_CoolBarPaintTwentySectionsWithImages(benchmark::State& state)
{
    TBarSetup setup;
    setup.Bar->Drawn = 0;
    for (auto _ : state) {
        setup.Bar->Invalidate();
        setup.Bar->Update();
    }
    state.counters["sections_drawn"] =
        benchmark::Counter(static_cast<double>(setup.Bar->Drawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CoolBarPaintTwentySectionsWithImages)->Unit(benchmark::kMillisecond);

void BM_CoolBarHotSectionChange(benchmark::State& state)
{
    TBarSetup setup;
    // The pointer moves between sections 3 and 4 through the toolkit's mouse events.
    TestMouseMove(*setup.Bar, 0, 3 * 62 + 30, 25);
    setup.Bar->Drawn = 0;
    bool left = false;
    for (auto _ : state) {
        TestMouseMove(*setup.Bar, 0, (left ? 3 : 4) * 62 + 30, 25);
        left = !left;
    }
    state.counters["sections_repainted"] =
        benchmark::Counter(static_cast<double>(setup.Bar->Drawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CoolBarHotSectionChange)->Unit(benchmark::kMicrosecond);

} // namespace
