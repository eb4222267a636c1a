#include "resources/CoolBarPaletteResource.h"

#include "ResourceBytes.h"

#include <gtest/gtest.h>

TEST(CoolBarPaletteResource, A362ByteBitmapAfterItsLength)
{
    const std::span<const std::uint8_t> resource = CoolBarPaletteResource();
    ASSERT_EQ(resource.size(), 4u + 362u);
    EXPECT_EQ(DWordAt(resource, 0), 362u);
    const std::span<const std::uint8_t> bitmap = resource.subspan(4);
    ExpectHeader(bitmap, 0, { "BM", 0, 0, 74, 24, 24, 4 });
    ExpectProgramPalette(bitmap, 26);
    // Rows count from the bottom: row 4 is the grey bottom line, the corners are light
    // grey, and the hot button's frame is black with a green square inside.
    for (int x = 0; x < 24; ++x)
        EXPECT_EQ(ColourIndexAt(bitmap, 74, x, 4, 12), 7) << x;
    for (int corner : { ColourIndexAt(bitmap, 74, 0, 0, 12), ColourIndexAt(bitmap, 74, 23, 23, 12) })
        EXPECT_EQ(corner, 8);
    EXPECT_EQ(ColourIndexAt(bitmap, 74, 8, 10, 12), 0);
    EXPECT_EQ(ColourIndexAt(bitmap, 74, 11, 12, 12), 10);
}
