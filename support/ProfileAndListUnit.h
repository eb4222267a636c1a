#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Classes.h"
#include "platform/core/Profile.h"

#include <cstdint>
#include <vector>

// Reads a string value of the user profile; Default when the profile has no such
// application or key. Never fails.
BoundedString GetUserProfileString(const BoundedString& application, const BoundedString& key,
    const BoundedString& defaultValue);
// Writes a string value of the user profile. Raises Exception with the message
// "Error writing INI [<application>/<key>] rc = <8 hex digits>" when the write fails.
void SetUserProfileString(const BoundedString& application, const BoundedString& key,
    const BoundedString& value);

// Writes Value only where the profile holds no value under Key yet; a value that is
// there, of whatever type, is left as it is. Fails as SetUserProfileString.
void AddUserProfileString(const BoundedString& application, const BoundedString& key,
    const BoundedString& value);

// Reads the values of the keys the entries name, under Application, in one go, so
// another process's lock is waited for once. Each entry gets every stored byte but a
// trailing NUL, as GetUserProfileString drops it (a NUL elsewhere stays), or says the
// key is Missing (no such key, or no profile yet) or Unreadable (anything else kept the
// value from being read). Answers 0, or the error id of the first value that could not
// be read.
std::uint32_t GetUserProfileValues(const BoundedString& application, std::vector<TProfileValue>& values);

// The full path of the running program's executable file.
BoundedString GetApplicationFilename();
// The directory of that file, ending in a directory separator.
BoundedString GetApplicationDir();

// Destroys every object of the list and sets its slot to nil; Count stays.
void ClearListAndObjects(TList& list);
// Destroys the objects and the list and sets the variable to nil; nil does nothing.
void DestroyListAndObjects(TList*& list);
