/*
 * Checks that StringToNewCString returns a block holding the text's bytes followed by one NUL, for
 * empty, short, 255-character and NUL-containing text. Each block is handed back through
 * FreeCString.
 */
#include "support/NulTextUnit.h"

#include "platform/core/Process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(NulTextUnitTest, CopyHoldsTheCharactersAndOneNul)
{
    struct Case {
        const char* What;
        BoundedString Text;
    } cases[] = {
        { "empty text: a block of the NUL only", BoundedString() },
        { "short text", BoundedString("C:\\MAIL\\MAIL.EXE") },
        { "255 characters: a block of 256", BoundedString(255, 'x') },
        { "NUL inside is copied as a character", BoundedString::FromBytes("ab\0cd", 5) },
    };
    for (const Case& c : cases) {
        char* copy = StringToNewCString(c.Text);
        ASSERT_NE(copy, nullptr) << c.What;
        // Reading exactly Length + 1 bytes; the sanitizer reports a block that is too small.
        EXPECT_EQ(std::string(copy, c.Text.Length()), c.Text.Str()) << c.What;
        // The terminator sits at Length even when the text holds a NUL earlier, so the copy's size
        // comes from Length and not from a scan.
        EXPECT_EQ(copy[c.Text.Length()], '\0') << c.What;
        FreeCString(copy);
    }
}

} // namespace
