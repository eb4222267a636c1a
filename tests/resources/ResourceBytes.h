#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

// Reading the little-endian fields of a resource's bytes, for the tests of the
// program's pictures.

inline std::uint32_t WordAt(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8);
}

inline std::uint32_t DWordAt(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return WordAt(bytes, at) | WordAt(bytes, at + 2) << 16;
}

inline std::string TextAt(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t length)
{
    return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + length));
}

// The fields of a 1.x file header and information header, as a row of expectations.
struct THeaderFields {
    const char* Type;
    std::uint32_t HotspotX;
    std::uint32_t HotspotY;
    std::uint32_t BitsOffset;
    std::uint32_t Width;
    std::uint32_t Height;
    std::uint32_t BitCount;
};

inline void ExpectHeader(std::span<const std::uint8_t> bytes, std::size_t at, const THeaderFields& h)
{
    SCOPED_TRACE("header at " + std::to_string(at));
    EXPECT_EQ(TextAt(bytes, at, 2), h.Type);
    EXPECT_EQ(DWordAt(bytes, at + 2), 26u) << "size of both headers";
    EXPECT_EQ(WordAt(bytes, at + 6), h.HotspotX);
    EXPECT_EQ(WordAt(bytes, at + 8), h.HotspotY);
    EXPECT_EQ(DWordAt(bytes, at + 10), h.BitsOffset);
    EXPECT_EQ(DWordAt(bytes, at + 14), 12u) << "size of the information header";
    EXPECT_EQ(WordAt(bytes, at + 18), h.Width);
    EXPECT_EQ(WordAt(bytes, at + 20), h.Height);
    EXPECT_EQ(WordAt(bytes, at + 22), 1u) << "planes";
    EXPECT_EQ(WordAt(bytes, at + 24), h.BitCount);
}

// The sixteen colours every picture of the program uses, as red, green, blue.
inline constexpr std::uint32_t ProgramPalette[16] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xCCCCCC, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

// Sixteen 3-byte entries in the order blue, green, red.
inline void ExpectProgramPalette(std::span<const std::uint8_t> bytes, std::size_t at)
{
    for (std::size_t i = 0; i < 16; ++i) {
        const std::size_t entry = at + 3 * i;
        const std::uint32_t rgb = static_cast<std::uint32_t>(bytes[entry + 2]) << 16 | bytes[entry + 1] << 8 | bytes[entry];
        EXPECT_EQ(rgb, ProgramPalette[i]) << "palette entry " << i;
    }
}

// The 4-bit colour index of pixel X in row Y counted from the bottom of a picture whose
// bits start at Bits, RowBytes a row (16 for 32 pixels).
inline int ColourIndexAt(std::span<const std::uint8_t> bytes, std::size_t bits, int x, int y, std::size_t rowBytes = 16)
{
    const std::uint8_t pair = bytes[bits + static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) / 2];
    return x % 2 == 0 ? pair >> 4 : pair & 0x0F;
}
