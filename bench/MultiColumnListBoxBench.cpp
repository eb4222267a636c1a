// Filling a multi-column list with a million rows and painting one page of it.
// Goals: the fill within 1 s, one page of 20 rows within 5 ms, and the process's resident
// memory with the million rows under 200 MB.
#include "controls/MultiColumnListBox.h"
#include "platform/core/Components.h"
#include "platform/core/ProcessMemory.h"
#include "platform/testing/TestHooks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

constexpr int RowCount = 1000000;
constexpr int PageRows = 20;
constexpr int RowHeight = 16;

double ResidentMegabytes()
{
    std::uint64_t bytes = 0;
    if (!QueryResidentMemory(bytes))
        return -1;
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// About 40 bytes a row: a name, a TAB and a path.
void Fill(TMultiColumnListBox& box)
{
    TStrings& items = box.Items();
    items.BeginUpdate();
    char row[64];
    for (int i = 0; i < RowCount; ++i) {
        int n = std::snprintf(row, sizeof row, "Row %07d\t/usr/local/share/data/%07d.txt", i, i);
        items.Add(std::string_view(row, static_cast<std::size_t>(n)));
    }
    items.EndUpdate();
}

std::unique_ptr<TMultiColumnListBox> MakeBox()
{
    std::unique_ptr<TMultiColumnListBox> box(Create<TMultiColumnListBox>(nullptr));
    box->SetItemHeight(RowHeight);
    box->SetBounds(0, 0, 400, box->HeaderHeight() - 2 + PageRows * RowHeight);
    return box;
}

void BM_MultiColumnFillMillionRows(benchmark::State& state)
{
    double residentAfter = 0;
    double grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto box = MakeBox();
        double before = ResidentMegabytes();
        state.ResumeTiming();
        Fill(*box);
        state.PauseTiming();
        residentAfter = ResidentMegabytes();
        // Later rounds reuse the memory the first one freed, so the first tells the cost.
        grown = std::max(grown, residentAfter - before);
        benchmark::DoNotOptimize(box->Items().Count());
        box.reset();
        state.ResumeTiming();
    }
    state.counters["resident_MB"] = residentAfter;
    state.counters["rows_MB"] = grown;
    state.counters["rows"] = RowCount;
}
BENCHMARK(BM_MultiColumnFillMillionRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MultiColumnPaintOnePage(benchmark::State& state)
{
    auto box = MakeBox();
    Fill(*box);
    box->Show();
    // The window system shows a new window only once its events have run; the test
    // hook runs them, and text is drawn antialiased again as on a desktop.
    TestProcessEvents();
    SetTextAntialiasing(true);
    TListBox* list = box->ListBox();
    list->SetTopIndex(RowCount / 2);
    list->Update();
    // Counts the rows the painter is handed, to show that a page really was painted.
    long painted = 0;
    TDrawItemEvent painter = list->OnDrawItem;
    list->OnDrawItem = [&](TObject* sender, int index, const TRect& rect, TOwnerDrawState drawState) {
        ++painted;
        painter(sender, index, rect, drawState);
    };
    for (auto _ : state) {
        list->Invalidate();
        list->Update();
    }
    state.counters["resident_MB"] = ResidentMegabytes();
    state.counters["rows_painted"] = benchmark::Counter(static_cast<double>(painted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MultiColumnPaintOnePage)->Unit(benchmark::kMillisecond);

} // namespace
