#include "resources/CoolBarPaletteResource.h"

#include "resources/PixelArtEncoder.h"

#include <vector>

namespace {

// Three flat buttons on light grey (8) over a grey bottom line (7): a blue circle (9),
// a green square (10) on the hot button, framed in black (0) with a white (15) and grey
// bevel, and a red triangle (12).
constexpr TPaletteArt CoolBarArt = {
    "888888888888888888888888",
    "888888888888888888888888",
    "888888888888888888888888",
    "888888888888888888888888",
    "888888888888888888888888",
    "888888880000000888888888",
    "888888880FFFF70888888888",
    "888888880F88870888888888",
    "888888880F88870888888888",
    "889998880FAAA708888C8888",
    "899999880FAAA70888CCC888",
    "899999880FAAA70888CCC888",
    "899999880FAAA7088CCCCC88",
    "889998880FAAA7088CCCCC88",
    "888888880F88870888888888",
    "888888880F88870888888888",
    "888888880F88870888888888",
    "888888880F77770888888888",
    "888888880000000888888888",
    "777777777777777777777777",
    "888888888888888888888888",
    "888888888888888888888888",
    "888888888888888888888888",
    "888888888888888888888888",
};

std::vector<std::uint8_t> Build()
{
    std::vector<std::uint8_t> bitmap = EncodePaletteBitmap(CoolBarArt, StandardPalette16);
    std::vector<std::uint8_t> out;
    auto size = static_cast<std::uint32_t>(bitmap.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    out.insert(out.end(), bitmap.begin(), bitmap.end());
    return out;
}

} // namespace

std::span<const std::uint8_t> CoolBarPaletteResource()
{
    static const std::vector<std::uint8_t> resource = Build();
    return resource;
}
