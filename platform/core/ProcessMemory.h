#pragma once

#include <cstdint>

// The memory the running process holds in RAM (its resident set), in bytes. False, with
// Bytes 0, when the host does not tell.
[[nodiscard]] bool QueryResidentMemory(std::uint64_t& bytes);
