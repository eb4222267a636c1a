#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Classes.h"

// Reads a string value of the user profile; Default when the profile has no such
// application or key. Never fails.
BoundedString GetUserProfileString(const BoundedString& application, const BoundedString& key,
    const BoundedString& defaultValue);
// Writes a string value of the user profile. Raises Exception with the message
// "Error writing INI [<application>/<key>] rc = <8 hex digits>" when the write fails.
void SetUserProfileString(const BoundedString& application, const BoundedString& key,
    const BoundedString& value);

// The full path of the running program's executable file.
BoundedString GetApplicationFilename();
// The directory of that file, ending in a directory separator.
BoundedString GetApplicationDir();

// Destroys every object of the list and sets its slot to nil; Count stays.
void ClearListAndObjects(TList& list);
// Destroys the objects and the list and sets the variable to nil; nil does nothing.
void DestroyListAndObjects(TList*& list);
