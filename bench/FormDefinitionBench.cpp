// The cost of building a window from its stored definition: the text alone, and the
// text read into live controls (the directory dialog: a form with five controls).
#include "platform/core/FormDefinition.h"
#include "platform/core/FormReader.h"
#include "platform/widgets/Dialogs.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>

namespace {

std::string_view DialogText()
{
    const TEmbeddedDefinition* definition = FindEmbeddedDefinition("ChangeDirDialog.def");
    return definition ? std::string_view(definition->Text, definition->Length) : std::string_view();
}

void BM_ParseAndFormatDefinition(benchmark::State& state)
{
    std::string_view text = DialogText();
    for (auto _ : state) {
        auto tree = ParseFormDefinition(text, "ChangeDirDialog.def");
        benchmark::DoNotOptimize(FormatFormDefinition(*tree));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseAndFormatDefinition);

void BM_BuildDialogFromDefinition(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<TChangeDirDialog> dialog(Create<TChangeDirDialog>(nullptr));
        benchmark::DoNotOptimize(dialog.get());
    }
}
BENCHMARK(BM_BuildDialogFromDefinition)->Unit(benchmark::kMicrosecond);

} // namespace
