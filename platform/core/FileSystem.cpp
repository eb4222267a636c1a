#include "platform/core/FileSystem.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

struct TSearchState {
    struct Entry {
        std::string Name;
        std::uint8_t Attr = 0;
        std::int32_t Time = 0;
        std::int64_t Size = 0;
    };
    std::vector<Entry> Entries;
    std::size_t Next = 0;
};

namespace {

using Entry = TSearchState::Entry;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    return true;
}

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// The drive table, read afresh at each call so that a change of the environment is
// seen at once. Entries are "X=/root" separated by ";"; an entry without a letter, or
// whose root is not an absolute host path, is ignored, and the first entry of a letter
// wins.
std::array<std::string, 26> DriveTable()
{
    std::array<std::string, 26> roots;
    const char* text = std::getenv("BRELVANITE_DRIVES");
    if (!text)
        return roots;
    std::string_view rest(text);
    while (!rest.empty()) {
        std::size_t end = rest.find(';');
        std::string_view item = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (item.size() < 3 || item[1] != '=' || item[2] != '/')
            continue;
        char letter = AsciiUpper(item[0]);
        if (letter < 'A' || letter > 'Z')
            continue;
        std::string root(item.substr(2));
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        std::string& slot = roots[static_cast<std::size_t>(letter - 'A')];
        if (slot.empty())
            slot = root;
    }
    return roots;
}

std::string Join(const std::string& dir, std::string_view name)
{
    if (dir.empty())
        return std::string(name);
    std::string result = dir;
    if (result.back() != '/')
        result += '/';
    result += name;
    return result;
}

// All names of a directory except "." and "..", in name order. Empty when the
// directory cannot be read; Error then holds the reason.
std::vector<std::string> ListDirectory(const std::string& dir, int& error)
{
    std::vector<std::string> names;
    error = 0;
    DIR* handle = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!handle) {
        error = errno;
        return names;
    }
    while (const dirent* entry = ::readdir(handle)) {
        std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        names.emplace_back(name);
    }
    ::closedir(handle);
    std::sort(names.begin(), names.end());
    return names;
}

// The spelling of Name inside Dir as the file system holds it: the exact name when that
// entry exists, otherwise the first entry in name order that differs only in ASCII
// case. Nothing when neither exists.
std::optional<std::string> MatchEntry(const std::string& dir, std::string_view name)
{
    struct stat info;
    if (::lstat(Join(dir, name).c_str(), &info) == 0)
        return std::string(name);
    if (errno != ENOENT)
        return std::nullopt;
    int error = 0;
    for (const std::string& candidate : ListDirectory(dir, error))
        if (SameIgnoringCase(candidate, name))
            return candidate;
    return std::nullopt;
}

// A path of the system taken apart: the host directory it starts from ("" for the
// current directory), the directory components after it, and the last component
// (empty when the path ends in a separator).
struct TSplitPath {
    std::string Base;
    std::vector<std::string> Directories;
    std::string Last;
    // The path names the directory that the directory components lead to: it ends in
    // "/" (which, as on the host, names the directory before it), or in "." or ".." on
    // a drive (folded into the components, since a drive has no parent). A path that
    // ends in "\" names no entry, as on the system.
    bool NamesDirectory = false;
};

enum class TSplitResult { Ok, InvalidName, InvalidDrive };

