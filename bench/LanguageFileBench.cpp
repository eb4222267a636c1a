// Loading a large language file against a pass that only reads and tokenises it, and
// lookups in the loaded table. The goal: the load within four times the tokenise-only
// pass, and a million lookups within a second.
#include "language/RVKLanguageUnit.h"

#include "platform/core/FileSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// The number of lines written, and also the item count reported for each load, '#' lines included.
constexpr int LineCount = 1000000;

// A generated file of a million lines: keys shaped as form.component.property, about
// one line in ten repeating an earlier key, values of a few words, some of them quoted.
class GeneratedLanguageFile {
public:
    // The fixed seed gives the same keys and values on every run; only the directory name comes
    // from random_device, so separate runs write to separate directories.
    GeneratedLanguageFile()
    {
        static const char* forms[] = { "MainForm", "MessageForm", "TextInputForm", "OptionsDialog", "AboutBox",
            "SearchForm", "PrintDialog", "ImportWizard" };
        static const char* components[] = { "ApplyButton", "CancelButton", "PathEdit", "ItemsListbox", "TitleLabel",
            "HelpButton", "BrowseButton", "NameCheckBox", "ModeRadioGroup", "PagesNotebook" };
        static const char* properties[] = { "Caption", "Hint", "Column0", "Item2", "Tab1.Caption" };
        static const char* words[] = { "Save", "the", "changes", "before", "closing", "program", "path", "Browse",
            "default", "settings", "Apply", "window" };

        std::mt19937 rng(1217);
        FDir = std::filesystem::temp_directory_path() / ("brelvanite-bench-" + std::to_string(std::random_device {}()));
        std::filesystem::create_directories(FDir);
        FPath = FDir / "brelvan_EN_US.lng";
        std::ofstream out(FPath, std::ios::binary);
        std::string line;
        for (int i = 0; i < LineCount; ++i) {
            std::string key;
            // About one line in ten after the first reuses a random earlier key. Reused keys are
            // not added to FKeys again, so FKeys only grows with newly made keys.
            if (!FKeys.empty() && rng() % 10 == 0) {
                key = FKeys[rng() % FKeys.size()];
            } else {
                // The literals 8, 10 and 5 are the sizes of forms, components and properties. For
                // example, picks 3, 17, 0, 42 and 0 give "OptionsDialog17.ApplyButton42.Caption".
                key = std::string(forms[rng() % 8]) + std::to_string(rng() % 500) + "." + components[rng() % 10]
                    + std::to_string(rng() % 1000) + "." + properties[rng() % 5];
                FKeys.push_back(key);
            }
            std::string value;
            // Builds one to five words joined by single spaces, for example "Save the".
            for (int w = 1 + static_cast<int>(rng() % 5); w > 0; --w)
                value += std::string(value.empty() ? "" : " ") + words[rng() % 12];
            line = key + " ";
            // A value with a space is wrapped in double quotes and a single word is written bare,
            // for example MainForm3.PathEdit7.Hint "Save the".
            line += value.find(' ') == std::string::npos ? value : "\"" + value + "\"";
            if (i % 50 == 0)
                line = "# " + line;
            // The stream is binary, so each line ends in exactly CR LF with no translation.
            out << line << "\r\n";
        }
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~GeneratedLanguageFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(FDir, ec);
    }

    BoundedString Path() const { return BoundedString(FPath.string()); }
    const std::vector<std::string>& Keys() const { return FKeys; }

private:
    std::filesystem::path FDir;
    std::filesystem::path FPath;
    std::vector<std::string> FKeys;
};

// The file is built on the first call and shared by all three benchmarks. Each one calls this
// before its timed loop, so generation is never timed. It is deleted when the program exits.
const GeneratedLanguageFile& TheFile()
{
    static GeneratedLanguageFile file;
    return file;
}

void BM_LanguageFileTokeniseOnly(benchmark::State& state)
{
    BoundedString path = TheFile().Path();
    for (auto _ : state) {
        std::size_t lines = 0;
        std::size_t bytes = 0;
        // Counting lines and bytes gives the tokeniser's output a use, so the parsing work cannot
        // be optimised away.
        TLanguageLineReader reader([&](const BoundedString& key, const BoundedString& value) {
            ++lines;
            bytes += key.Length() + value.Length();
        });
        TReadOnlyFile file;
        if (!file.Open(path))
            state.SkipWithError("cannot open the generated file");
        std::vector<char> buffer(64 * 1024);
        // Reads in 64 KiB chunks until Read returns 0, and stops early once Feed returns false.
        while (std::size_t got = file.Read(buffer.data(), buffer.size()))
            if (!reader.Feed(buffer.data(), got))
                break;
        reader.Finish();
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
}
BENCHMARK(BM_LanguageFileTokeniseOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LanguageFileLoad(benchmark::State& state)
{
    BoundedString path = TheFile().Path();
    for (auto _ : state) {
        TLanguageFile file(path);
        benchmark::DoNotOptimize(file.Items().Count());
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
}
BENCHMARK(BM_LanguageFileLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// A million lookups in random order, one in ten of a key that is not in the file.
void BM_LanguageFileLookupMillion(benchmark::State& state)
{
    // The names are built before the loop, so only the lookups are timed.
    TLanguageFile file(TheFile().Path());
    std::vector<BoundedString> names;
    std::mt19937 rng(99);
    const std::vector<std::string>& keys = TheFile().Keys();
    for (int i = 0; i < 1000000; ++i)
        names.emplace_back(keys[rng() % keys.size()] + (i % 10 == 0 ? "Missing" : ""));
    BoundedString fallback("default");
    for (auto _ : state) {
        std::size_t found = 0;
        // Summing the result lengths gives each lookup a use for DoNotOptimize.
        for (const BoundedString& name : names)
            found += file.GetString(name, fallback).Length();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_LanguageFileLookupMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
