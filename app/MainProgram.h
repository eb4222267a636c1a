#pragma once

#include <span>

// The program block: brings the system up, runs the main window until it closes and
// answers the exit code: 0, or 1 when an error ended the program (no display, a failed
// start-up, or the user ending it from the "Critical Error" box).
int MainProgram(int argc, char** argv);

// One unit's start-up; Initialize is nullptr for a unit that has nothing to set up.
struct TUnitInitialization {
    const char* Unit;
    void (*Initialize)();
};

// Every unit's initialisation in the program's module order: the platform's units, then
// the program's own units, with the platform's tab-control unit among them.
std::span<const TUnitInitialization> UnitInitializations();
// Runs them in that order.
void InitializeUnits();

// The program's own resources bound into it: the program icon as pointer resource 1.
void RegisterProgramResources();
