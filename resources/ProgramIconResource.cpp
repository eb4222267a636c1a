#include "resources/ProgramIconResource.h"

#include "resources/PixelArtEncoder.h"

namespace {

// A globe (blue seas, green land, lit from the upper left) with a small browser window
// in front of it: the program looks after the Internet programs. "." is transparent.
constexpr TPixelArt ProgramIconArt = {
    "...........0000.................",
    "........0009999000..............",
    "......00BB9999999900............",
    ".....0BBB999999999990...........",
    "....0BBB99999999999990..........",
    "...0BBB9AAA999999999990.........",
    "..0BBBAAAAAA999AAAAA9990........",
    "..0BBAAAAAA9999AAAAA9990........",
    ".0BBAAAAAAA9999AAAAA99990.......",
    ".0B9AAAAAA99999999AAA9990.......",
    ".099AAAAA999999999AAA9990.......",
    "0999AAA99999999999AAA99110......",
    "0999AAA999999999999A991110......",
    "0999AAA9999999999999A11110......",
    "0999AAA99A999999999A221110......",
    ".0999A99AAAA9999999121110.......",
    ".0999999AAAAA9900000000000000000",
    ".0999999AAAAA9901111111111181810",
    "..099999AAAAA9901111111111181810",
    "..0999999AAAA9908888888888888870",
    "...0999999AAA910FFFFFFFFFFFFFF70",
    "....099999AAA110F99999999999FF70",
    ".....09999991110FFFFFFFFFFFFFF70",
    "......0099911110F88888888FFFFF70",
    "........00011110FFFFFFFFFFFFFF70",
    "...........00000F8888888888FFF70",
    "...............0FFFFFFFFFFFFFF70",
    "...............0F888888FFFFFFF70",
    "...............0FFFFFFFFFFFFFF70",
    "...............07777777777777770",
    "...............00000000000000000",
    "................................",
};

// An icon has no use for a hotspot; the middle is as good as any.
constexpr int HotspotX = 16;
constexpr int HotspotY = 16;

} // namespace

std::span<const std::uint8_t> ProgramIconResource()
{
    static const std::vector<std::uint8_t> icon =
        EncodeColourPointer(TPointerKind::Icon, ProgramIconArt, HotspotX, HotspotY, StandardPalette16);
    return icon;
}

TImageError RegisterProgramIcon()
{
    const std::span<const std::uint8_t> icon = ProgramIconResource();
    return RegisterIconResource(ProgramIconId, icon.data(), icon.size());
}
