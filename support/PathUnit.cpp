#include "support/PathUnit.h"

#include "platform/core/FileSystem.h"
#include "support/FileFindUnit.h"

namespace {

// Result buffer of the path search.
constexpr ULONG SearchBufferSize = 256;

} // namespace

BoundedString StripTrailingBackslash(const BoundedString& s)
{
    BoundedString result = s;
    if (!result.Empty() && result.Back() == '\\')
        result.Truncate(result.Length() - 1);
    return result;
}

BoundedString AddTrailingBackslash(const BoundedString& s)
{
    if (s.Empty())
        return BoundedString("\\");
    if (s.Back() == '\\')
        return s;
    // A text of 255 characters cannot grow, and comes back without the backslash.
    return s + '\\';
}

bool DirectoryExists(const BoundedString& dir)
{
    BoundedString d = StripTrailingBackslash(dir);
    if (d.Empty())
        return true;
    if (d.Length() == 2 && d[1] == ':') {
        char letter = d[0];
        if (letter >= 'a' && letter <= 'z')
            letter = static_cast<char>(letter - 'a' + 'A');
        if (letter < 'A' || letter > 'Z')
            return false;
        ULONG current = 0;
        ULONG drives = 0;
        // The answer code says nothing the drive map does not.
        DosQueryCurrentDisk(&current, &drives);
        return (drives >> (letter - 'A')) & 1;
    }
    TSearchRec searchRec;
    bool found = FindFirstAnyFile(d, searchRec) == 0 && (searchRec.Attr & faDirectory) != 0;
    CloseFind(searchRec);
    return found;
}

bool SearchEnvironmentPath(const BoundedString& variableName, const BoundedString& fileName, BoundedString& found)
{
    found.Clear();
    // The service takes C texts: a NUL inside either would silently search for another
    // name, so such a text is nothing that can be found.
    if (variableName.Find('\0') != BoundedString::npos || fileName.Find('\0') != BoundedString::npos)
        return false;
    char buffer[SearchBufferSize];
    APIRET rc = DosSearchPath(SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT | SEARCH_IGNORENETERRS, variableName.Data(),
        fileName.Data(), buffer, SearchBufferSize);
    if (rc != NO_ERROR)
        return false;
    buffer[SearchBufferSize - 1] = '\0';
    found = BoundedString(buffer);
    return true;
}
