#pragma once

#include <cstdint>
#include <span>

// The cool bar's picture for a design environment's component palette: a 32-bit length
// (362), then an OS/2 1.x bitmap file of 24 x 24 pixels in 16 colours with its pixels at
// offset 74. The running program never shows it.
std::span<const std::uint8_t> CoolBarPaletteResource();
