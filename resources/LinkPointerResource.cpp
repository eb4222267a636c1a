#include "resources/LinkPointerResource.h"

#include "resources/PixelArtEncoder.h"

namespace {

// A hand pointing upwards with its index finger, with a cuff at the wrist. Colour 15
// is the hand, 0 its outline, 7 and 8 the shading; "." is transparent. The hotspot is
// the tip of the index finger, 4 pixels from the left and 30 from the bottom.
constexpr TPixelArt LinkPointerArt = {
    "....00..........................",
    "...0FF0.........................",
    "...0FF0.........................",
    "...0FF0.........................",
    "...0FF0.........................",
    "...0FF000.......................",
    "...0FF0FF000....................",
    "...0FF0FF0FF00..................",
    ".000FF0FF0FF0F0.................",
    "0FF0FF0FF0FF0F70................",
    "0FF0FFFFFFFFFF70................",
    "0FFFFFFFFFFFFF70................",
    ".0FFFFFFFFFFFF70................",
    ".0FFFFFFFFFFF870................",
    "..0FFFFFFFFFF70.................",
    "..0FFFFFFFFF870.................",
    "...0FFFFFFF870..................",
    "...00000000000..................",
    "...08888888870..................",
    "...00000000000..................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

constexpr int HotspotX = 4;
constexpr int HotspotY = 30;

std::vector<std::uint8_t> BuildBlock()
{
    std::vector<std::uint8_t> block;
    AppendResourceEntry(block, "LINKPOINTER",
        EncodeColourPointer(TPointerKind::Pointer, LinkPointerArt, HotspotX, HotspotY, StandardPalette16));
    EndResourceBlock(block);
    return block;
}

} // namespace

std::span<const std::uint8_t> LinkPointerResource()
{
    static const std::vector<std::uint8_t> block = BuildBlock();
    return block;
}
