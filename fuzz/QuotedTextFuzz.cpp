// Walks a line with GetNextQuotedValue as the language-file reader does, and splits
// it with StringToList as the list box splits its rows, checking that positions only
// move forward and stay within the text, and that splitting loses nothing.
#include "platform/core/Classes.h"
#include "support/QuotedTextUnit.h"
#include "support/TextSplitUnit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "QuotedTextFuzz: %s\n", what);
        std::abort();
    }
}

void WalkValues(const BoundedString& line, char quote)
{
    const auto end = static_cast<std::int32_t>(line.Length()) + 1;
    std::int32_t pos = 1;
    BoundedString value;
    // Every call that starts inside the text moves Pos on, so the walk ends within
    // one call a character.
    for (std::int32_t calls = 0; pos < end; ++calls) {
        Check(calls <= end, "the walk does not end");
        std::int32_t before = pos;
        GetNextQuotedValue(line, pos, value, quote);
        Check(pos > before, "Pos did not advance");
        Check(pos <= end, "Pos went past length + 1");
        Check(static_cast<std::int32_t>(value.Length()) <= pos - before, "the value is longer than what was read");
    }
    GetNextQuotedValue(line, pos, value, quote);
    Check(pos == end && value.Empty(), "a used-up text gave a value");
}

void RoundTrip(const BoundedString& v)
{
    BoundedString quoted = QuoteString(InsertDuplicateChars(v, '"'));
    std::size_t doubled = 2 + v.Length();
    for (std::size_t i = 0; i < v.Length(); ++i)
        doubled += v[i] == '"';
    if (doubled > BoundedString::MaxLength)
        return;
    std::int32_t pos = 1;
    BoundedString value;
    GetNextQuotedValue(quoted, pos, value, '"');
    Check(value == v, "the quoted form did not read back as the value");
}

void Split(const BoundedString& line, char escape)
{
    TStringList list;
    StringToList(list, line, TCharSet { '\t' }, escape);
    if (line.Empty()) {
        Check(list.Count() == 0, "the empty text added fields");
        return;
    }
    Check(list.Count() >= 1, "a text added no field");
    std::size_t total = 0;
    for (int i = 0; i < list.Count(); ++i)
        total += list.Strings(i).size();
    Check(total + static_cast<std::size_t>(list.Count() - 1) <= line.Length(), "splitting made text");
    if (line.Find(escape) == BoundedString::npos) {
        // Without an escape the fields joined by TAB are the text again.
        std::string joined;
        for (int i = 0; i < list.Count(); ++i)
            joined += (i ? "\t" : "") + list.Strings(i);
        Check(joined == line.Str(), "the fields do not join back into the text");
    }
}

void ExtractAll(BoundedString s)
{
    while (!s.Empty()) {
        std::size_t before = s.Length();
        ExtractNextValueNoQuotes(s, "_");
        Check(s.Length() < before, "ExtractNextValueNoQuotes did not shorten the text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    BoundedString line = BoundedString::FromBytes(data, size);
    WalkValues(line, '"');
    WalkValues(line, '\'');
    RoundTrip(line);
    Split(line, '\0');
    Split(line, '\\');
    ExtractAll(line);
    return 0;
}
