/*
 * Tests DosQueryDBCSEnv, which fills a buffer with the lead-byte ranges of a code page as first
 * and last byte pairs ended by a pair of zeros. A table checks the ranges for single- and
 * double-byte code pages. Further tests cover buffers that are too small, a null buffer, and a
 * null country, which selects the current locale's code page.
 */
#include "platform/core/Nls.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CodePageCase {
    const char* What;
    ULONG CodePage;
    std::string Ranges; // the pairs and the end pair
};

// Lets gtest print a row by its description instead of its raw bytes.
void PrintTo(const CodePageCase& c, std::ostream* out)
{
    *out << c.What;
}

class DosQueryDBCSEnvTest : public ::testing::TestWithParam<CodePageCase> { };

TEST_P(DosQueryDBCSEnvTest, LeadByteRangesOfTheCodePage)
{
    const CodePageCase& c = GetParam();
    char buffer[12];
    // Prefilled so that bytes the call writes differ from untouched ones; only the expected length
    // is compared.
    std::fill(std::begin(buffer), std::end(buffer), '\x55');
    const COUNTRYCODE country { 0, c.CodePage };
    ASSERT_EQ(DosQueryDBCSEnv(sizeof buffer, &country, buffer), NO_ERROR);
    EXPECT_EQ(std::string(buffer, c.Ranges.size()), c.Ranges);
}

INSTANTIATE_TEST_SUITE_P(CodePages, DosQueryDBCSEnvTest,
    ::testing::Values(CodePageCase { "code page 850 has no lead bytes", 850, std::string("\0\0", 2) },
        CodePageCase { "code page 437 has no lead bytes", 437, std::string("\0\0", 2) },
        CodePageCase { "code page 932 leads with 81 to 9F and E0 to FC", 932, std::string("\x81\x9F\xE0\xFC\0\0", 6) },
        CodePageCase { "code page 936 leads with 81 to FE", 936, std::string("\x81\xFE\0\0", 4) },
        CodePageCase { "code page 949 leads with 81 to FE", 949, std::string("\x81\xFE\0\0", 4) },
        CodePageCase { "code page 950 leads with 81 to FE", 950, std::string("\x81\xFE\0\0", 4) }),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST(DosQueryDBCSEnv, BufferTooSmallIsReportedAndLeftAlone)
{
    char buffer[5] = { 'x', 'x', 'x', 'x', 'x' };
    const COUNTRYCODE japanese { 0, 932 };
    // Code page 932 needs six bytes, two pairs and the end pair, so five are too few and the
    // buffer must stay unchanged. Code page 850 needs two bytes, so one is too few.
    EXPECT_EQ(DosQueryDBCSEnv(5, &japanese, buffer), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(std::string(buffer, 5), "xxxxx");
    const COUNTRYCODE western { 0, 850 };
    EXPECT_EQ(DosQueryDBCSEnv(1, &western, buffer), ERROR_BUFFER_OVERFLOW);
    // A null buffer is refused as a parameter error, not as an overflow.
    EXPECT_EQ(DosQueryDBCSEnv(2, &western, nullptr), ERROR_INVALID_PARAMETER);
}

TEST(DosQueryDBCSEnv, CurrentCodePageFollowsTheLocale)
{
    // The C and UTF-8 character sets have no lead bytes; a null country asks for the
    // current one.
    for (const char* locale : { "C", "C.UTF-8" }) {
        ScopedEnv all("LC_ALL", locale);
        char buffer[4] = { 'x', 'x', 'x', 'x' };
        ASSERT_EQ(DosQueryDBCSEnv(sizeof buffer, nullptr, buffer), NO_ERROR) << locale;
        EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2)) << locale;
        EXPECT_FALSE(CurrentCodePageIsDoubleByte()) << locale;
    }
}

} // namespace
