#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The OS/2 profile services, kept in an SQLite database; docs/architecture.md ("User
// profile") states where it lives, how it is opened and which error ids a failed write
// leaves behind.

using ULONG = std::uint32_t;
using BOOL = std::uint32_t;
using HINI = std::uintptr_t;
using HAB = std::uintptr_t;
using ERRORID = ULONG;

#ifndef TRUE
constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
constexpr BOOL FALSE = 0;
#endif

// The one profile this system handles: the user profile.
constexpr HINI HINI_USERPROFILE = static_cast<HINI>(-1);

// One value of a query of several keys at once.
enum class TProfileValueState {
    Stored, // Bytes holds every stored byte
    Missing, // no such key, or no profile yet
    Unreadable, // the profile is there but this value could not be read
};

struct TProfileValue {
    const char* Key = nullptr;
    TProfileValueState State = TProfileValueState::Unreadable;
    std::string Bytes;
};

// The text a stored value holds: a writer of C strings stores a value with its
// terminating NUL, which is not part of the text. Only that one NUL is left out.
std::string_view StoredText(std::string_view bytes);

// Copies the stored value of (Application, Key), or Default when there is none, into
// Buffer followed by a NUL, and answers the number of bytes copied counting the NUL.
// A stored value that ends in a NUL brings its own: that NUL is the one counted.
// At most BufferSize bytes are written; a longer value is cut to BufferSize - 1 bytes.
// Never fails: a missing, unreadable, locked-too-long or corrupt profile answers the
// default. The journal of a writer that died while committing is rolled back first when
// it is the profile owner's alone, so every committed value is seen. A null Default
// with no stored value, or no buffer, answers 0.
ULONG PrfQueryProfileString(HINI hini, const char* application, const char* key,
    const char* defaultValue, void* buffer, ULONG bufferSize);

// Reads the values of Count keys of one application in one read transaction, so a lock
// held by another process is waited out once, for at most the busy timeout, however
// many keys are asked for. Every stored byte comes back, NULs included, whatever the
// length. Answers 0 when every value was read (a profile that does not exist yet holds
// no values: each is Missing), else the error id of the first value that could not be
// read; each value that could not be read is Unreadable. Only a path that names nothing
// (ENOENT) means "no profile"; one that cannot be reached, or a journal beside the
// profile that is not a regular file, answers SQLITE_CANTOPEN, and a hot journal that
// is not the owner's alone is left as it is and answers SQLITE_READONLY_ROLLBACK.
ERRORID PrfQueryProfileValues(HINI hini, const char* application, TProfileValue* values, ULONG count);

// Stores Value under (Application, Key) in one transaction, creating the profile on
// the first write. Answers TRUE, or FALSE and leaves an error id for WinGetLastError.
// Null arguments are refused (FALSE); nothing is ever deleted through this call.
BOOL PrfWriteProfileString(HINI hini, const char* application, const char* key, const char* value);
// The same for Size bytes of Data, which may hold NULs. A null Data is refused, so this
// call never deletes a key either.
BOOL PrfWriteProfileData(HINI hini, const char* application, const char* key, const void* data, ULONG size);
// Stores Value under (Application, Key) only when the key holds no value yet; a value
// that is there, of whatever type, is left as it is. Answers TRUE either way, or FALSE
// and an error id as PrfWriteProfileString.
BOOL PrfAddProfileString(HINI hini, const char* application, const char* key, const char* value);

// The error id of the last failed profile call of the calling thread; reading it
// resets it to 0. The anchor block is accepted for its shape only.
ERRORID WinGetLastError(HAB hab);

// How long a profile call waits for another process's lock, in milliseconds:
// BRELVANITE_PROFILE_BUSY_MS when it holds a number from 0 to 600000, else 5000.
int ProfileBusyTimeoutMs();
