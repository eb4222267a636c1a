/*
 * Table-driven unit tests for StringToList, which splits text into fields at a set of separator
 * characters with an escape character, and for StrLeft, which takes a prefix of a given length.
 * Rows turns a TStrings into a vector so that whole lists can be compared.
 */
#include "support/TextSplitUnit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies entries in index order so EXPECT_EQ compares the whole list and prints both sides on a
// mismatch.
std::vector<std::string> Rows(const TStrings& list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list.Count(); ++i)
        rows.push_back(list.Strings(i));
    return rows;
}

using Fields = std::vector<std::string>;

TEST(TextSplitUnitTest, StringToListSplitsAtTheSeparators)
{
    const TCharSet tab { '\t' };
    struct Case {
        const char* what;
        std::string s;
        TCharSet separators;
        // Per the cases, an escape before a separator keeps the separator in the field, a doubled
        // escape becomes one, and an escape before an ordinary character or at the end is kept as
        // is.
        char escape;
        Fields fields;
    } cases[] = {
        { "the empty text adds nothing", "", tab, '\0', {} },
        { "one field", "a", tab, '\0', { "a" } },
        { "a trailing separator adds an empty field", "a\t", tab, '\0', { "a", "" } },
        { "a lone separator adds two empty fields", "\t", tab, '\0', { "", "" } },
        { "an empty field between", "a\t\tb", tab, '\0', { "a", "", "b" } },
        { "image column marker kept", "\x0b" "3\tname", tab, '\0', { "\x0b" "3", "name" } },
        { "escape 0 before a separator", std::string("a\0\tb", 4), tab, '\0', { "a\tb" } },
        { "escape 0 at the very end stands for itself", std::string("a\0", 2), tab, '\0', { std::string("a\0", 2) } },
        { "backslash before a separator", "a\\\tb", tab, '\\', { "a\tb" } },
        { "doubled backslash", "a\\\\b", tab, '\\', { "a\\b" } },
        { "doubled backslash, then a separator", "a\\\\\tb", tab, '\\', { "a\\", "b" } },
        { "backslash before an ordinary character stays", "a\\xb", tab, '\\', { "a\\xb" } },
        { "backslash at the very end stays", "ab\\", tab, '\\', { "ab\\" } },
        { "several separators", "a,b;c", TCharSet { ',', ';' }, '\0', { "a", "b", "c" } },
        { "no separators at all", "a\tb", TCharSet {}, '\0', { "a\tb" } },
        { "255 characters in one field", std::string(255, 'f'), tab, '\0', { std::string(255, 'f') } },
        { "non-UTF-8 bytes", "\xff\t\xfe", tab, '\0', { "\xff", "\xfe" } },
    };
    for (const Case& c : cases) {
        TStringList list;
        // c.what is streamed so a failure names its row, since all rows run inside one test.
        StringToList(list, BoundedString(c.s), c.separators, c.escape);
        EXPECT_EQ(Rows(list), c.fields) << c.what;
    }
}

// StringToList keeps existing entries and appends new ones; the empty second call adds none.
TEST(TextSplitUnitTest, StringToListAppendsToWhatTheListHolds)
{
    TStringList list;
    list.Add(std::string_view("kept"));
    StringToList(list, "x\ty", TCharSet { '\t' }, '\0');
    StringToList(list, "", TCharSet { '\t' }, '\0');
    EXPECT_EQ(Rows(list), (Fields { "kept", "x", "y" }));
}

// n is clamped: zero or negative gives empty, and more than the length gives the whole text. The
// last row shows a control byte counts as one character.
TEST(TextSplitUnitTest, StrLeft)
{
    struct Case {
        BoundedString s;
        std::int16_t n;
        const char* expected;
    } cases[] = {
        { "abc", 2, "ab" },
        { "abc", 3, "abc" },
        { "abc", 9, "abc" },
        { "abc", 0, "" },
        { "abc", -1, "" },
        { "abc", INT16_MIN, "" },
        { "abc", INT16_MAX, "abc" },
        { "", 5, "" },
        { "\x0b" "12", 1, "\x0b" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrLeft(c.s, c.n), c.expected) << c.s << " " << c.n;
}

} // namespace
