/*
 * Checks that BoundedString never holds more than 255 bytes, and that construction, appending,
 * concatenation and insertion drop whatever goes past that bound instead of failing. Positions and
 * counts out of range are clipped to the text rather than rejected. Raw bytes keep embedded NULs,
 * while C text stops at its first NUL. Ordering compares bytes as unsigned values.
 */
#include "platform/core/BoundedString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BoundedStringTest, ConstructionCutsAt255)
{
    struct Case {
        const char* what;
        std::size_t inputLength;
        std::size_t expected;
    } cases[] = {
        { "empty", 0, 0 },
        { "one below the bound", 254, 254 },
        { "exactly the bound", 255, 255 },
        { "one past the bound", 256, 255 },
        { "far past the bound", 300, 255 },
    };
    for (const Case& c : cases) {
        std::string input(c.inputLength, 'x');
        EXPECT_EQ(BoundedString(std::string_view(input)).Length(), c.expected) << c.what;
        // The string_view and C-string constructors must cut at the same bound.
        EXPECT_EQ(BoundedString(input.c_str()).Length(), c.expected) << c.what;
    }
}

TEST(BoundedStringTest, AppendAndConcatenationStopAtTheBound)
{
    BoundedString s(std::string(250, 'a'));
    // 250 bytes plus 9 is 259, so only the first 5 appended bytes fit.
    s += "bcdefghij";
    EXPECT_EQ(s.Length(), 255u);
    EXPECT_EQ(s.View().substr(250), "bcdef");
    // The string is already full, so the 'z' is dropped and the last byte stays 'f'.
    s += 'z';
    EXPECT_EQ(s.Back(), 'f');

    // 200 + 100 = 300 is cut to 255, so positions 200 to 254 hold 'b'.
    BoundedString joined = BoundedString(std::string(200, 'a')) + BoundedString(std::string(100, 'b'));
    EXPECT_EQ(joined.Length(), 255u);
    EXPECT_EQ(joined[254], 'b');
}

TEST(BoundedStringTest, AppendingItselfIsSafe)
{
    BoundedString s("abc");
    // The source is the target itself, so its bytes have to be read before the target grows.
    s += s;
    EXPECT_EQ(s, "abcabc");
    BoundedString big(std::string(200, 'q'));
    big.Append(big.View());
    EXPECT_EQ(big.Length(), 255u);
}

TEST(BoundedStringTest, KeepsEmbeddedNulAndTerminatesData)
{
    const char bytes[] = { 'a', '\0', 'b' };
    BoundedString s = BoundedString::FromBytes(bytes, 3);
    EXPECT_EQ(s.Length(), 3u);
    EXPECT_EQ(s.Data()[3], '\0');
    EXPECT_EQ(BoundedString(bytes).Length(), 1u) << "a C text ends at its first NUL";
    EXPECT_EQ(BoundedString(static_cast<const char*>(nullptr)).Length(), 0u);
}

TEST(BoundedStringTest, DeleteInsertAndSubClipOutOfRange)
{
    BoundedString s("abcdef");
    s.Delete(4, 100);
    EXPECT_EQ(s, "abcd");
    // A start past the end deletes nothing, while a count past the end only clips (as above).
    s.Delete(10, 1);
    EXPECT_EQ(s, "abcd");
    s.Insert(2, "XY");
    EXPECT_EQ(s, "abXYcd");
    // An insert position past the end is clipped to the end, so the insert acts as an append.
    s.Insert(99, "!");
    EXPECT_EQ(s, "abXYcd!");
    EXPECT_EQ(s.Sub(5), "d!");
    EXPECT_EQ(s.Sub(50), "");

    BoundedString full(std::string(255, 'a'));
    // Inserting into a full string pushes its last byte off the end.
    full.Insert(0, "b");
    EXPECT_EQ(full.Length(), 255u);
    EXPECT_EQ(full.Front(), 'b');
}

TEST(BoundedStringTest, OrdersBytesAsUnsigned)
{
    EXPECT_LT(BoundedString("a"), BoundedString("b"));
    EXPECT_LT(BoundedString("ab"), BoundedString("abc"));
    // A byte above 0x7F sorts after 'z' only when bytes are compared as unsigned.
    EXPECT_LT(BoundedString("z"), BoundedString("\xE4"));
}

} // namespace
