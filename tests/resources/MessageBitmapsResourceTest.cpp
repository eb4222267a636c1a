/*
 * Checks the three named bitmaps in the message-bitmap block and the zero end mark after them.
 * Each entry is a length field, a name length, the name and a 586-byte bitmap. One parameterised
 * test reads every entry at its fixed offset and checks its header, palette, pixel colours and
 * light-grey corners.
 */
#include "resources/MessageBitmapsResource.h"

#include "ResourceBytes.h"

#include <gtest/gtest.h>

namespace {

struct BitmapEntry {
    const char* Name;
    std::size_t EntryOffset; // where the entry's length field stands
    int MarkColour;          // the colour of the sign
};

// Each entry is 4 + 1 + name + 586 bytes long.
const BitmapEntry Entries[] = {
    { "ERRORBITMAP", 0, 12 },
    { "QUESTIONBITMAP", 602, 9 },
    { "INFOBITMAP", 1207, 9 },
};
// 1207 + 4 + 1 + 10 (INFOBITMAP) + 586 = 1808.
constexpr std::size_t EndMark = 1808;

void PrintTo(const BitmapEntry& entry, std::ostream* out)
{
    *out << entry.Name;
}

class MessageBitmapsResourceTest : public ::testing::TestWithParam<BitmapEntry> { };

TEST(MessageBitmapsResource, ThreeEntriesThenTheEndMark)
{
    const std::span<const std::uint8_t> block = MessageBitmapsResource();
    // The block ends with the 4-byte end mark.
    ASSERT_EQ(block.size(), EndMark + 4);
    EXPECT_EQ(DWordAt(block, EndMark), 0u);
}

TEST_P(MessageBitmapsResourceTest, EntryHoldsA1xBitmapOnLightGrey)
{
    const BitmapEntry& e = GetParam();
    const std::span<const std::uint8_t> block = MessageBitmapsResource();
    const std::size_t nameLength = std::string(e.Name).size();
    EXPECT_EQ(DWordAt(block, e.EntryOffset), 586u);
    EXPECT_EQ(block[e.EntryOffset + 4], nameLength);
    EXPECT_EQ(TextAt(block, e.EntryOffset + 5, nameLength), e.Name);

    // The bitmap follows the name, so a name of 11 bytes at offset 0 puts it at 16.
    const std::span<const std::uint8_t> bitmap = block.subspan(e.EntryOffset + 5 + nameLength, 586);
    ExpectHeader(bitmap, 0, { "BM", 16, 16, 74, 32, 32, 4 });
    ExpectProgramPalette(bitmap, 26);

    int mark = 0, shadow = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int colour = ColourIndexAt(bitmap, 74, x, y);
            // Every pixel is background, shadow or the entry's mark colour.
            EXPECT_TRUE(colour == 8 || colour == 7 || colour == e.MarkColour) << x << "," << y;
            mark += colour == e.MarkColour;
            shadow += colour == 7;
        }
    // The counts prove the sign and its shadow are drawn at all, not just that no stray colour
    // appears.
    EXPECT_GT(mark, 20) << "the sign is drawn";
    EXPECT_GT(shadow, 10) << "the sign has a shadow";
    for (int corner : { ColourIndexAt(bitmap, 74, 0, 0), ColourIndexAt(bitmap, 74, 31, 31) })
        EXPECT_EQ(corner, 8) << "light grey background";
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, MessageBitmapsResourceTest, ::testing::ValuesIn(Entries),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
