// Runs the debug hook's initialisation and reports what it found:
//   module=<0|loaded> entry=<nil|set> mapped=<yes|no> [call=<answer of the entry>]
// "mapped" tells whether any PMPRINTF library is still in the process afterwards.
#include "support/DebugOutputUnit.h"

#include <cstdio>
#include <fstream>
#include <string>

int main()
{
    DebugOutputUnitInitialization();
    bool mapped = false;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libPMPRINTF.so") != std::string::npos || line.find("libpmprintf.so") != std::string::npos)
            mapped = true;
    std::printf("module=%s entry=%s mapped=%s", PmPrintfModule ? "loaded" : "0", PmPrintfEntry ? "set" : "nil",
        mapped ? "yes" : "no");
    if (PmPrintfEntry)
        std::printf(" call=%d", reinterpret_cast<int (*)(const char*)>(PmPrintfEntry)("probe"));
    std::printf("\n");
    return 0;
}
