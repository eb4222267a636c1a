#include "platform/widgets/PublishedProperties.h"
#include "platform/widgets/Toolkit.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    ToolkitScope toolkit(argc, argv);
    RegisterPlatformPublishedClasses();
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
