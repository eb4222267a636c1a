#pragma once

#include "platform/core/BoundedString.h"

// S without its last character when that is "\".
BoundedString StripTrailingBackslash(const BoundedString& s);
// "\" for the empty text; S when it ends in "\"; otherwise S and "\" (cut at 255).
BoundedString AddTrailingBackslash(const BoundedString& s);
// True for the empty text and "\", for a present drive ("C:", "C:\") and for an
// existing directory; one trailing backslash is ignored.
bool DirectoryExists(const BoundedString& dir);
// Searches FileName in the current directory, then along the directories listed in
// the environment variable VariableName. Found holds the path on success and is
// empty otherwise.
bool SearchEnvironmentPath(const BoundedString& variableName, const BoundedString& fileName,
    BoundedString& found);
