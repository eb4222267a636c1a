// Painting a header of twenty sections, the platform's and the project's, one of every
// four drawn by its OnDrawSection handler: the paint loop and the handler call that every
// section's paint goes through.
#include "controls/CustomHeaderControl.h"
#include "platform/core/Components.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/ComCtrls.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int SectionCount = 20;

template <class THeader>
void PaintTwentySections(benchmark::State& state)
{
    std::unique_ptr<THeader> header(Create<THeader>(nullptr));
    header->SetBounds(0, 0, SectionCount * 61 + 20, 30);
    for (int i = 0; i < SectionCount; ++i) {
        auto* section = header->Sections()->Add();
        section->SetText(("Column " + std::to_string(i)).c_str());
        section->SetWidth(60);
        section->SetStyle(i % 4 == 0 ? 1 : 0);
    }
    long ownerDrawn = 0;
    header->OnDrawSection = [&ownerDrawn, h = header.get()](TObject*, auto*, const TRect& rect, bool) {
        ++ownerDrawn;
        h->Canvas().FillRect(rect, 0xE0E0E0);
    };
    header->Show();
    TestProcessEvents();
    SetTextAntialiasing(true);
    header->Update();
    ownerDrawn = 0;
    for (auto _ : state) {
        header->Invalidate();
        header->Update();
    }
    state.counters["owner_drawn"] = benchmark::Counter(static_cast<double>(ownerDrawn), benchmark::Counter::kAvgIterations);
}

void BM_HeaderControlPaintTwentySections(benchmark::State& state) { PaintTwentySections<THeaderControl>(state); }
BENCHMARK(BM_HeaderControlPaintTwentySections)->Unit(benchmark::kMicrosecond);

void BM_CustomHeaderPaintTwentySections(benchmark::State& state) { PaintTwentySections<TCustomHeaderControl>(state); }
BENCHMARK(BM_CustomHeaderPaintTwentySections)->Unit(benchmark::kMicrosecond);

} // namespace
