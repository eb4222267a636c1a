/*
 * Copies a bounded string's bytes, embedded NULs included, into a new block and appends a
 * terminating NUL.
 */
#include "support/NulTextUnit.h"

#include "platform/core/Process.h"

#include <cstring>

char* StringToNewCString(const BoundedString& s)
{
    char* block = AllocateCString(s.Length() + 1);
    std::memcpy(block, s.Data(), s.Length());
    block[s.Length()] = '\0';
    return block;
}
