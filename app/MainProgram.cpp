#include "app/MainProgram.h"

#include "app/ProgramKindsUnit.h"
#include "support/DebugOutputUnit.h"

#include <cstdio>

// Until the main window exists, the program checks that it can read the profile: it
// prints the fifteen values it would show.
int MainProgram(int, char**)
{
    DebugOutputUnitInitialization();
    std::printf("Brelvanite V1.2.0\n");
    ReadAllProgramSettings();
    for (std::size_t kind = 0; kind < ProgramKinds.size(); ++kind) {
        const TProgramKind& row = ProgramKinds[kind];
        const TProgramSettings& settings = ProgramSettings[kind];
        const BoundedString* values[] = { &settings.Path, &settings.WorkingDirectory, &settings.Parameters };
        const BoundedString* keys[] = { &row.ExeKey, &row.WorkingDirKey, &row.ParametersKey };
        for (std::size_t i = 0; i < 3; ++i)
            std::printf("%s (%s): %.*s\n", ProgramKindNames[kind].Data(), keys[i]->Data(),
                static_cast<int>(values[i]->Length()), values[i]->Data());
    }
    return 0;
}
