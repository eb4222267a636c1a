#include "support/DebugOutputUnit.h"

HMODULE PmPrintfModule = 0;
PFN PmPrintfEntry = nullptr;

void LoadPMPrintf()
{
    PmPrintfEntry = nullptr;
    char failName[255];
    if (DosLoadModule(failName, sizeof failName, "PMPRINTF", &PmPrintfModule) != NO_ERROR) {
        PmPrintfModule = 0;
        return;
    }
    if (DosQueryProcAddr(PmPrintfModule, 0, "PmPrintfString", &PmPrintfEntry) != NO_ERROR) {
        // A library without the entry is of no use; it is released at once.
        DosFreeModule(PmPrintfModule);
        PmPrintfModule = 0;
        PmPrintfEntry = nullptr;
    }
}

void DebugOutputUnitInitialization()
{
    LoadPMPrintf();
}
