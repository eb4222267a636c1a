/*
 * Reads the LINKPOINTER resource block and checks its layout. The block holds one named entry
 * followed by a zero end mark, and the entry holds pointer data with two headers, a mask and a
 * 4-bit picture. AndBit and ColourIndexAt turn pixel coordinates, with rows counted from the
 * bottom, into byte offsets within that data.
 */
#include "resources/LinkPointerResource.h"

#include "ResourceBytes.h"

#include <gtest/gtest.h>

namespace {

// 4 bytes of length, 1 byte of name length and 11 name bytes come before the data.
constexpr std::size_t Data = 16; // the pointer data within the block

std::span<const std::uint8_t> PointerData()
{
    return LinkPointerResource().subspan(Data, 874);
}

// The AND bit of pixel X in row Y counted from the bottom: the AND mask is the upper
// half of the 64 mask rows that start at 106.
bool AndBit(int x, int y)
{
    // Each mask row is 32 bits, 4 bytes; the AND rows follow the 32 XOR rows. For x=4, y=30: 106 +
    // 62*4 + 0 = 354, then bit 7-4 = 3 of that byte.
    const std::uint8_t bits = PointerData()[106 + static_cast<std::size_t>(32 + y) * 4 + static_cast<std::size_t>(x) / 8];
    return (bits >> (7 - x % 8)) & 1;
}

TEST(LinkPointerResource, BlockHoldsOneEntryAndTheEndMark)
{
    const std::span<const std::uint8_t> block = LinkPointerResource();
    // 16 bytes before the data, 874 bytes of data and a 4-byte end mark make 894; the end mark
    // starts at 16 + 874 = 890.
    ASSERT_EQ(block.size(), 894u);
    EXPECT_EQ(DWordAt(block, 0), 874u);
    EXPECT_EQ(block[4], 11);
    EXPECT_EQ(TextAt(block, 5, 11), "LINKPOINTER");
    EXPECT_EQ(DWordAt(block, 890), 0u);
}

TEST(LinkPointerResource, HeadersAndPalettes)
{
    const std::span<const std::uint8_t> data = PointerData();
    ExpectHeader(data, 0, { "CP", 4, 30, 106, 32, 64, 1 });
    EXPECT_EQ(TextAt(data, 26, 6), std::string("\0\0\0\xFF\xFF\xFF", 6)) << "mask colours black and white";
    ExpectHeader(data, 32, { "CP", 4, 30, 362, 32, 32, 4 });
    ExpectProgramPalette(data, 58);
}

TEST(LinkPointerResource, XorMaskIsClear)
{
    // 32 rows of 4 bytes make the 128-byte XOR mask.
    const std::span<const std::uint8_t> xorMask = PointerData().subspan(106, 128);
    EXPECT_EQ(std::count(xorMask.begin(), xorMask.end(), 0), 128);
}

TEST(LinkPointerResource, HandFillsOnlyTheUpperLeftSixteenByTwenty)
{
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Rows count from the bottom, so y from 12 to 31 is the top 20 rows.
            const bool inHandCell = x < 16 && y >= 12;
            if (!AndBit(x, y))
                ++opaque;
            if (!inHandCell) {
                EXPECT_TRUE(AndBit(x, y)) << "transparent at " << x << "," << y;
            }
        }
    EXPECT_GT(opaque, 100) << "the hand is drawn";
}

TEST(LinkPointerResource, HotspotIsTheWhiteFingertip)
{
    EXPECT_FALSE(AndBit(4, 30));
    // Colour bits start at 362, with the default 16 bytes a row.
    EXPECT_EQ(ColourIndexAt(PointerData(), 362, 4, 30), 15);
    EXPECT_FALSE(AndBit(4, 31));
    EXPECT_EQ(ColourIndexAt(PointerData(), 362, 4, 31), 0) << "the outline caps the tip";
}

TEST(LinkPointerResource, HandUsesOnlyItsFourColours)
{
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (!AndBit(x, y)) {
                const int colour = ColourIndexAt(PointerData(), 362, x, y);
                EXPECT_TRUE(colour == 0 || colour == 7 || colour == 8 || colour == 15) << x << "," << y;
            }
}

} // namespace
