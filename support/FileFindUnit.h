#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/FileSystem.h"

// Starts a search for Path that finds entries with any attribute. Answers 0 when an
// entry was found, otherwise the negated system error code. A record whose search
// failed can still be handed to CloseFind.
int FindFirstAnyFile(const BoundedString& path, TSearchRec& searchRec);
void CloseFind(TSearchRec& searchRec);
