#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Classes.h"

#include <bitset>
#include <cstdint>
#include <initializer_list>

// A set of characters: one bit for each of the 256 codes.
class TCharSet {
public:
    TCharSet() = default;
    TCharSet(std::initializer_list<char> chars)
    {
        for (char c : chars)
            Include(c);
    }
    void Include(char c) { FBits.set(static_cast<unsigned char>(c)); }
    bool Contains(char c) const { return FBits.test(static_cast<unsigned char>(c)); }

private:
    std::bitset<256> FBits;
};

// Appends the fields of S, split at any of Separators, to List (never clearing it).
// Escape before another Escape or before a separator stands for that character.
void StringToList(TStrings& list, const BoundedString& s, const TCharSet& separators, char escape);
// The first N characters of S; empty for N <= 0.
BoundedString StrLeft(const BoundedString& s, std::int16_t n);
