#pragma once

#include "platform/core/Process.h"

// The optional debug-output library PMPRINTF. Set once at start-up and never changed
// afterwards: either the library is loaded and its entry found, or neither.
extern HMODULE PmPrintfModule; // 0 when not loaded
extern PFN PmPrintfEntry;      // the entry "PmPrintfString"; null when not found

// Tries to load PMPRINTF and find its entry. Never fails.
void LoadPMPrintf();

// The unit's initialisation, called once at start-up.
void DebugOutputUnitInitialization();
