#pragma once

// The values the killed writer of the profile tests stores, and how a test tells one
// whole value from a torn one: value i is "i:" followed by a filler that depends on i.

#include <string>

inline std::string SequenceValue(long i, int bytes)
{
    std::string value = std::to_string(i) + ":";
    for (int n = 0; static_cast<int>(value.size()) < bytes; ++n)
        value += static_cast<char>('a' + (i + n) % 26);
    return value;
}

// The sequence number of a whole value, or -1 when the text is not one.
inline long SequenceNumber(const std::string& value, int bytes)
{
    std::size_t colon = value.find(':');
    if (colon == std::string::npos || colon == 0)
        return -1;
    long i = 0;
    for (std::size_t n = 0; n < colon; ++n) {
        if (value[n] < '0' || value[n] > '9')
            return -1;
        i = i * 10 + (value[n] - '0');
    }
    return SequenceValue(i, bytes) == value ? i : -1;
}
