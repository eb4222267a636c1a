/*
 * Implements the integer conversions and text helpers declared beside it. Val does all the
 * parsing; StrToInt and StrToIntDef differ only in what they do with a nonzero code. The trimming
 * and case routines copy the BoundedString and work byte by byte.
 */
#include "platform/core/SysUtils.h"

#include <cstdio>

void Val(std::string_view text, std::int32_t& value, int& code)
{
    value = 0;
    std::size_t i = 0;
    auto fail = [&](std::size_t at) {
        value = 0;
        code = static_cast<int>(at) + 1;
    };
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    }
    std::size_t firstDigit = i;
    std::int64_t magnitude = 0;
    // Magnitude is checked after each digit, so it never exceeds sixteen times this limit and the
    // 64-bit value cannot overflow. A negative number may reach 2147483648, so -2147483648 parses;
    // hex may use the full unsigned range. Example: 2147483648 is 214748364 after nine digits, and
    // the tenth digit takes it above 2147483647, so code is 10.
    const std::int64_t limit = negative ? 2147483648LL : (hex ? 4294967295LL : 2147483647LL);
    while (i < text.size()) {
        char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        magnitude = magnitude * (hex ? 16 : 10) + digit;
        if (magnitude > limit)
            return fail(i);
        ++i;
    }
    // No digit after the blanks, sign and $: code points where a digit was wanted, for example 1
    // for an empty text and 2 for "-".
    if (i == firstDigit)
        return fail(i);
    while (i < text.size() && text[i] == ' ')
        ++i;
    // Anything but blanks after the digits fails there: "12x" gives code 3.
    if (i < text.size())
        return fail(i);
    // A hexadecimal literal names the bit pattern, so $FFFFFFFF is -1.
    std::int64_t signedValue = negative ? -magnitude : magnitude;
    // Wrapping through uint32 also maps -2147483648 to the int32 minimum without signed overflow.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(signedValue));
    code = 0;
}

std::int32_t StrToInt(std::string_view text)
{
    std::int32_t value;
    int code;
    Val(text, value, code);
    if (code != 0)
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t defaultValue)
{
    std::int32_t value;
    int code;
    Val(text, value, code);
    return code == 0 ? value : defaultValue;
}

BoundedString IntToStr(std::int64_t value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    return BoundedString(buffer);
}

BoundedString IntToHex(std::uint32_t value, int digits)
{
    char buffer[32];
    // Digits is clamped to 1..16; %0*X pads with zeros to that width and never cuts a longer
    // value.
    if (digits < 1)
        digits = 1;
    if (digits > 16)
        digits = 16;
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
    return BoundedString(buffer);
}

namespace {

// The unsigned cast keeps bytes from 128 up, such as UTF-8 sequences, from counting as blanks.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

} // namespace

BoundedString TrimLeft(const BoundedString& text)
{
    std::size_t i = 0;
    while (i < text.Length() && IsTrimmed(text[i]))
        ++i;
    return text.Sub(i);
}

BoundedString TrimRight(const BoundedString& text)
{
    std::size_t n = text.Length();
    while (n > 0 && IsTrimmed(text[n - 1]))
        --n;
    return text.Sub(0, n);
}

BoundedString Trim(const BoundedString& text) { return TrimRight(TrimLeft(text)); }

char UpCase(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

BoundedString UpperCase(const BoundedString& text)
{
    BoundedString result = text;
    for (std::size_t i = 0; i < result.Length(); ++i)
        result[i] = UpCase(result[i]);
    return result;
}

BoundedString LowerCase(const BoundedString& text)
{
    BoundedString result = text;
    for (std::size_t i = 0; i < result.Length(); ++i)
        if (result[i] >= 'A' && result[i] <= 'Z')
            result[i] = static_cast<char>(result[i] - 'A' + 'a');
    return result;
}

bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpCase(a[i]) != UpCase(b[i]))
            return false;
    return true;
}
