#pragma once

#include "platform/core/FileSystem.h"

// The national-language services the system asks of the platform.

// Country 0 and code page 0 ask for the current country and code page.
struct COUNTRYCODE {
    ULONG country = 0;
    ULONG codepage = 0;
};

// Fills Buffer with the lead-byte ranges of the code page as pairs (first, last),
// ended by a pair of zero bytes; a single-byte code page gives the end pair only. The
// current code page is the host's character set for the user's locale. Code pages are
// known by their OS/2 numbers (932 Japanese, 936 simplified Chinese, 949 Korean,
// 950 traditional Chinese and their variants); any other is single-byte.
// ERROR_BUFFER_OVERFLOW when the ranges and the end pair do not fit, with Buffer
// untouched.
APIRET DosQueryDBCSEnv(ULONG bufferLength, const COUNTRYCODE* country, char* buffer);

// True when DosQueryDBCSEnv for the current country and code page reports at least
// one lead-byte range: what the application object's double-byte flag holds.
bool CurrentCodePageIsDoubleByte();
