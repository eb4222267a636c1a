#pragma once

#include <cstdint>
#include <span>

// The named pointer block that carries the link pointer: one entry "LINKPOINTER" of
// 874 bytes (an OS/2 1.x colour pointer, hotspot (4, 30)) and the end mark, 894 bytes
// in all.
std::span<const std::uint8_t> LinkPointerResource();
