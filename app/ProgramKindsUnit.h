#pragma once

#include "platform/core/BoundedString.h"
#include "support/ProfileAndListUnit.h"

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

// What the last loading found for each of the fifteen values, with every stored byte but
// a terminating NUL (the working copy holds at most 255 of them, and the edits show only
// what is valid UTF-8), indexed by kind and then path, working directory, parameters. A value whose
// working copy differs from it is one the user changed. A successful write of a changed
// value makes the written value the loaded one.
extern std::array<std::array<TProfileValue, 3>, ProgramKindCount> LoadedSettings;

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

// Reads all fifteen values in one go into the working copy and LoadedSettings, so a
// lock held by another process is waited for once. A value that could not be read is
// empty in the working copy. Answers 0, or the error id of the first value that could
// not be read for a reason other than a missing key or no profile yet.
std::uint32_t ReadAllProgramSettings();
// Kind by kind from 0 to 4, each as path, working directory, parameters. A value the
// user changed is written as the working copy holds it. Any other value is left as the
// profile holds it now, a newer one that another program wrote since loading included;
// only a key that holds no value is created, as the empty text, and a value that could
// not be read is not touched at all. A failed write raises and leaves the rest
// unwritten, and those written before it stay written.
void WriteAllProgramSettings();
