// The profile as the program uses it: the fifteen reads of start-up and the writes of
// Apply, each call opening the database afresh.
#include "app/ProgramKindsUnit.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class ScratchProfile {
public:
    ScratchProfile()
        : FDir(fs::temp_directory_path() / ("brelvanite-bench-" + std::to_string(std::rand())))
    {
        fs::create_directories(FDir);
        ::setenv("USER_INI", (FDir / "profile.db").c_str(), 1);
        // What an earlier benchmark loaded belongs to another profile.
        LoadedSettings = {};
        Fill("");
        WriteAllProgramSettings();
    }
    ~ScratchProfile()
    {
        ::unsetenv("USER_INI");
        std::error_code ec;
        fs::remove_all(FDir, ec);
    }

    // Puts fifteen values that end in Tag into the working copy.
    static void Fill(const std::string& tag)
    {
        for (TProgramSettings& settings : ProgramSettings)
            settings = { BoundedString("C:\\PROGRAMS\\PROGRAM.EXE" + tag), BoundedString("C:\\PROGRAMS" + tag),
                BoundedString("-url %1" + tag) };
    }

private:
    fs::path FDir;
};

void BM_ReadFifteenValues(benchmark::State& state)
{
    ScratchProfile profile;
    for (auto _ : state) {
        ReadAllProgramSettings();
        benchmark::DoNotOptimize(ProgramSettings);
    }
}
BENCHMARK(BM_ReadFifteenValues)->Unit(benchmark::kMillisecond);

// Apply writes only what the user changed: here every value, since each round changes
// all fifteen.
void BM_WriteFifteenValues(benchmark::State& state)
{
    ScratchProfile profile;
    bool other = false;
    for (auto _ : state) {
        other = !other;
        ScratchProfile::Fill(other ? " " : "");
        WriteAllProgramSettings();
    }
}
BENCHMARK(BM_WriteFifteenValues)->Unit(benchmark::kMillisecond);

// Apply with nothing changed: each of the fifteen keys is only made sure of.
void BM_WriteFifteenUnchangedValues(benchmark::State& state)
{
    ScratchProfile profile;
    for (auto _ : state)
        WriteAllProgramSettings();
}
BENCHMARK(BM_WriteFifteenUnchangedValues)->Unit(benchmark::kMillisecond);

} // namespace
