#pragma once

#include <cstdint>
#include <span>

// The named bitmap block of the message form: "ERRORBITMAP", "QUESTIONBITMAP" and
// "INFOBITMAP", each a 586-byte OS/2 1.x bitmap file of 32 x 32 pixels in 16 colours,
// then the end mark. The program registers it at start-up and never loads it.
std::span<const std::uint8_t> MessageBitmapsResource();
