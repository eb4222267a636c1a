#include "support/FileFindUnit.h"

namespace {

// Read-only, hidden, system, directory and archived: entries with any of these are
// found as well as plain files.
constexpr std::uint32_t AnyFileMask = 0x37;

} // namespace

int FindFirstAnyFile(const BoundedString& path, TSearchRec& searchRec)
{
    return FindFirst(path, AnyFileMask, searchRec);
}

void CloseFind(TSearchRec& searchRec) { FindClose(searchRec); }
