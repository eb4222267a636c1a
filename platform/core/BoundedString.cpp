/*
 * Implements the 255-byte bounded string. Every operation stays inside the fixed buffer, quietly
 * cuts whatever would not fit, and writes a NUL after the last character. Operations that may
 * receive a view of this same string copy in a way that allows the two to overlap.
 */
#include "platform/core/BoundedString.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <ostream>

BoundedString::BoundedString(const char* text)
{
    FChars[0] = '\0';
    // strnlen stops after MaxLength bytes, so a C text with no NUL in its first 255 bytes is read
    // no further.
    if (text)
        Append(std::string_view(text, ::strnlen(text, MaxLength)));
}

BoundedString::BoundedString(std::string_view text)
{
    FChars[0] = '\0';
    Append(text);
}

BoundedString::BoundedString(std::size_t count, char ch)
{
    // For example, 300 copies of a character give 255 characters.
    FLength = static_cast<std::uint8_t>(std::min(count, MaxLength));
    std::memset(FChars, static_cast<unsigned char>(ch), FLength);
    FChars[FLength] = '\0';
}

BoundedString BoundedString::FromBytes(const void* data, std::size_t size)
{
    // A null pointer gives the empty string, whatever Size says.
    return BoundedString(std::string_view(static_cast<const char*>(data), data ? size : 0));
}

char BoundedString::operator[](std::size_t index) const noexcept
{
    assert(index < FLength);
    return FChars[index];
}

char& BoundedString::operator[](std::size_t index) noexcept
{
    assert(index < FLength);
    return FChars[index];
}

BoundedString& BoundedString::Append(char ch) noexcept
{
    // A character beyond the 255th is dropped without any error.
    if (FLength < MaxLength) {
        FChars[FLength++] = ch;
        FChars[FLength] = '\0';
    }
    return *this;
}

BoundedString& BoundedString::Append(std::string_view text) noexcept
{
    // For example, a string of 250 characters keeps only 5 of 10 appended characters.
    std::size_t room = MaxLength - FLength;
    std::size_t n = std::min(room, text.size());
    // memmove: the text may be a view of this very string.
    std::memmove(FChars + FLength, text.data(), n);
    FLength = static_cast<std::uint8_t>(FLength + n);
    FChars[FLength] = '\0';
    return *this;
}

void BoundedString::Delete(std::size_t index, std::size_t count) noexcept
{
    if (index >= FLength || count == 0)
        return;
    // For example, Delete(3, 10) on "Hello" removes "lo" and leaves "Hel".
    count = std::min(count, FLength - index);
    std::memmove(FChars + index, FChars + index + count, FLength - index - count);
    FLength = static_cast<std::uint8_t>(FLength - count);
    FChars[FLength] = '\0';
}

void BoundedString::Insert(std::size_t index, std::string_view text) noexcept
{
    // For example, inserting "XY" at 1 into "abc" gives "aXYbc". When the result would pass 255
    // characters, the end of the old tail is what gets cut.
    index = std::min<std::size_t>(index, FLength);
    // Build in a scratch buffer: the text may alias this string.
    char buffer[MaxLength];
    std::size_t n = 0;
    auto put = [&](const char* from, std::size_t count) {
        count = std::min(count, MaxLength - n);
        std::memcpy(buffer + n, from, count);
        n += count;
    };
    put(FChars, index);
    put(text.data(), text.size());
    put(FChars + index, FLength - index);
    std::memcpy(FChars, buffer, n);
    FLength = static_cast<std::uint8_t>(n);
    FChars[FLength] = '\0';
}

void BoundedString::Truncate(std::size_t newLength) noexcept
{
    if (newLength < FLength) {
        FLength = static_cast<std::uint8_t>(newLength);
        FChars[FLength] = '\0';
    }
}

BoundedString BoundedString::Sub(std::size_t index, std::size_t count) const
{
    // An index at or past the end gives the empty string. substr shortens Count to whatever
    // remains.
    if (index >= FLength)
        return {};
    return BoundedString(View().substr(index, count));
}

std::size_t BoundedString::Find(std::string_view text, std::size_t from) const noexcept
{
    std::size_t at = View().find(text, from);
    return at == std::string_view::npos ? npos : at;
}

std::size_t BoundedString::Find(char ch, std::size_t from) const noexcept
{
    std::size_t at = View().find(ch, from);
    return at == std::string_view::npos ? npos : at;
}

// For example, "ab" sorts before "abc", because the shared bytes match and the shorter string
// comes first. "b" sorts after "abc" on its first byte.
std::strong_ordering operator<=>(const BoundedString& a, const BoundedString& b) noexcept
{
    std::size_t n = std::min(a.Length(), b.Length());
    int c = std::memcmp(a.Data(), b.Data(), n); // memcmp compares as unsigned char
    if (c != 0)
        return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    return a.Length() <=> b.Length();
}

// Each form copies its left side and appends to it, so the result is cut at 255 characters, just
// as Append cuts.
BoundedString operator+(BoundedString a, const BoundedString& b) { return a.Append(b); }
BoundedString operator+(BoundedString a, const char* b) { return a.Append(BoundedString(b)); }
BoundedString operator+(BoundedString a, char b) { return a.Append(b); }
BoundedString operator+(const char* a, const BoundedString& b) { return BoundedString(a).Append(b); }

std::ostream& operator<<(std::ostream& out, const BoundedString& text)
{
    return out << text.View();
}
