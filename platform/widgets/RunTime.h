#pragma once

#include "platform/core/BoundedString.h"

#include <functional>
#include <string>

// The run time around a program's main block: it brings the window toolkit up, runs the
// block under its own exception handler, runs the exit procedures and answers the exit
// code: ExitCode once the block has returned. An exception that escapes the block is the
// run time's last resort: a box titled "Exception occured" says "Exception occured: ",
// the message and "Program is terminated.", and the program ends with exit code 1 once
// the exit procedures ran. With no display to open it says so on the error stream,
// "<program>: no display could be opened: <why>", before the block runs: when none is
// named (neither QT_QPA_PLATFORM nor DISPLAY nor WAYLAND_DISPLAY set) it answers 1 at
// once, and when none that is named can be reached the program ends with exit code 1.
// The toolkit is handed the program's name alone, whatever the command line holds.
//
// For the start-up benchmark (bench/startup.sh), BRELVANITE_REPORT_FIRST_PAINT (any
// value) prints the line "first-paint" on the standard output once a top-level window
// has painted for the first time.
int RunMainBlock(int& argc, char** argv, const std::function<void()>& block);

// Puts the toolkit's own translations for the locale (a name such as "de_DE") in place
// of those loaded before, so that its standard dialogs (the file dialog, the error
// boxes) speak the user's language; RunMainBlock loads those of the user's locale once
// it has brought the toolkit up. False when the system has none for that locale.
bool LoadToolkitTranslations(const std::string& locale);

// The code the program ends with when its block returns; 0 from the start of the block
// on. Whatever ends the program because of an error sets another, so that whoever
// started it can tell.
int ExitCode() noexcept;
void SetExitCode(int code) noexcept;

// The texts of the last-resort box.
inline constexpr const char* LastResortTitle = "Exception occured";
inline constexpr const char* LastResortPrefix = "Exception occured: ";
inline constexpr const char* LastResortClosing = "Program is terminated.";

// The box's text for an exception message: the prefix, the message, a line break and
// the closing sentence.
std::string LastResortText(const std::string& message);
