#include "platform/core/Nls.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct TByteRange {
    unsigned char First;
    unsigned char Last;
};

using TRanges = std::vector<TByteRange>;

const TRanges ShiftJis = { { 0x81, 0x9F }, { 0xE0, 0xFC } };
const TRanges Chinese = { { 0x81, 0xFE } }; // GBK, Big5 and the Korean unified code
const TRanges ExtendedUnixJapanese = { { 0x8E, 0x8F }, { 0xA1, 0xFE } };
const TRanges ExtendedUnix = { { 0xA1, 0xFE } };

TRanges RangesOfCodePage(ULONG codepage)
{
    switch (codepage) {
    case 932: case 942: case 943:
        return ShiftJis;
    case 936: case 946: case 1381: case 1386: case 949: case 944: case 950: case 948:
        return Chinese;
    default:
        return {};
    }
}

std::string Normalised(const char* codeset)
{
    std::string name;
    for (const char* p = codeset; p && *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return name;
}

// The host names its character sets, not code pages; the double-byte ones map to the
// ranges of the matching OS/2 code page. UTF-8 has no lead bytes in this sense.
TRanges RangesOfCodeset(const std::string& codeset)
{
    if (codeset == "SHIFTJIS" || codeset == "SJIS" || codeset == "CP932" || codeset == "WINDOWS31J")
        return ShiftJis;
    if (codeset == "GBK" || codeset == "CP936" || codeset == "GB18030" || codeset == "BIG5"
        || codeset == "BIG5HKSCS" || codeset == "CP950" || codeset == "CP949" || codeset == "UHC")
        return Chinese;
    if (codeset == "EUCJP")
        return ExtendedUnixJapanese;
    if (codeset == "EUCKR" || codeset == "EUCCN" || codeset == "GB2312" || codeset == "EUCTW")
        return ExtendedUnix;
    return {};
}

// The character set of the user's locale as the environment gives it, whether or not
// the program has switched to that locale itself.
std::string CurrentCodeset()
{
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0))
        return {};
    std::string codeset = Normalised(nl_langinfo_l(CODESET, user));
    freelocale(user);
    return codeset;
}

} // namespace

APIRET DosQueryDBCSEnv(ULONG bufferLength, const COUNTRYCODE* country, char* buffer)
{
    if (!buffer)
        return ERROR_INVALID_PARAMETER;
    const ULONG codepage = country ? country->codepage : 0;
    const TRanges ranges = codepage == 0 ? RangesOfCodeset(CurrentCodeset()) : RangesOfCodePage(codepage);
    const std::size_t needed = 2 * ranges.size() + 2;
    if (bufferLength < needed)
        return ERROR_BUFFER_OVERFLOW;
    std::size_t at = 0;
    for (const TByteRange& range : ranges) {
        buffer[at++] = static_cast<char>(range.First);
        buffer[at++] = static_cast<char>(range.Last);
    }
    buffer[at++] = 0;
    buffer[at] = 0;
    return NO_ERROR;
}

bool CurrentCodePageIsDoubleByte()
{
    char ranges[12] = {};
    const COUNTRYCODE current;
    return DosQueryDBCSEnv(sizeof ranges, &current, ranges) == NO_ERROR && ranges[0] != 0;
}
