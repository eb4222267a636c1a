// The platform list on its own: a million rows added one by one, with and without a
// bulk-update bracket, and scrolling one page further.
#include "platform/core/Components.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/StdCtrls.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string_view>

namespace {

constexpr int RowCount = 1000000;

std::unique_ptr<TListBox> MakeList()
{
    std::unique_ptr<TListBox> list(Create<TListBox>(nullptr));
    list->SetBounds(0, 0, 400, 320);
    list->SetItemHeight(16);
    list->SetStyle(lbOwnerDrawFixed);
    // With the owner-draw fixed style, every visible row is painted by this handler: a fill in the
    // list's colour and then the row's text.
    list->OnDrawItem = [list = list.get()](TObject*, int index, const TRect& rect, TOwnerDrawState) {
        TCanvas& canvas = list->Canvas();
        canvas.FillRect({ rect.Left + 1, rect.Bottom, rect.Right, rect.Top - 1 }, list->Color());
        canvas.TextOut(rect.Left + 1, rect.Bottom, list->Items().Strings(index));
    };
    return list;
}

void Fill(TListBox& list, bool bulk)
{
    TStrings& items = list.Items();
    if (bulk)
        items.BeginUpdate();
    char row[64];
    for (int i = 0; i < RowCount; ++i) {
        // For i = 42 this writes "Row 0000042\t/usr/local/share/data/0000042.txt", n = 45, well
        // inside the 64-byte buffer.
        int n = std::snprintf(row, sizeof row, "Row %07d\t/usr/local/share/data/%07d.txt", i, i);
        items.Add(std::string_view(row, static_cast<std::size_t>(n)));
    }
    if (bulk)
        items.EndUpdate();
}

void BM_ListBoxFill(benchmark::State& state)
{
    bool bulk = state.range(0) != 0;
    for (auto _ : state) {
        // Creating and destroying the list are left out of the timing, so only the adds and the
        // layout pass are measured.
        state.PauseTiming();
        auto list = MakeList();
        list->Show();
        state.ResumeTiming();
        Fill(*list, bulk);
        // The view lays its rows out once it gets to run.
        TestProcessEvents();
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.SetLabel(bulk ? "inside BeginUpdate" : "row by row");
}
// Arg 1 fills inside BeginUpdate/EndUpdate and Arg 0 fills row by row.
BENCHMARK(BM_ListBoxFill)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ListBoxScrollPage(benchmark::State& state)
{
    auto list = MakeList();
    Fill(*list, true);
    list->Show();
    TestProcessEvents();
    int top = RowCount / 2;
    for (auto _ : state) {
        list->SetTopIndex(top);
        TestProcessEvents();
        // Top alternates between 500000 and 500020. With a 320-pixel list of 16-pixel rows that is
        // 20 rows, one page, in each round.
        top = top == RowCount / 2 ? RowCount / 2 + 20 : RowCount / 2;
    }
}
BENCHMARK(BM_ListBoxScrollPage)->Unit(benchmark::kMillisecond);

} // namespace
