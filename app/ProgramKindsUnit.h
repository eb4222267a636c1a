#pragma once

#include "platform/core/BoundedString.h"

#include <array>
#include <cstdint>

// The five kinds of Internet use whose default programs the desktop keeps in the user
// profile, and the main window's working copy of their fifteen values.

constexpr int ProgramKindCount = 5;

// The profile application that holds the fifteen values.
extern const BoundedString ProgramSettingsApplication;

struct TProgramKind {
    std::uint32_t Kind;
    BoundedString ExeKey;
    BoundedString WorkingDirKey;
    BoundedString ParametersKey;
};

struct TProgramSettings {
    BoundedString Path;
    BoundedString WorkingDirectory;
    BoundedString Parameters;
};

// Fixed at build time; row k describes kind k.
extern const std::array<TProgramKind, ProgramKindCount> ProgramKinds;
// The display names, indexed by kind: the initial names until a language replaces them
// (the main window's language texts hold their keys).
extern std::array<BoundedString, ProgramKindCount> ProgramKindNames;
// The working copy of the fifteen values, indexed by kind.
extern std::array<TProgramSettings, ProgramKindCount> ProgramSettings;

// Reading never fails: a missing key gives the empty text.
BoundedString ReadExe(const TProgramKind& kind);
BoundedString ReadWorkingDir(const TProgramKind& kind);
BoundedString ReadParameters(const TProgramKind& kind);
// Raise the exception of SetUserProfileString when the profile refuses the value.
void WriteExe(const TProgramKind& kind, const BoundedString& value);
void WriteWorkingDir(const TProgramKind& kind, const BoundedString& value);
void WriteParameters(const TProgramKind& kind, const BoundedString& value);

// Kind by kind from 0 to 4, each as path, working directory, parameters.
void ReadProgramSettings(int kind);
void ReadAllProgramSettings();
// All fifteen values in the same order; a failed write raises and leaves the rest
// unwritten, and those written before it stay written.
void WriteAllProgramSettings();
