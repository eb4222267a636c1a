/*
 * Tests the quoted-text routines. GetNextQuotedValue reads one blank-separated value at a time
 * from a 1-based position; a value starting with the quote character is unquoted, with doubled
 * quotes read as one. InsertDuplicateChars and QuoteString build the form that reader takes back,
 * each cut at 255 characters. ExtractNextValue and ExtractNextValueNoQuotes split off the text
 * before a separator. Each reading case runs twice, once with apostrophes and once with double
 * quotes.
 */
#include "support/QuotedTextUnit.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The value one call must give, and the position it must leave.
struct Step {
    std::string value;
    std::int32_t pos;
};

// Calls GetNextQuotedValue once for each expected step, from position 1.
void ExpectValues(const std::string& s, const std::vector<Step>& steps, char quote, const char* what)
{
    BoundedString text(s);
    std::int32_t pos = 1;
    // value starts stale, so a call that finds nothing must be seen to empty it.
    BoundedString value("stale");
    for (std::size_t i = 0; i < steps.size(); ++i) {
        GetNextQuotedValue(text, pos, value, quote);
        EXPECT_EQ(value.Str(), steps[i].value) << what << ", value " << i;
        EXPECT_EQ(pos, steps[i].pos) << what << ", value " << i;
    }
}

// Turns each apostrophe into the given quote character, so one table serves both quote characters.
std::string WithQuote(std::string s, char quote)
{
    for (char& c : s)
        if (c == '\'')
            c = quote;
    return s;
}

TEST(QuotedTextUnitTest, GetNextQuotedValueReadsValuesInTurn)
{
    struct Case {
        const char* what;
        std::string s;
        std::vector<Step> steps;
    } cases[] = {
        { "the empty text", "", { { "", 1 } } },
        { "three spaces", "   ", { { "", 4 } } },
        { "two plain values", "abc def", { { "abc", 5 }, { "def", 8 } } },
        { "a quoted value with a blank", "'a b' c", { { "a b", 7 }, { "c", 8 } } },
        { "doubled quotes inside", "'say ''hi'''", { { "say 'hi'", 13 } } },
        { "no closing quote", "'abc", { { "abc", 5 } } },
        { "a doubled quote at the end stays unterminated", "'abc''", { { "abc'", 7 } } },
        { "two quotes: the empty value", "''", { { "", 3 } } },
        { "text after a closing quote is the next value", "'ab'cd", { { "ab", 5 }, { "cd", 7 } } },
        { "a quote inside a plain value", "ab'cd", { { "ab'cd", 6 } } },
        { "TAB is no blank", "a\tb", { { "a\tb", 4 } } },
        { "blanks around values", "  x   y  ", { { "x", 7 }, { "y", 10 }, { "", 10 } } },
        { "a used-up text stays used up", "a", { { "a", 2 }, { "", 2 }, { "", 2 } } },
        { "a NUL is an ordinary character", std::string("a\0b c", 5), { { std::string("a\0b", 3), 5 }, { "c", 6 } } },
    };
    for (const Case& c : cases) {
        ExpectValues(c.s, c.steps, '\'', c.what);
        // The language-file reader passes the double quote and must get the same.
        std::vector<Step> doubled = c.steps;
        for (Step& step : doubled)
            step.value = WithQuote(step.value, '"');
        ExpectValues(WithQuote(c.s, '"'), doubled, '"', c.what);
    }
}

TEST(QuotedTextUnitTest, GetNextQuotedValueWithAPositionOutsideTheText)
{
    struct Case {
        const char* what;
        std::int32_t pos;
    } cases[] = {
        { "past the end", 10 },
        { "far past the end", 1000000 },
        { "zero, which no caller may pass", 0 },
        { "negative", -5 },
    };
    // Outside the text, the value is emptied and pos is left as it was, even for 0 and negative
    // positions.
    for (const Case& c : cases) {
        std::int32_t pos = c.pos;
        BoundedString value("stale");
        GetNextQuotedValue("abc", pos, value, '"');
        EXPECT_TRUE(value.Empty()) << c.what;
        EXPECT_EQ(pos, c.pos) << c.what;
    }
}

TEST(QuotedTextUnitTest, SkipCharMovesPastARun)
{
    // From 2, the three dashes are passed, so pos reaches 5 on 'b'. Ending on a run at the end
    // leaves pos at the length plus one.
    std::int32_t pos = 2;
    SkipChar("a---b", pos, '-');
    EXPECT_EQ(pos, 5);
    SkipChar("a---b", pos, '-');
    EXPECT_EQ(pos, 5) << "not on the character: Pos stays";
    pos = 1;
    SkipChar("xxx", pos, 'x');
    EXPECT_EQ(pos, 4);
}

