#pragma once

#include "platform/graphics/Pointers.h"

#include <cstdint>
#include <span>

// The program's own icon: a globe with a browser window in front of it, 32 x 32 in 16
// colours, as an 874-byte OS/2 1.x icon ("CI" headers, the colour-pointer layout). The
// same bytes are the main window definition's "rnIcon" block and pointer resource 1,
// the frame icon of every form.
std::span<const std::uint8_t> ProgramIconResource();

// The number of the pointer resource that holds the program's icon.
constexpr std::uint32_t ProgramIconId = 1;

// Registers the icon as pointer resource ProgramIconId.
[[nodiscard]] TImageError RegisterProgramIcon();
