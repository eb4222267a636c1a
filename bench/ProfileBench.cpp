// The profile as the program uses it: the fifteen reads of start-up and the fifteen
// writes of Apply, each call opening the database afresh.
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
        for (std::size_t k = 0; k < ProgramSettings.size(); ++k)
            ProgramSettings[k] = { "C:\\PROGRAMS\\PROGRAM.EXE", "C:\\PROGRAMS", "-url %1" };
        WriteAllProgramSettings();
    }
    ~ScratchProfile()
    {
        ::unsetenv("USER_INI");
        std::error_code ec;
        fs::remove_all(FDir, ec);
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

void BM_WriteFifteenValues(benchmark::State& state)
{
    ScratchProfile profile;
    for (auto _ : state)
        WriteAllProgramSettings();
}
BENCHMARK(BM_WriteFifteenValues)->Unit(benchmark::kMillisecond);

} // namespace
