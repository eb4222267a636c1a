/*
 * Reads blank-separated values, quoted or not, from text with 1-based positions, and builds text
 * that GetNextQuotedValue can read back by doubling quotes and enclosing in double quotes.
 * ExtractNextValue and ExtractNextValueNoQuotes split at a separator string instead, consuming the
 * caller's text.
 */
#include "support/QuotedTextUnit.h"

#include "platform/core/SysUtils.h"

namespace {

// Pos is valid for reading when it names a character of S (1-based).
bool InText(const BoundedString& s, std::int32_t pos)
{
    return pos >= 1 && static_cast<std::size_t>(pos) <= s.Length();
}

// Takes a 1-based position; callers check InText first.
char At(const BoundedString& s, std::int32_t pos) { return s[static_cast<std::size_t>(pos) - 1]; }

} // namespace

void SkipChar(const BoundedString& s, std::int32_t& pos, char ch)
{
    while (InText(s, pos) && At(s, pos) == ch)
        ++pos;
}

void GetNextQuotedValue(const BoundedString& s, std::int32_t& pos, BoundedString& value, char quote)
{
    value.Clear();
    SkipChar(s, pos, ' ');
    if (!InText(s, pos))
        return;
    // Example: for "a""b" c from position 1, value becomes a"b and pos ends at 8, on the c.
    if (At(s, pos) == quote) {
        ++pos;
        // Without a closing quote the value runs to the end of S.
        while (InText(s, pos)) {
            if (At(s, pos) != quote) {
                value += At(s, pos);
                ++pos;
                continue;
            }
            ++pos;
            if (InText(s, pos) && At(s, pos) == quote) {
                value += quote;
                ++pos;
                continue;
            }
            break;
        }
    } else {
        // An unquoted value ends at the next space; a quote inside it is kept as it stands.
        while (InText(s, pos) && At(s, pos) != ' ') {
            value += At(s, pos);
            ++pos;
        }
    }
    // Skipping trailing blanks lets a position past the end mean that no value is left.
    SkipChar(s, pos, ' ');
}

BoundedString InsertDuplicateChars(const BoundedString& s, char ch)
{
    BoundedString result;
    for (std::size_t i = 0; i < s.Length(); ++i) {
        result += s[i];
        if (s[i] == ch)
            result += ch;
    }
    return result;
}

BoundedString QuoteString(const BoundedString& s)
{
    BoundedString result("\"");
    result += s;
    result += '"';
    return result;
}

BoundedString ExtractNextValue(BoundedString& s, const BoundedString& separator)
{
    // An empty separator counts as none, so the whole text is taken.
    std::size_t at = separator.Empty() ? BoundedString::npos : s.Find(separator.View());
    if (at == BoundedString::npos) {
        BoundedString result = s;
        s.Clear();
        return result;
    }
    BoundedString result = s.Sub(0, at);
    // Example: S "a,b" with separator "," answers "a" and leaves S as "b".
    s.Delete(0, at + separator.Length());
    return result;
}

BoundedString ExtractNextValueNoQuotes(BoundedString& s, const BoundedString& separator)
{
    // Trimming comes first, so blanks inside the quotes stay.
    BoundedString result = Trim(ExtractNextValue(s, separator));
    // Only one quote goes from each end; a lone quote gives the empty text.
    if (!result.Empty() && result.Front() == '"')
        result.Delete(0, 1);
    if (!result.Empty() && result.Back() == '"')
        result.Delete(result.Length() - 1, 1);
    return result;
}
