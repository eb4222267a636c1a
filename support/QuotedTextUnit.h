#pragma once

#include "platform/core/BoundedString.h"

#include <cstdint>

// Blank-separated values that may be enclosed in quotes, a doubled quote standing for
// one. Positions are 1-based and advance in the caller's variable; a position past
// the end means the text is used up. Only the space (32) counts as a blank.

void SkipChar(const BoundedString& s, std::int32_t& pos, char ch);
void GetNextQuotedValue(const BoundedString& s, std::int32_t& pos, BoundedString& value, char quote);
BoundedString InsertDuplicateChars(const BoundedString& s, char ch);
BoundedString QuoteString(const BoundedString& s);
// The text before the first Separator; S loses it and the Separator. Without a
// Separator (or with an empty one) the whole of S is answered and S becomes empty.
BoundedString ExtractNextValue(BoundedString& s, const BoundedString& separator);
// As ExtractNextValue, then trimmed and with one double quote removed at each end.
BoundedString ExtractNextValueNoQuotes(BoundedString& s, const BoundedString& separator);
