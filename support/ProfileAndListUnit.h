#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Classes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads a string value of the user profile; Default when the profile has no such
// application or key. Never fails.
BoundedString GetUserProfileString(const BoundedString& application, const BoundedString& key,
    const BoundedString& defaultValue);
// Writes a string value of the user profile. Raises Exception with the message
// "Error writing INI [<application>/<key>] rc = <8 hex digits>" when the write fails.
void SetUserProfileString(const BoundedString& application, const BoundedString& key,
    const BoundedString& value);

// A value as the profile holds it, every byte of it, or why there is none.
enum class TStoredValueState { Stored, Missing, Unreadable };
struct TStoredValue {
    TStoredValueState State = TStoredValueState::Missing;
    std::string Bytes;
};
// Reads the values of Keys under Application in one go, so another process's lock is
// waited for once. Missing means no such key or no profile yet; anything else that
// keeps a value from being read leaves it Unreadable. Answers 0, or the error id of the
// first value that could not be read.
std::uint32_t GetUserProfileValues(const BoundedString& application, const std::vector<BoundedString>& keys,
    std::vector<TStoredValue>& values);
// Writes Bytes exactly, whatever their length and content; fails as SetUserProfileString.
void SetUserProfileBytes(const BoundedString& application, const BoundedString& key, std::string_view bytes);

// The full path of the running program's executable file.
BoundedString GetApplicationFilename();
// The directory of that file, ending in a directory separator.
BoundedString GetApplicationDir();

// Destroys every object of the list and sets its slot to nil; Count stays.
void ClearListAndObjects(TList& list);
// Destroys the objects and the list and sets the variable to nil; nil does nothing.
void DestroyListAndObjects(TList*& list);
