#pragma once

#include "platform/core/BoundedString.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The platform's format for named resource blocks, as programs carry them in their
// data: a sequence of entries, each a 32-bit little-endian length N, a name (a length
// byte and that many characters) and N bytes of data; a 32-bit 0 ends the block.

struct TResourceEntry {
    BoundedString Name;               // as stored in the block
    std::span<const std::uint8_t> Data; // points into the parsed block
};

enum class TResourceBlockError {
    None,
    Truncated,     // the block ends inside an entry's length, name or before the end mark
    LengthPastEnd, // an entry's data reaches past the end of the block
    EmptyName,     // an entry without a name could never be found
};

// Reads every entry of a block of Size bytes, never looking past Size. On an error
// Entries holds what came before the fault; the caller decides whether to use it.
TResourceBlockError ParseResourceBlock(const void* data, std::size_t size, std::vector<TResourceEntry>& entries);

// The two registries of named blocks. Each keeps its own copy of a block, so the
// caller's memory need not outlive the call. A block that does not parse as a whole
// registers nothing. Names are compared in upper case; where two registered blocks
// hold the same name, the one registered first answers.
[[nodiscard]] TResourceBlockError RegisterPointerResources(const void* data, std::size_t size);
[[nodiscard]] TResourceBlockError RegisterBitmapResources(const void* data, std::size_t size);

// The data of the entry of that name, or an empty span when no registered block holds
// it. The bytes live as long as the program.
std::span<const std::uint8_t> FindPointerResource(const BoundedString& name);
std::span<const std::uint8_t> FindBitmapResource(const BoundedString& name);
