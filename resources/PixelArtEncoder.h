#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// Turns the program's pictures, drawn as text in the source, into the byte layouts the
// platform reads: OS/2 1.x colour pointers and icons, 1.x bitmap files, and named
// resource blocks.
//
// A picture is 32 rows of 32 characters, top row first, as one would draw it. Each
// character names a palette index in hexadecimal ("0" to "F"); in a pointer or an
// icon "." leaves the pixel transparent.

constexpr int PixelArtSize = 32;
using TPixelArt = std::array<std::string_view, PixelArtSize>;

// Sixteen colours as 0xRRGGBB.
using TPalette16 = std::array<std::uint32_t, 16>;

// The sixteen colours of the platform's 4-bit pictures, in the platform's order.
extern const TPalette16 StandardPalette16;

enum class TPointerKind { Pointer, Icon }; // "CP" or "CI"

// 874 bytes: mask header, mask colours, colour header, 16 colours, the AND/XOR mask
// (XOR all zero) and the 4-bit colour bits. The hotspot counts from the left and
// bottom edges.
std::vector<std::uint8_t> EncodeColourPointer(TPointerKind kind, const TPixelArt& art, int hotspotX, int hotspotY,
    const TPalette16& palette);

// 586 bytes: file header, information header, 16 colours and the 4-bit pixels. The art
// may not hold ".".
std::vector<std::uint8_t> EncodeBitmapFile(const TPixelArt& art, int hotspotX, int hotspotY, const TPalette16& palette);

// A component's palette picture: 24 rows of 24 characters, top row first.
constexpr int PaletteArtSize = 24;
using TPaletteArt = std::array<std::string_view, PaletteArtSize>;

// 362 bytes: file header, information header, 16 colours and the 4-bit pixels of a
// 24 x 24 picture. The art may not hold ".".
std::vector<std::uint8_t> EncodePaletteBitmap(const TPaletteArt& art, const TPalette16& palette);

// Appends one entry (length, name, data) to a named resource block; the name is
// stored as given.
void AppendResourceEntry(std::vector<std::uint8_t>& block, std::string_view name, const std::vector<std::uint8_t>& data);
// Appends the 32-bit 0 that ends a block.
void EndResourceBlock(std::vector<std::uint8_t>& block);
