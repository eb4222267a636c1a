/*
 * Runs the benchmarks with the toolkit started and the platform's published classes registered, on
 * the offscreen platform unless QT_QPA_PLATFORM is already set.
 */
#include "platform/widgets/PublishedProperties.h"
#include "platform/widgets/Toolkit.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // The toolkit's invisible platform, unless the environment asks for another.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ToolkitScope toolkit(argc, argv);
    RegisterPlatformPublishedClasses();
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
