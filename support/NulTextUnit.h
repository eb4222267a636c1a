#pragma once

#include "platform/core/BoundedString.h"

// A new NUL-terminated copy of S in a block of Length + 1 bytes. The caller owns it and
// releases it with the platform's FreeCString.
char* StringToNewCString(const BoundedString& s);
