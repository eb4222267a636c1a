/*
 * Checks the program icon's fixed 874-byte layout of two headers, mask palette, colour palette and
 * clear XOR mask, and that registering it makes it answer as icon resource 1 at 32 by 32.
 */
#include "resources/ProgramIconResource.h"

#include "ResourceBytes.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramIconResource, OS2IconOf874Bytes)
{
    const std::span<const std::uint8_t> icon = ProgramIconResource();
    ASSERT_EQ(icon.size(), 874u);
    ExpectHeader(icon, 0, { "CI", 16, 16, 106, 32, 64, 1 });
    EXPECT_EQ(TextAt(icon, 26, 6), std::string("\0\0\0\xFF\xFF\xFF", 6));
    ExpectHeader(icon, 32, { "CI", 16, 16, 362, 32, 32, 4 });
    ExpectProgramPalette(icon, 58);
    const std::span<const std::uint8_t> xorMask = icon.subspan(106, 128);
    EXPECT_EQ(std::count(xorMask.begin(), xorMask.end(), 0), 128);
}

TEST(ProgramIconResource, RegisteredAsResourceOne)
{
    EXPECT_EQ(ProgramIconId, 1u);
    // The query below only finds the icon once it has been registered.
    ASSERT_EQ(RegisterProgramIcon(), TImageError::None);
    TDecodedImage image;
    ASSERT_TRUE(QueryIconResource(1, image));
    EXPECT_EQ(image.Width, 32);
    EXPECT_EQ(image.Height, 32);
}

} // namespace