TEST(QuotedTextUnitTest, InsertDuplicateCharsAndQuoteString)
{
    // 200 quotes double to 400 and are cut to 255. QuoteString fits both quotes around 253
    // characters; at 254 the closing quote falls off, and at 255 the opening quote pushes the last
    // character out as well.
    const std::string s253(253, 's');
    struct Case {
        const char* what;
        BoundedString result;
        std::string expected;
    } cases[] = {
        { "a quote doubled", InsertDuplicateChars("a'b", '\''), "a''b" },
        { "every quote doubled", InsertDuplicateChars("''", '\''), "''''" },
        { "nothing to double", InsertDuplicateChars("abc", '\''), "abc" },
        { "the empty text", InsertDuplicateChars("", '"'), "" },
        { "doubling cut at 255", InsertDuplicateChars(BoundedString(std::string(200, '"')), '"'), std::string(255, '"') },
        { "128 quotes double to 256, cut at 255", InsertDuplicateChars(BoundedString(std::string(128, '"')), '"'), std::string(255, '"') },
        { "quoting the empty text", QuoteString(""), "\"\"" },
        { "quoting does not double", QuoteString("a\"b"), "\"a\"b\"" },
        { "253 characters still fit both quotes", QuoteString(BoundedString(s253)), "\"" + s253 + "\"" },
        { "254 characters lose the closing quote", QuoteString(BoundedString(s253 + "t")), "\"" + s253 + "t" },
        { "255 characters lose their last one too", QuoteString(BoundedString(s253 + "tu")), "\"" + s253 + "t" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result.Str(), c.expected) << c.what;
}

TEST(QuotedTextUnitTest, TheQuotedFormReadsBackAsTheValue)
{
    const std::string values[] = {
        "",
        "plain",
        "a b",
        "\"",
        "say \"hi\"",
        "\"\"",
        " leading and trailing ",
        "tab\there",
        "'apostrophes'",
        std::string("nul\0inside", 10),
        "\xff\xfe not UTF-8",
        std::string(100, '"') + "x", // 203 characters once quoted: still fits
        std::string(253, 'v'),
    };
    // Doubling then quoting must read back as the very value, with pos at the length plus one. The
    // 101-character row doubles its 100 quotes to 201, and the quotes make it 203.
    for (const std::string& v : values) {
        BoundedString quoted = QuoteString(InsertDuplicateChars(BoundedString(v), '"'));
        ASSERT_LE(quoted.Length(), BoundedString::MaxLength);
        std::int32_t pos = 1;
        BoundedString value;
        GetNextQuotedValue(quoted, pos, value, '"');
        EXPECT_EQ(value.Str(), v);
        EXPECT_EQ(pos, static_cast<std::int32_t>(quoted.Length()) + 1) << v;
    }

    // Two quoted values on one line come back one after the other.
    BoundedString line = QuoteString(InsertDuplicateChars("KEY \"1\"", '"')) + " " + QuoteString("v 2");
    std::int32_t pos = 1;
    BoundedString value;
    GetNextQuotedValue(line, pos, value, '"');
    EXPECT_EQ(value, "KEY \"1\"");
    GetNextQuotedValue(line, pos, value, '"');
    EXPECT_EQ(value, "v 2");
}

TEST(QuotedTextUnitTest, ExtractNextValueCutsAtTheSeparator)
{
    // The text before the first separator is returned, and s keeps what follows it, without the
    // separator. An empty separator is never found, so the whole text comes back and s is left
    // empty.
    struct Case {
        const char* what;
        BoundedString s;
        BoundedString separator;
        const char* result;
        const char* rest;
    } cases[] = {
        { "language and country", "EN_US", "_", "EN", "US" },
        { "no separator", "EN", "_", "EN", "" },
        { "separator first", "_US", "_", "", "US" },
        { "separator last", "EN_", "_", "EN", "" },
        { "only the first separator", "a_b_c", "_", "a", "b_c" },
        { "a separator of two characters", "a::b::c", "::", "a", "b::c" },
        { "an empty separator is never found", "EN_US", "", "EN_US", "" },
        { "the empty text", "", "_", "", "" },
        { "the separator is the whole text", "__", "__", "", "" },
        { "a separator longer than the text", "a", "abc", "a", "" },
    };
    for (const Case& c : cases) {
        BoundedString s = c.s;
        EXPECT_EQ(ExtractNextValue(s, c.separator), c.result) << c.what;
        EXPECT_EQ(s, c.rest) << c.what;
    }
}

TEST(QuotedTextUnitTest, ExtractNextValueNoQuotesTrimsThenUnquotes)
{
    // Blanks, control characters and NUL are trimmed first; then one quote is removed from each
    // end where present, so a lone opening or closing quote is dropped on its own.
    struct Case {
        const char* what;
        BoundedString s;
        BoundedString result;
        const char* rest;
    } cases[] = {
        { "blanks and quotes around", " \"EN\" _US", "EN", "US" },
        { "a lone quote", "\"", "", "" },
        { "one quote removed at each end", "\"\"a\"\"", "\"a\"", "" },
        { "blanks inside the quotes stay", "\" a \"", " a ", "" },
        { "control characters are trimmed", "\tEN\r\n_x", "EN", "x" },
        { "NUL counts as a blank for trimming", BoundedString::FromBytes("\0EN\0", 4), "EN", "" },
        { "an opening quote only", "\"EN", "EN", "" },
        { "a closing quote only", "EN\"", "EN", "" },
        { "no quotes", "EN_US", "EN", "US" },
        { "blanks only", "   ", "", "" },
    };
    for (const Case& c : cases) {
        BoundedString s = c.s;
        EXPECT_EQ(ExtractNextValueNoQuotes(s, "_"), c.result) << c.what;
        EXPECT_EQ(s, c.rest) << c.what;
    }
}

} // namespace
