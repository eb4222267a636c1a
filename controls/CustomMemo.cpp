#include "controls/CustomMemo.h"

#include "platform/core/Components.h"
#include "platform/core/FormReader.h"
#include "platform/widgets/PublishedProperties.h"

#include <array>
#include <string_view>
#include <vector>

namespace {

constexpr int PaletteSize = 24;

// A memo: a white page with lines of text in a grey frame, on light grey. Each character
// is a colour index of the palette below.
constexpr std::array<std::string_view, PaletteSize> PaletteArt = {
    "888888888888888888888888",
    "877777777777777777777778",
    "87FFFFFFFFFFFFFFFFFFFF78",
    "87FFFFFFFFFFFFFFFFFFFF78",
    "87F000000000000FFFFFFF78",
    "87FFFFFFFFFFFFFFFFFFFF78",
    "87F000000000000000FFFF78",
    "87FFFFFFFFFFFFFFFFFFFF78",
    "87F0000000000FFFFFFFFF78",
    "87FFFFFFFFFFFFFFFFFFFF78",
    "87F00000000000000FFFFF78",
    "87FFFFFFFFFFFFFFFFFFFF78",
    "87F000000000FFFFFFFFFF78",
    "87FFFFFFFFFFFFFFFFFFFF78",
    "87F0000000000000000FFF78",
    "87FFFFFFFFFFFFFFFFFFFF78",
    "87F00000000000FFFFFFFF78",
    "87FFFFFFFFFFFFFFFFFFFF78",
    "87F0000000FFFFFFFFFFFF78",
    "87FFFFFFFFFFFFFFFFFFFF78",
    "87FFFFFFFFFFFFFFFFFFFF78",
    "877777777777777777777778",
    "888888888888888888888888",
    "888888888888888888888888",
};

constexpr std::array<std::uint32_t, 16> PaletteColours = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xCCCCCC, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

std::uint8_t Nibble(char ch) { return static_cast<std::uint8_t>(ch <= '9' ? ch - '0' : ch - 'A' + 10); }

std::vector<std::uint8_t> EncodePaletteBitmap()
{
    constexpr std::uint32_t BitsOffset = 14 + 12 + 16 * 3;
    constexpr std::uint32_t RowBytes = PaletteSize / 2;
    constexpr std::uint32_t FileSize = BitsOffset + PaletteSize * RowBytes;
    std::vector<std::uint8_t> out;
    Put32(out, FileSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, 26);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, BitsOffset);
    Put32(out, 12);
    Put16(out, PaletteSize);
    Put16(out, PaletteSize);
    Put16(out, 1);
    Put16(out, 4);
    for (std::uint32_t colour : PaletteColours) {
        out.push_back(static_cast<std::uint8_t>(colour & 0xFF));
        out.push_back(static_cast<std::uint8_t>((colour >> 8) & 0xFF));
        out.push_back(static_cast<std::uint8_t>((colour >> 16) & 0xFF));
    }
    // Rows are stored bottom row first; 24 pixels of 4 bits fill 12 bytes, already a
    // multiple of 4.
    for (int row = PaletteSize - 1; row >= 0; --row) {
        std::string_view line = PaletteArt[static_cast<std::size_t>(row)];
        for (std::size_t x = 0; x < line.size(); x += 2)
            out.push_back(static_cast<std::uint8_t>(Nibble(line[x]) << 4 | Nibble(line[x + 1])));
    }
    return out;
}

} // namespace

std::span<const std::uint8_t> CustomMemoPaletteBitmap()
{
    static const std::vector<std::uint8_t> block = EncodePaletteBitmap();
    return block;
}

void TCustomMemo::SetupDefaults()
{
    TMemo::SetupDefaults();
    FStoreLines = true;
}

std::int32_t TCustomMemo::TextHeight()
{
    // Untranslated text has LF alone as its line end, so the length and the line of the
    // last position are counted the same way.
    Perform(MLM_FORMAT, MLFIE_NOTRANS, 0);
    std::intptr_t length = Perform(MLM_QUERYTEXTLENGTH, 0, 0);
    std::intptr_t line = Perform(MLM_LINEFROMCHAR, length, 0);
    return static_cast<std::int32_t>((line + 1) * Font()->Height());
}

void TCustomMemo::CharMessage(TMessage& message)
{
    std::uint16_t flags = CharMsgFlags(message);
    std::uint16_t key = CharMsgVirtualKey(message);
    if ((flags & KC_KEYUP) || (key != VK_PAGEUP && key != VK_PAGEDOWN)) {
        TMemo::CharMessage(message);
        return;
    }
    if (flags & KC_CTRL)
        SetCharMsgVirtualKey(message, key == VK_PAGEUP ? VK_HOME : VK_END);
    std::intptr_t anchor = 0;
    if (flags & KC_SHIFT)
        anchor = Perform(MLM_QUERYSEL, MLFQS_ANCHORSEL, 0);
    TMemo::CharMessage(message);
    // The selection runs from the anchor held before the key to wherever the key moved
    // the cursor, whatever the entry field did with the selection itself.
    if (flags & KC_SHIFT) {
        std::intptr_t cursor = Perform(MLM_QUERYSEL, MLFQS_CURSORSEL, 0);
        Perform(MLM_SETSEL, anchor, cursor);
    }
}

void TCustomMemo::DestroyWindow()
{
    if (FStoreLines)
        TMemo::DestroyWindow();
    else
        DestroyControlWindow();
}

void CustomMemoInitialization()
{
    RegisterClasses<TCustomMemo>();
    RegisterPlatformPublishedClasses();
    RegisterPublished<TCustomMemo, TControl>({
        published::Boolean<TCustomMemo>("StoreLines", &TCustomMemo::StoreLines, &TCustomMemo::SetStoreLines),
    });
}
