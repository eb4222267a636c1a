#pragma once

// For the platform's own window code and its test helpers only: the toolkit's keys
// behind the virtual keys of the memo's keyboard records. Nothing above platform/
// includes this.

#include <cstdint>

// Each answers 0 for a key that has no counterpart.
std::uint16_t VirtualKeyOf(int key);
int QtKeyOf(std::uint16_t virtualKey);
