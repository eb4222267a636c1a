/*
 * Builds OS/2 1.x picture files and named resource blocks byte by byte into vectors. Each encoder
 * writes one or two headers through PutHeader and a 16-colour palette. It then appends pixel rows
 * converted from the text art by Index, bottom row first. Asserts check that the running length
 * matches each computed bits offset before pixels follow. Every multi-byte field goes out
 * little-endian.
 */
#include "resources/PixelArtEncoder.h"

#include <cassert>

namespace {

// The 14-byte file header plus the 12-byte information header; it is also the value written into
// each header's own size field.
constexpr std::uint32_t HeaderSize = 26;
constexpr std::uint32_t InfoHeaderSize = 12;
constexpr std::uint32_t PaletteBytes = 16 * 3;
// One bit per pixel, so a 32-pixel mask row takes 4 bytes.
constexpr std::uint32_t MaskRowBytes = PixelArtSize / 8;

// Low byte first: 362 is written as 0x6A, 0x01.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Low word first, so the four bytes run from least to most significant.
void PutDWord(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutWord(out, value & 0xFFFF);
    PutWord(out, value >> 16);
}

// Takes 0xRRGGBB and writes blue, green, red: 0x800000 becomes 00 00 80.
void PutColour(std::vector<std::uint8_t>& out, std::uint32_t rgb)
{
    out.push_back(static_cast<std::uint8_t>(rgb));
    out.push_back(static_cast<std::uint8_t>(rgb >> 8));
    out.push_back(static_cast<std::uint8_t>(rgb >> 16));
}

// The 14-byte file header and the 12-byte information header of the 1.x layout.
void PutHeader(std::vector<std::uint8_t>& out, std::string_view type, int hotspotX, int hotspotY,
    std::uint32_t bitsOffset, int width, int height, int bitCount)
{
    // Only the first two characters of Type are written, such as "CP", "CI" or "BM".
    out.push_back(static_cast<std::uint8_t>(type[0]));
    out.push_back(static_cast<std::uint8_t>(type[1]));
    PutDWord(out, HeaderSize);
    PutWord(out, static_cast<std::uint32_t>(hotspotX));
    PutWord(out, static_cast<std::uint32_t>(hotspotY));
    PutDWord(out, bitsOffset);
    PutDWord(out, InfoHeaderSize);
    PutWord(out, static_cast<std::uint32_t>(width));
    PutWord(out, static_cast<std::uint32_t>(height));
    PutWord(out, 1);
    PutWord(out, static_cast<std::uint32_t>(bitCount));
}

void PutPalette(std::vector<std::uint8_t>& out, const TPalette16& palette)
{
    for (std::uint32_t rgb : palette)
        PutColour(out, rgb);
}

bool Transparent(char ch)
{
    return ch == '.';
}

// The palette index a character names; a transparent pixel stores 0.
std::uint8_t Index(char ch)
{
    // "C" gives 12; lowercase letters name no colour and fall through to the assert.
    if (ch >= '0' && ch <= '9')
        return static_cast<std::uint8_t>(ch - '0');
    if (ch >= 'A' && ch <= 'F')
        return static_cast<std::uint8_t>(ch - 'A' + 10);
    assert(Transparent(ch) && "pixel art holds a character that names no colour");
    return 0;
}

void AssertShape(const TPixelArt& art)
{
    for ([[maybe_unused]] std::string_view row : art)
        assert(row.size() == PixelArtSize && "every row of the pixel art is 32 characters");
}

// 32 rows of 4-bit pixels, bottom row first, the left pixel in the high half.
void PutColourBits(std::vector<std::uint8_t>& out, const TPixelArt& art)
{
    // Each byte holds two pixels, so "0F" gives 0x0F: 16 bytes a row, 512 in all.
    for (int row = PixelArtSize - 1; row >= 0; --row)
        for (int x = 0; x < PixelArtSize; x += 2)
            out.push_back(static_cast<std::uint8_t>(Index(art[row][x]) << 4 | Index(art[row][x + 1])));
}

} // namespace

const TPalette16 StandardPalette16 = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xCCCCCC, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

