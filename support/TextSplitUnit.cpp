/*
 * Splits text into fields at any separator character, honouring an escape character, and takes the
 * left part of a text.
 */
#include "support/TextSplitUnit.h"

void StringToList(TStrings& list, const BoundedString& s, const TCharSet& separators, char escape)
{
    // Empty S adds no field, yet a lone separator adds two empty fields.
    if (s.Empty())
        return;
    BoundedString field;
    std::size_t i = 0;
    while (i < s.Length()) {
        char c = s[i];
        char next = i + 1 < s.Length() ? s[i + 1] : '\0';
        // Example, escape '\' and separator ',': a\,b,c gives "a,b" and "c". An escape before any
        // other character is kept.
        if (c == escape && next == escape) {
            field += escape;
            i += 2;
        } else if (c == escape && separators.Contains(next)) {
            field += next;
            i += 2;
        } else if (separators.Contains(c)) {
            list.Add(field);
            field.Clear();
            i += 1;
        } else {
            field += c;
            i += 1;
        }
    }
    list.Add(field);
}

BoundedString StrLeft(const BoundedString& s, std::int16_t n)
{
    if (n <= 0)
        return {};
    return s.Sub(0, static_cast<std::size_t>(n));
}
