#pragma once

#include "platform/core/FileSystem.h"

#include <cstddef>
#include <cstdint>

// The control-program services for the running process and for dynamic-link modules,
// over the host's program loader.

using HMODULE = std::uint32_t;
using PID = std::uint32_t;
using TID = std::uint32_t;
using PFN = void (*)();

constexpr APIRET ERROR_INVALID_HANDLE = 6;
constexpr APIRET ERROR_BAD_LENGTH = 24;
constexpr APIRET ERROR_MOD_NOT_FOUND = 126;
constexpr APIRET ERROR_PROC_NOT_FOUND = 127;

// Thread information block: only what callers here read.
struct TIB {
    TID tib_ordinal = 0;
};

// Process information block: pib_hmte is the module handle of the program's
// executable file, which DosQueryModuleName turns into its path.
struct PIB {
    PID pib_ulpid = 0;
    PID pib_ulppid = 0;
    HMODULE pib_hmte = 0;
};

// The value of the environment variable Name as the process's environment holds it at
// the call: Value points at its text, which stays valid until the environment changes.
// A variable that is not set answers ERROR_ENVVAR_NOT_FOUND and a null Value; an empty
// or null Name, ERROR_INVALID_PARAMETER.
APIRET DosScanEnv(const char* name, const char** value);

// Points the arguments at the calling thread's and process's blocks; either may be null.
APIRET DosGetInfoBlocks(TIB** threadBlock, PIB** processBlock);

// The fully qualified file name of a module, NUL-terminated in Buffer. Only the
// program's own module (pib_hmte) has a name here. On any failure Buffer holds the
// empty text (when it has room for the NUL): ERROR_BAD_LENGTH when the name does not
// fit, ERROR_INVALID_HANDLE for another handle.
APIRET DosQueryModuleName(HMODULE module, ULONG bufferLength, char* buffer);

// Loads a dynamic-link module by its name alone. The name is mapped to a host library
// "lib<NAME>.so" as given, then "lib<name>.so" in lower case, and looked up along the
// host loader's search path (the program's run paths, LD_LIBRARY_PATH, the system's
// libraries) without its empty or relative directories, so never in the current
// directory or below it. A name with a directory part ("/" or "\"), an empty name or
// one longer than 255 bytes is refused with ERROR_INVALID_NAME. On failure the module's name is
// copied (cut, NUL-terminated) into FailName and the answer is ERROR_MOD_NOT_FOUND.
APIRET DosLoadModule(char* failName, ULONG failNameLength, const char* moduleName, HMODULE* module);
// The address of the entry Name (Ordinal 0) of a loaded module. Lookups by ordinal are
// not supported on this host and answer ERROR_PROC_NOT_FOUND.
APIRET DosQueryProcAddr(HMODULE module, ULONG ordinal, const char* name, PFN* address);
// Releases a module loaded by DosLoadModule; its handle is invalid afterwards.
APIRET DosFreeModule(HMODULE module);

// The platform's allocator for NUL-terminated texts: a block of Size bytes, released
// with FreeCString (and only with it). FreeCString of null does nothing.
char* AllocateCString(std::size_t size);
void FreeCString(char* text);