TSplitResult SplitPath(std::string_view path, TSplitPath& out)
{
    // A NUL would end the text at the host's boundary and silently name another file.
    if (path.find('\0') != std::string_view::npos)
        return TSplitResult::InvalidName;
    bool onDrive = false;
    if (path.size() >= 2 && path[1] == ':') {
        char letter = AsciiUpper(path[0]);
        if (letter < 'A' || letter > 'Z')
            return TSplitResult::InvalidDrive;
        std::array<std::string, 26> roots = DriveTable();
        const std::string& root = roots[static_cast<std::size_t>(letter - 'A')];
        if (root.empty())
            return TSplitResult::InvalidDrive;
        out.Base = root;
        path.remove_prefix(2);
        onDrive = true;
    } else if (!path.empty() && IsSeparator(path[0])) {
        out.Base = "/";
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    out.Last = parts.back();
    parts.pop_back();
    for (std::string& part : parts) {
        if (part.empty())
            continue;
        // A drive has no parent: ".." stops at its root, as it does on the drive itself.
        if (onDrive && part == ".")
            continue;
        if (onDrive && part == "..") {
            if (!out.Directories.empty())
                out.Directories.pop_back();
            continue;
        }
        out.Directories.push_back(std::move(part));
    }
    if (onDrive && (out.Last == "." || out.Last == "..")) {
        if (out.Last == ".." && !out.Directories.empty())
            out.Directories.pop_back();
        out.NamesDirectory = true;
    }
    if (out.Last.empty() && !path.empty() && path.back() == '/')
        out.NamesDirectory = true;
    return TSplitResult::Ok;
}

// The host directory that the directory components name, each matched as the system
// matches names. A component that matches nothing is kept as given, so the path stays
// one that does not exist.
std::string ResolveDirectories(const TSplitPath& split)
{
    std::string dir = split.Base;
    bool exists = true;
    for (const std::string& part : split.Directories) {
        std::optional<std::string> match;
        if (exists)
            match = MatchEntry(dir, part);
        exists = match.has_value();
        dir = Join(dir, match ? *match : part);
    }
    return dir;
}

// OS/2 wildcards: "*" any run, "?" exactly one character, letters without regard to
// case. A pattern ending in ".*" also matches the name without that ending, so "*.*"
// matches every name, those without a dot included.
bool MatchPattern(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool MatchWildcards(std::string_view pattern, std::string_view name)
{
    if (MatchPattern(pattern, name))
        return true;
    return pattern.size() >= 2 && pattern.ends_with(".*") && MatchPattern(pattern.substr(0, pattern.size() - 2), name);
}

// The packed date and time of the system: the date in the high word (years since
// 1980, month, day), the time in the low word (hours, minutes, two-second units).
std::int32_t PackedTime(std::time_t time)
{
    std::tm parts {};
    if (!::localtime_r(&time, &parts))
        return 0;
    int year = std::clamp(parts.tm_year + 1900, 1980, 2107) - 1980;
    std::uint32_t date = (static_cast<std::uint32_t>(year) << 9) | (static_cast<std::uint32_t>(parts.tm_mon + 1) << 5)
        | static_cast<std::uint32_t>(parts.tm_mday);
    std::uint32_t clock = (static_cast<std::uint32_t>(parts.tm_hour) << 11) | (static_cast<std::uint32_t>(parts.tm_min) << 5)
        | static_cast<std::uint32_t>(std::min(parts.tm_sec, 59) / 2);
    return static_cast<std::int32_t>((date << 16) | clock);
}

// The entry's attributes as the system would show them. A name starting with "."
// is hidden on this host; a file the owner may not write is read-only.
bool Describe(const std::string& hostPath, std::string_view name, Entry& entry)
{
    struct stat info;
    if (::stat(hostPath.c_str(), &info) != 0 && ::lstat(hostPath.c_str(), &info) != 0)
        return false;
    entry.Name = std::string(name);
    entry.Attr = 0;
    if (S_ISDIR(info.st_mode))
        entry.Attr |= faDirectory;
    if (!(info.st_mode & S_IWUSR))
        entry.Attr |= faReadOnly;
    if (name.starts_with('.') && name != "." && name != "..")
        entry.Attr |= faHidden;
    entry.Size = S_ISDIR(info.st_mode) ? 0 : static_cast<std::int64_t>(info.st_size);
    entry.Time = PackedTime(info.st_mtime);
    return true;
}

// A plain file always matches; hidden, system and directory entries only when the
// mask admits them.
bool AdmittedBy(std::uint32_t mask, std::uint8_t attr)
{
    constexpr std::uint8_t special = faHidden | faSysFile | faDirectory;
    return (attr & special & ~mask) == 0;
}

void Fill(TSearchRec& rec, const Entry& entry)
{
    rec.Name = BoundedString(std::string_view(entry.Name));
    rec.Attr = entry.Attr;
    rec.Time = entry.Time;
    rec.Size = entry.Size;
}

APIRET DirectoryError(int error)
{
    return error == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
}

std::string LastName(const std::string& hostPath)
{
    std::size_t cut = hostPath.find_last_of('/');
    std::string name = cut == std::string::npos ? hostPath : hostPath.substr(cut + 1);
    return name.empty() ? hostPath : name;
}

bool IsDirectory(const std::string& hostPath)
{
    struct stat info;
    return ::stat(hostPath.empty() ? "." : hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The host path of Name inside the listed directory, when that entry exists and is
// not a directory. The directory is taken as the host holds it (its "\" turned and its
// spelling matched), so that the answer opens the file.
std::optional<std::string> FindInDirectory(std::string_view listed, std::string_view name)
{
    if (name.empty() || HasWildcard(name) || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string joined(listed);
    if (!joined.empty() && !IsSeparator(joined.back()))
        joined += '/';
    joined += name;
    TSplitPath split;
    if (SplitPath(joined, split) != TSplitResult::Ok || split.NamesDirectory || split.Last.empty())
        return std::nullopt;
    std::string dir = ResolveDirectories(split);
    std::optional<std::string> match = MatchEntry(dir, split.Last);
    if (!match)
        return std::nullopt;
    std::string path = Join(dir, *match);
    if (IsDirectory(path))
        return std::nullopt;
    return path;
}

std::vector<std::string_view> SplitPathList(std::string_view list)
{
    std::vector<std::string_view> items;
    while (!list.empty()) {
        std::size_t end = list.find(':');
        std::string_view item = list.substr(0, end);
        if (!item.empty())
            items.push_back(item);
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return items;
}

std::optional<std::string> CurrentDirectory()
{
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()))
            return std::string(buffer.data());
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

int FindFirst(const BoundedString& path, std::uint32_t attr, TSearchRec& rec)
{
    // The record holds no search until one has started, so that FindClose of a record
    // whose search failed does nothing.
    rec = TSearchRec {};

    TSplitPath split;
    switch (SplitPath(path.View(), split)) {
    case TSplitResult::InvalidName:
        return -static_cast<int>(ERROR_INVALID_NAME);
    case TSplitResult::InvalidDrive:
        return -static_cast<int>(ERROR_INVALID_DRIVE);
    case TSplitResult::Ok:
        break;
    }
    std::string dir = ResolveDirectories(split);
    if (!split.NamesDirectory && split.Last.empty())
        return -static_cast<int>(ERROR_FILE_NOT_FOUND);

    auto state = std::make_shared<TSearchState>();
    if (split.NamesDirectory) {
        Entry entry;
        if (!Describe(dir.empty() ? "." : dir, split.Last.empty() ? LastName(dir) : split.Last, entry))
            return -static_cast<int>(ERROR_PATH_NOT_FOUND);
        if ((entry.Attr & faDirectory) && AdmittedBy(attr, entry.Attr))
            state->Entries.push_back(std::move(entry));
    } else if (split.Last == "." || split.Last == "..") {
        Entry entry;
        if (!Describe(Join(dir, split.Last), split.Last, entry))
            return -static_cast<int>(ERROR_PATH_NOT_FOUND);
        if (AdmittedBy(attr, entry.Attr))
            state->Entries.push_back(std::move(entry));
    } else if (HasWildcard(split.Last)) {
        int error = 0;
        std::vector<std::string> names = ListDirectory(dir, error);
        if (error != 0)
            return -static_cast<int>(DirectoryError(error));
        for (const std::string& name : names) {
            if (!MatchWildcards(split.Last, name))
                continue;
            Entry entry;
            if (Describe(Join(dir, name), name, entry) && AdmittedBy(attr, entry.Attr))
                state->Entries.push_back(std::move(entry));
        }
    } else {
        if (!IsDirectory(dir))
            return -static_cast<int>(ERROR_PATH_NOT_FOUND);
        std::optional<std::string> match = MatchEntry(dir, split.Last);
        Entry entry;
        if (match && Describe(Join(dir, *match), *match, entry) && AdmittedBy(attr, entry.Attr))
            state->Entries.push_back(std::move(entry));
    }
    if (state->Entries.empty())
        return -static_cast<int>(ERROR_FILE_NOT_FOUND);
    Fill(rec, state->Entries[0]);
    state->Next = 1;
    rec.Handle = std::move(state);
    return 0;
}

int FindNext(TSearchRec& rec)
{
    TSearchState* state = rec.Handle.get();
    if (!state || state->Next >= state->Entries.size())
        return -static_cast<int>(ERROR_NO_MORE_FILES);
    Fill(rec, state->Entries[state->Next++]);
    return 0;
}

void FindClose(TSearchRec& rec) { rec.Handle.reset(); }

bool FileExists(const BoundedString& path)
{
    if (HasWildcard(path.View()))
        return false;
    TSplitPath split;
    if (SplitPath(path.View(), split) != TSplitResult::Ok)
        return false;
    if (split.NamesDirectory)
        return IsDirectory(ResolveDirectories(split));
    if (split.Last.empty())
        return false;
    return MatchEntry(ResolveDirectories(split), split.Last).has_value();
}

BoundedString ExtractFilePath(const BoundedString& path)
{
    std::size_t cut = path.View().find_last_of("\\/:");
    if (cut == std::string_view::npos)
        return {};
    return path.Sub(0, cut + 1);
}

BoundedString ExtractFileName(const BoundedString& path)
{
    std::size_t cut = path.View().find_last_of("\\/:");
    if (cut == std::string_view::npos)
        return path;
    return path.Sub(cut + 1);
}

bool ToHostPath(const BoundedString& path, std::string& hostPath)
{
    TSplitPath split;
    if (SplitPath(path.View(), split) != TSplitResult::Ok)
        return false;
    std::string dir = ResolveDirectories(split);
    if (split.NamesDirectory || split.Last.empty()) {
        hostPath = dir.empty() || dir.back() == '/' ? dir : dir + '/';
        return true;
    }
    std::optional<std::string> match = MatchEntry(dir, split.Last);
    hostPath = Join(dir, match ? *match : split.Last);
    return true;
}

APIRET DosQueryCurrentDisk(ULONG* currentDisk, ULONG* logicalDrives)
{
    std::array<std::string, 26> roots = DriveTable();
    ULONG map = 0;
    for (std::size_t i = 0; i < roots.size(); ++i)
        if (!roots[i].empty())
            map |= ULONG { 1 } << i;
    if (logicalDrives)
        *logicalDrives = map;
    if (!currentDisk)
        return NO_ERROR;
    // The drive whose root holds the current directory; with nested roots the
    // innermost one, as that is the drive the directory was reached through.
    *currentDisk = 0;
    std::optional<std::string> cwd = CurrentDirectory();
    std::size_t best = 0;
    for (std::size_t i = 0; cwd && i < roots.size(); ++i) {
        const std::string& root = roots[i];
        if (root.empty())
            continue;
        bool inside = root == "/" || (cwd->starts_with(root) && (cwd->size() == root.size() || (*cwd)[root.size()] == '/'));
        if (inside && root.size() > best) {
            best = root.size();
            *currentDisk = static_cast<ULONG>(i + 1);
        }
    }
    return NO_ERROR;
}

APIRET DosSearchPath(ULONG flags, const char* pathOrVariable, const char* fileName, char* buffer, ULONG bufferLength)
{
    if (!buffer || bufferLength == 0)
        return ERROR_BUFFER_OVERFLOW;
    buffer[0] = '\0';
    if (!fileName)
        return ERROR_INVALID_PARAMETER;
    std::string_view name(fileName);

    // A variable that is not set still lets the current directory be searched: the
    // caller asked for it first, and an empty list is no reason to skip it. The missing
    // variable is reported only when the file was not found there.
    bool variableMissing = false;
    std::string_view list;
    if (flags & SEARCH_ENVIRONMENT) {
        const char* value = nullptr;
        if (pathOrVariable && *pathOrVariable && !std::strchr(pathOrVariable, '='))
            value = std::getenv(pathOrVariable);
        if (value)
            list = value;
        else
            variableMissing = true;
    } else if (pathOrVariable) {
        list = pathOrVariable;
    }

    std::vector<std::string> directories;
    bool rooted = !name.empty() && (IsSeparator(name[0]) || (name.size() >= 2 && name[1] == ':'));
    if (rooted) {
        // A name with its own root names one place only.
        directories.emplace_back();
        variableMissing = false;
    } else {
        if (flags & SEARCH_CUR_DIRECTORY) {
            if (std::optional<std::string> cwd = CurrentDirectory())
                directories.push_back(*cwd);
        }
        // The list is copied before the search, since getenv's text may change under it.
        for (std::string_view item : SplitPathList(list))
            directories.emplace_back(item);
    }

    // Every listed directory is tried whatever went wrong with the one before it: on
    // this host an unreachable network directory cannot be told from a missing one.
    for (const std::string& directory : directories) {
        std::optional<std::string> found = FindInDirectory(directory, name);
        if (!found)
            continue;
        if (found->size() + 1 > bufferLength)
            return ERROR_BUFFER_OVERFLOW;
        std::memcpy(buffer, found->c_str(), found->size() + 1);
        return NO_ERROR;
    }
    return variableMissing ? ERROR_ENVVAR_NOT_FOUND : ERROR_FILE_NOT_FOUND;
}

TReadOnlyFile::TReadOnlyFile() = default;

TReadOnlyFile::~TReadOnlyFile() { Close(); }

bool TReadOnlyFile::Open(const BoundedString& path)
{
    Close();
    std::string hostPath;
    if (path.Empty() || HasWildcard(path.View()) || !ToHostPath(path, hostPath))
        return false;
    // Non-blocking, so that a FIFO named like the file cannot hold the open up; only a
    // regular file is kept.
    int handle = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (handle < 0)
        return false;
    struct stat info;
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(handle);
        return false;
    }
    int flags = ::fcntl(handle, F_GETFL);
    if (flags >= 0)
        ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK);
    // The shared lock keeps writers that take an exclusive lock out while the file is
    // read. A writer that already holds one does not stop the reading: the lock is only
    // advisory, and answering "no file" would lose texts that are there.
    ::flock(handle, LOCK_SH | LOCK_NB);
    FHandle = handle;
    return true;
}

std::size_t TReadOnlyFile::Read(void* buffer, std::size_t size)
{
    if (FHandle < 0 || !buffer || size == 0)
        return 0;
    for (;;) {
        ssize_t count = ::read(FHandle, buffer, size);
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            return 0;
    }
}

void TReadOnlyFile::Close()
{
    if (FHandle < 0)
        return;
    // Closing releases the lock with the descriptor.
    ::close(FHandle);
    FHandle = -1;
}