std::vector<std::uint8_t> EncodeColourPointer(TPointerKind kind, const TPixelArt& art, int hotspotX, int hotspotY,
    const TPalette16& palette)
{
    AssertShape(art);
    const std::string_view type = kind == TPointerKind::Icon ? "CI" : "CP";
    // 26 + 6 (two mask colours) + 26 + 48 = 106, where the mask bits start.
    const std::uint32_t maskBits = HeaderSize + 2 * 3 + HeaderSize + PaletteBytes;
    // The mask has 64 rows of 4 bytes (256), so the colour bits start at 362; their 512 bytes
    // bring the pointer to 874.
    const std::uint32_t colourBits = maskBits + 2 * PixelArtSize * MaskRowBytes;

    std::vector<std::uint8_t> out;
    // Twice the picture's height, because the mask holds the XOR and AND halves stacked.
    PutHeader(out, type, hotspotX, hotspotY, maskBits, PixelArtSize, 2 * PixelArtSize, 1);
    PutColour(out, 0x000000);
    PutColour(out, 0xFFFFFF);
    PutHeader(out, type, hotspotX, hotspotY, colourBits, PixelArtSize, PixelArtSize, 4);
    PutPalette(out, palette);
    assert(out.size() == maskBits);

    // The XOR half comes first (the lower rows of the mask) and stays zero: no pixel of
    // these pictures inverts the screen.
    out.insert(out.end(), PixelArtSize * MaskRowBytes, 0);
    // In the AND half a set bit marks a transparent pixel; 0x80 >> bit puts the leftmost pixel in
    // the high bit, so "....0000" gives 0xF0.
    for (int row = PixelArtSize - 1; row >= 0; --row)
        for (int x = 0; x < PixelArtSize; x += 8) {
            std::uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (Transparent(art[row][x + bit]))
                    bits |= static_cast<std::uint8_t>(0x80 >> bit);
            out.push_back(bits);
        }
    // Ties the computed colour offset to what was actually written.
    assert(out.size() == colourBits);
    PutColourBits(out, art);
    return out;
}

std::vector<std::uint8_t> EncodeBitmapFile(const TPixelArt& art, int hotspotX, int hotspotY, const TPalette16& palette)
{
    AssertShape(art);
    for ([[maybe_unused]] std::string_view row : art)
        assert(row.find('.') == std::string_view::npos && "a bitmap has no transparent pixels");
    // 26 + 48 = 74; the 512 pixel bytes bring the file to 586.
    const std::uint32_t bits = HeaderSize + PaletteBytes;
    std::vector<std::uint8_t> out;
    PutHeader(out, "BM", hotspotX, hotspotY, bits, PixelArtSize, PixelArtSize, 4);
    PutPalette(out, palette);
    assert(out.size() == bits);
    PutColourBits(out, art);
    return out;
}

std::vector<std::uint8_t> EncodePaletteBitmap(const TPaletteArt& art, const TPalette16& palette)
{
    // The same 74-byte offset; 24 rows of 12 bytes add 288, giving 362 in all.
    const std::uint32_t bits = HeaderSize + PaletteBytes;
    std::vector<std::uint8_t> out;
    PutHeader(out, "BM", 0, 0, bits, PaletteArtSize, PaletteArtSize, 4);
    PutPalette(out, palette);
    assert(out.size() == bits);
    // Bottom row first, the left pixel in the high half; 12 bytes a row need no filler.
    for (int row = PaletteArtSize - 1; row >= 0; --row) {
        // Rows are checked here as they are read, since AssertShape handles only 32-character art.
        assert(art[row].size() == PaletteArtSize && "every row of a palette picture is 24 characters");
        for (int x = 0; x < PaletteArtSize; x += 2) {
            assert(!Transparent(art[row][x]) && !Transparent(art[row][x + 1]));
            out.push_back(static_cast<std::uint8_t>(Index(art[row][x]) << 4 | Index(art[row][x + 1])));
        }
    }
    return out;
}

// The layout is a 32-bit data length, one byte of name length, the name and then the data:
// "LINKPOINTER" with 874 bytes takes 4 + 1 + 11 + 874 = 890.
void AppendResourceEntry(std::vector<std::uint8_t>& block, std::string_view name, const std::vector<std::uint8_t>& data)
{
    // The single length byte limits names to 1 to 255 characters.
    assert(!name.empty() && name.size() <= 255);
    PutDWord(block, static_cast<std::uint32_t>(data.size()));
    block.push_back(static_cast<std::uint8_t>(name.size()));
    block.insert(block.end(), name.begin(), name.end());
    block.insert(block.end(), data.begin(), data.end());
}

// A zero where the next entry's length would stand marks the end.
void EndResourceBlock(std::vector<std::uint8_t>& block)
{
    PutDWord(block, 0);
}
