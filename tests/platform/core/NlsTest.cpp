#include "platform/core/Nls.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CodePageCase {
    ULONG CodePage;
    std::string Ranges; // the pairs and the end pair
};

void PrintTo(const CodePageCase& c, std::ostream* out)
{
    *out << "code page " << c.CodePage;
}

class DosQueryDBCSEnvTest : public ::testing::TestWithParam<CodePageCase> { };

TEST_P(DosQueryDBCSEnvTest, LeadByteRangesOfTheCodePage)
{
    const CodePageCase& c = GetParam();
    char buffer[12];
    std::fill(std::begin(buffer), std::end(buffer), '\x55');
    const COUNTRYCODE country { 0, c.CodePage };
    ASSERT_EQ(DosQueryDBCSEnv(sizeof buffer, &country, buffer), NO_ERROR);
    EXPECT_EQ(std::string(buffer, c.Ranges.size()), c.Ranges);
}

INSTANTIATE_TEST_SUITE_P(CodePages, DosQueryDBCSEnvTest,
    ::testing::Values(CodePageCase { 850, std::string("\0\0", 2) }, CodePageCase { 437, std::string("\0\0", 2) },
        CodePageCase { 932, std::string("\x81\x9F\xE0\xFC\0\0", 6) },
        CodePageCase { 936, std::string("\x81\xFE\0\0", 4) }, CodePageCase { 949, std::string("\x81\xFE\0\0", 4) },
        CodePageCase { 950, std::string("\x81\xFE\0\0", 4) }));

TEST(DosQueryDBCSEnv, BufferTooSmallIsReportedAndLeftAlone)
{
    char buffer[5] = { 'x', 'x', 'x', 'x', 'x' };
    const COUNTRYCODE japanese { 0, 932 };
    EXPECT_EQ(DosQueryDBCSEnv(5, &japanese, buffer), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(std::string(buffer, 5), "xxxxx");
    const COUNTRYCODE western { 0, 850 };
    EXPECT_EQ(DosQueryDBCSEnv(1, &western, buffer), ERROR_BUFFER_OVERFLOW);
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
