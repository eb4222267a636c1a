/*
 * Tests a file-system layer that maps drive-letter paths such as "C:\Alpha" onto host directories
 * through a table in BRELVANITE_DRIVES of the form "C=<host dir>". The fixture builds a small tree
 * in a temporary directory and maps drive C: to it for each test. A search runs FindFirst, then
 * FindNext until a nonzero result, then FindClose, and failures answer negated error codes. Other
 * tests cover path resolution, FileExists, splitting names, the drive query, DosSearchPath over a
 * list of directories, and TReadOnlyFile, which keeps exclusive lockers out while it is open.
 */
#include "platform/core/FileSystem.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// 255 bytes is as long as a single path text can be. "C:\Odd\" plus this name no longer fits,
// while the name alone does.
const std::string LongName(255, 'n');
const std::string OddName = "\xff\xfe.TXT"; // not UTF-8

// A drive C: over a small tree:
//   .dot.txt  .hidden/  Alpha/{Readme.TXT, Sub/}  B3.TXT  Dir.d/  MixED  Odd/{<255 n>, \xff\xfe.TXT}
//   b1.txt  b2.txt  mixed  noext  ro.txt (read-only)
class FileSystemTest : public ::testing::Test {
protected:
    // Root is canonical so that host paths compared in the tests match even if the temporary
    // directory lies behind a symlink.
    FileSystemTest()
        : Root(fs::canonical(FTemp.Path()))
        , FDrives("BRELVANITE_DRIVES", ("C=" + Root.string()).c_str())
    {
        FTemp.Write(".dot.txt", "");
        fs::create_directory(Root / ".hidden");
        FTemp.Write("Alpha/Readme.TXT", "hello");
        fs::create_directory(Root / "Alpha" / "Sub");
        FTemp.Write("B3.TXT", "");
        fs::create_directory(Root / "Dir.d");
        FTemp.Write("MixED", "upper");
        FTemp.Write("Odd/" + LongName, "");
        FTemp.Write("Odd/" + OddName, "");
        FTemp.Write("b1.txt", "12345");
        FTemp.Write("b2.txt", "");
        FTemp.Write("mixed", "lower");
        FTemp.Write("noext", "");
        FTemp.Write("ro.txt", "");
        // Removing every write bit is what gives ro.txt the faReadOnly attribute.
        fs::permissions(Root / "ro.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }

    // Builds the host path of an entry below Root.
    std::string Host(const std::string& relative) const { return (Root / relative).string(); }

    TempDir FTemp;
    fs::path Root;

private:
    // Declared after Root, so Root is built before the drive table that uses its value.
    ScopedEnv FDrives;
};

// Every name a search yields, through FindNext to its end, joined by ",".
std::string AllNames(const BoundedString& path, std::uint32_t mask, int& firstResult)
{
    TSearchRec rec;
    std::string names;
    // The first result is handed back so callers can check the code of a search that found
    // nothing.
    firstResult = FindFirst(path, mask, rec);
    for (int rc = firstResult; rc == 0; rc = FindNext(rec)) {
        if (!names.empty())
            names += ',';
        names += rec.Name.Str();
    }
    // After the last entry, further FindNext calls keep answering negated ERROR_NO_MORE_FILES.
    EXPECT_EQ(FindNext(rec), -static_cast<int>(ERROR_NO_MORE_FILES)) << "an ended search stays ended";
    FindClose(rec);
    return names;
}

TEST_F(FileSystemTest, WildcardSearchesYieldEntriesInNameOrder)
{
    struct Case {
        const char* what;
        const char* pattern;
        std::uint32_t mask;
        std::string names;
    } cases[] = {
        { "every entry but . and ..", "C:\\*", faAnyFile,
            ".dot.txt,.hidden,Alpha,B3.TXT,Dir.d,MixED,Odd,b1.txt,b2.txt,mixed,noext,ro.txt" },
        { "mask 0: plain files only, read-only ones included", "C:\\*", 0,
            "B3.TXT,MixED,b1.txt,b2.txt,mixed,noext,ro.txt" },
        { "directories admitted, hidden entries still skipped", "C:\\*", faDirectory,
            "Alpha,B3.TXT,Dir.d,MixED,Odd,b1.txt,b2.txt,mixed,noext,ro.txt" },
        { "hidden admitted, directories still skipped", "C:\\*", faHidden,
            ".dot.txt,B3.TXT,MixED,b1.txt,b2.txt,mixed,noext,ro.txt" },
        { "*.* matches names without a dot too", "C:\\*.*", 0, "B3.TXT,MixED,b1.txt,b2.txt,mixed,noext,ro.txt" },
        { "a pattern ending in .* matches the bare name", "C:\\noext.*", 0, "noext" },
        { "? is exactly one character, any case", "C:\\b?.txt", 0, "B3.TXT,b1.txt,b2.txt" },
        { "? never matches nothing", "C:\\noext?", 0, "" },
        { "* inside a pattern", "C:\\*x*", 0, "B3.TXT,MixED,b1.txt,b2.txt,mixed,noext,ro.txt" },
        { "directory components match without regard to case", "c:\\ALPHA\\*", faAnyFile, "Readme.TXT,Sub" },
        { "forward slashes separate too", "C:/Alpha/*", faAnyFile, "Readme.TXT,Sub" },
        { "long and non-UTF-8 names come back whole", "C:\\Odd\\*", 0, LongName + "," + OddName },
        { "non-ASCII bytes in a pattern", "C:\\Odd\\\xff\xfe.txt*", 0, OddName },
    };
    // A leading dot makes an entry hidden. Mask 0 yields only plain files, including read-only
    // ones. Entries come in byte order, so "B3.TXT" and "MixED" sort before "b1.txt" and "mixed".
    for (const Case& c : cases) {
        int rc = 0;
        EXPECT_EQ(AllNames(c.pattern, c.mask, rc), c.names) << c.what;
        // An empty result means FindFirst itself failed with negated ERROR_FILE_NOT_FOUND.
        EXPECT_EQ(rc, !c.names.empty() ? 0 : -static_cast<int>(ERROR_FILE_NOT_FOUND)) << c.what;
    }
}

TEST_F(FileSystemTest, PlainNamesMatchExactlyFirstThenWithoutCase)
{
    struct Case {
        const char* what;
        std::string path;
        const char* name;
        std::uint8_t attr;
    } cases[] = {
        { "exact spelling wins over another case", "C:\\MixED", "MixED", 0 },
        { "the other exact spelling", "C:\\mixed", "mixed", 0 },
        { "no exact entry: the first in name order", "C:\\MIXED", "MixED", 0 },
        { "every component any case", "c:\\alpha\\readme.txt", "Readme.TXT", 0 },
        { "a directory", "C:\\Alpha\\Sub", "Sub", faDirectory },
        { "a hidden directory", "C:\\.HIDDEN", ".hidden", faHidden | faDirectory },
        { "a read-only file", "C:\\ro.txt", "ro.txt", faReadOnly },
        { "\"..\" inside a path", "C:\\Alpha\\..\\b1.txt", "b1.txt", 0 },
        { "\"..\" stops at the drive's root", "C:\\..\\..\\b1.txt", "b1.txt", 0 },
        { "a path ending in / names the directory", "C:\\Alpha/", "Alpha", faDirectory },
        { "the drive's root through \".\"", "C:\\.", ".", faDirectory },
        { "a host path without a drive", Root.string() + "/b1.txt", "b1.txt", 0 },
    };
    // For a name without wildcards, an exact spelling wins; otherwise the first case-insensitive
    // match in name order is taken. "MIXED" therefore finds "MixED", which sorts before "mixed".
    for (const Case& c : cases) {
        TSearchRec rec;
        ASSERT_EQ(FindFirst(BoundedString(c.path), faAnyFile, rec), 0) << c.what;
        EXPECT_EQ(rec.Name, c.name) << c.what;
        EXPECT_EQ(rec.Attr, c.attr) << c.what;
        // A plain name yields exactly one entry.
        EXPECT_EQ(FindNext(rec), -static_cast<int>(ERROR_NO_MORE_FILES)) << c.what << ": one entry only";
        FindClose(rec);
    }
}

TEST_F(FileSystemTest, TheRecordDescribesTheEntry)
{
    TSearchRec rec;
    ASSERT_EQ(FindFirst("C:\\b1.txt", 0, rec), 0);
    EXPECT_EQ(rec.Size, 5);
    // Time is packed with the years since 1980 in the top seven bits. A file written now gives at
    // least 40 there, for example 44 gives 2024.
    int year = 1980 + static_cast<int>(static_cast<std::uint32_t>(rec.Time) >> 25);
    EXPECT_GE(year, 2020) << "the date is packed into the high word";
    FindClose(rec);
}

TEST_F(FileSystemTest, FailedSearchesAnswerTheNegatedCodeAndLeaveNoHandle)
{
    // Each case first opens a working search in the same record. The failing FindFirst must close
    // it and leave Handle null, and a second FindClose must do nothing. "C:\Odd\" plus 255 bytes
    // is 262 bytes, so that text is cut to 255 and names nothing.
    struct Case {
        const char* what;
        BoundedString path;
        std::uint32_t mask;
        APIRET code;
    } cases[] = {
        { "missing directory before a pattern", "C:\\Missing\\*", faAnyFile, ERROR_PATH_NOT_FOUND },
        { "missing directory before a name", "C:\\Missing\\x", faAnyFile, ERROR_PATH_NOT_FOUND },
        { "a file used as a directory", "C:\\b1.txt\\*", faAnyFile, ERROR_PATH_NOT_FOUND },
        { "no entry matches the pattern", "C:\\zzz*", faAnyFile, ERROR_FILE_NOT_FOUND },
        { "no entry of that name", "C:\\nothing", faAnyFile, ERROR_FILE_NOT_FOUND },
        { "a directory the mask leaves out", "C:\\Alpha", 0, ERROR_FILE_NOT_FOUND },
        { "a hidden file the mask leaves out", "C:\\.dot.txt", faDirectory, ERROR_FILE_NOT_FOUND },
        { "a path ending in a backslash names nothing", "C:\\Alpha\\", faAnyFile, ERROR_FILE_NOT_FOUND },
        { "a file followed by /", "C:\\b1.txt/", faAnyFile, ERROR_FILE_NOT_FOUND },
        { "the bare drive", "C:", faAnyFile, ERROR_FILE_NOT_FOUND },
        { "the empty text", "", faAnyFile, ERROR_FILE_NOT_FOUND },
        { "a drive not in the table", "Q:\\*", faAnyFile, ERROR_INVALID_DRIVE },
        { "a drive that is no letter", "1:\\b1.txt", faAnyFile, ERROR_INVALID_DRIVE },
        { "a NUL inside the path", BoundedString::FromBytes("C:\\b1.txt\0x", 11), faAnyFile, ERROR_INVALID_NAME },
        { "a 255-byte path cut short", BoundedString("C:\\Odd\\" + LongName), faAnyFile, ERROR_FILE_NOT_FOUND },
    };
    for (const Case& c : cases) {
        TSearchRec rec;
        ASSERT_EQ(FindFirst("C:\\*", faAnyFile, rec), 0);
        EXPECT_EQ(FindFirst(c.path, c.mask, rec), -static_cast<int>(c.code)) << c.what;
        EXPECT_EQ(rec.Handle, nullptr) << c.what << ": the old search was dropped first";
        EXPECT_EQ(FindNext(rec), -static_cast<int>(ERROR_NO_MORE_FILES)) << c.what;
        FindClose(rec);
        FindClose(rec);
    }
}

TEST_F(FileSystemTest, RelativePathsStartAtTheCurrentDirectory)
{
    // Paths without a drive start at the process's current directory, here C:\Alpha, and ".."
    // climbs to the drive's root. ToHostPath fixes the case of "sub" to "Sub" but keeps the
    // missing "x" as given.
    ScopedCurrentDir cwd(Root / "Alpha");
    int rc = 0;
    EXPECT_EQ(AllNames("*", faAnyFile, rc), "Readme.TXT,Sub");
    EXPECT_EQ(AllNames("..\\B*", 0, rc), "B3.TXT,b1.txt,b2.txt");
    EXPECT_TRUE(FileExists("README.TXT"));
    std::string host;
    ASSERT_TRUE(ToHostPath("sub\\x", host));
    EXPECT_EQ(host, "Sub/x");

    // A name of 255 bytes fits a text only without a directory in front of it.
    ScopedCurrentDir odd(Root / "Odd");
    TSearchRec rec;
    // At 255 bytes the name fits only because no directory comes before it.
    ASSERT_EQ(FindFirst(BoundedString(LongName), 0, rec), 0);
    EXPECT_EQ(rec.Name.Length(), 255u);
    EXPECT_TRUE(FileExists(BoundedString(LongName)));
    FindClose(rec);
}

TEST_F(FileSystemTest, ToHostPathResolvesDrivesSeparatorsAndCase)
{
    struct Case {
        const char* what;
        BoundedString path;
        const char* host; // below Root; nullptr when the path resolves to nothing
    } cases[] = {
        { "drive and backslashes", "C:\\Alpha\\Readme.TXT", "Alpha/Readme.TXT" },
        { "any case", "c:\\ALPHA\\README.txt", "Alpha/Readme.TXT" },
        { "slashes and backslashes mixed", "C:/Alpha\\Sub/", "Alpha/Sub/" },
        { "no separator after the drive: from its root", "C:Alpha\\Readme.TXT", "Alpha/Readme.TXT" },
        { "doubled separators", "C:\\\\Alpha\\\\Sub", "Alpha/Sub" },
        { "a missing component is kept as given", "C:\\Nope\\File", "Nope/File" },
        { "\"..\" never leaves the drive", "C:\\Alpha\\..\\..\\..\\b1.txt", "b1.txt" },
        { "the drive's root", "C:\\", "" },
        { "a drive not in the table", "Q:\\x", nullptr },
        { "a drive that is no letter", "1:x", nullptr },
        { "a NUL inside", BoundedString::FromBytes("C:\\a\0b", 6), nullptr },
    };
    // On success the host path is Root, "/" and the expected tail. Case is fixed only for
    // components that exist, and ".." stops at the drive's root.
    for (const Case& c : cases) {
        std::string host = "unchanged";
        bool ok = ToHostPath(c.path, host);
        EXPECT_EQ(ok, c.host != nullptr) << c.what;
        if (c.host) {
            EXPECT_EQ(host, Root.string() + "/" + c.host) << c.what;
        }
    }
    std::string host;
    // Without a drive, a leading backslash means the host's root rather than Root.
    ASSERT_TRUE(ToHostPath("\\usr\\bin", host));
    EXPECT_EQ(host, "/usr/bin") << "without a drive a leading \\ is the host's root";
}

TEST_F(FileSystemTest, FileExistsForAnyEntryOfTheName)
{
    struct Case {
        const char* what;
        BoundedString path;
        bool exists;
    } cases[] = {
        { "a file", "C:\\b1.txt", true },
        { "a file in another case", "C:\\B1.TXT", true },
        { "a directory", "C:\\Alpha", true },
        { "a hidden directory", "C:\\.hidden", true },
        { "a read-only file", "C:\\ro.txt", true },
        { "a directory followed by /", "C:\\Alpha/", true },
        { "a directory followed by \\", "C:\\Alpha\\", false },
        { "a file followed by /", "C:\\b1.txt/", false },
        { "a missing name", "C:\\missing", false },
        { "a missing directory", "C:\\missing\\b1.txt", false },
        { "a pattern names no single entry", "C:\\b*.txt", false },
        { "the empty text", "", false },
        { "a bare drive", "C:", false },
        { "a drive not in the table", "Q:\\b1.txt", false },
        { "a NUL after a real name", BoundedString::FromBytes("C:\\b1.txt\0", 10), false },
        { "a 255-byte name", BoundedString("C:\\Odd\\" + LongName), false },
    };
    // Any kind of entry counts, including directories, hidden entries and read-only files. A
    // trailing "/" is accepted only after a directory, and a trailing "\" always fails.
    for (const Case& c : cases)
        EXPECT_EQ(FileExists(c.path), c.exists) << c.what;
}

TEST(FileSystemNames, ExtractFilePathAndNameCutAfterTheLastSeparator)
{
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
    } cases[] = {
        // A host path keeps its directory, so it is not taken for a bare program name.
        { "/usr/bin/mail", "/usr/bin/", "mail" },
        { "C:\\OS2\\E.EXE", "C:\\OS2\\", "E.EXE" },
        { "C:E.EXE", "C:", "E.EXE" },
        { "a\\b/c", "a\\b/", "c" },
        { "dir\\sub/", "dir\\sub/", "" },
        { "mail", "", "mail" },
        { "", "", "" },
    };
    // The path keeps everything up to and including the last "/", "\" or drive colon, and the name
    // is the rest. For "C:E.EXE" that gives "C:" and "E.EXE".
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    }
    // 250 d's and "/" make a 251-byte path; adding "name" brings the whole text to exactly 255
    // bytes.
    BoundedString full(std::string(250, 'd') + "/name");
    EXPECT_EQ(ExtractFilePath(full).Length(), 251u);
    EXPECT_EQ(ExtractFileName(full), "name");
}

TEST(FileSystemDrives, QueryCurrentDiskAnswersTheTableAndTheCurrentDrive)
{
    TempDir temp;
    fs::path root = fs::canonical(temp.Path());
    fs::create_directories(root / "c" / "inner");
    fs::create_directories(root / "elsewhere");
    fs::create_directories(root / "cc");
    const std::string c = (root / "c").string();
    const std::string inner = (root / "c" / "inner").string();
    struct Case {
        const char* what;
        bool set;
        std::string table;
        fs::path cwd;
        ULONG drives;
        ULONG current;
    } cases[] = {
        { "no table: no drive", false, "", root / "c", 0, 0 },
        { "empty table", true, "", root / "c", 0, 0 },
        { "two drives, current on C:", true, "C=" + c + ";D=/mnt/d", root / "c", 0xC, 3 },
        { "lower-case letter and trailing /", true, "c=" + c + "/", root / "c" / "inner", 0x4, 3 },
        { "current directory on no drive", true, "C=" + c, root / "elsewhere", 0x4, 0 },
        { "a root that is only a prefix of the name", true, "C=" + c, root / "cc", 0x4, 0 },
        { "nested roots: the innermost drive", true, "C=" + c + ";E=" + inner, root / "c" / "inner", 0x14, 5 },
        { "malformed entries are skipped", true, "C=relative;=x;;1=/q;CC=/x; D=/y;Z=/z", root, 1u << 25, 0 },
        { "the first entry of a letter wins", true, "C=/nowhere;C=" + c, root / "c", 0x4, 0 },
    };
    // Bit 0 of drives stands for A:, so C: is 0x4 and C: with D: is 0xC. Current is 1-based (C: is
    // 3, E: is 5) and 0 when the current directory lies under no root. In the malformed list only
    // "Z=/z" is kept, giving bit 25.
    for (const Case& k : cases) {
        // A null value leaves the variable unset for this case.
        ScopedEnv env("BRELVANITE_DRIVES", k.set ? k.table.c_str() : nullptr);
        ScopedCurrentDir cwd(k.cwd);
        ULONG current = 99;
        ULONG drives = 99;
        EXPECT_EQ(DosQueryCurrentDisk(&current, &drives), NO_ERROR) << k.what;
        EXPECT_EQ(drives, k.drives) << k.what;
        EXPECT_EQ(current, k.current) << k.what;
    }
    // Either out-pointer may be null.
    EXPECT_EQ(DosQueryCurrentDisk(nullptr, nullptr), NO_ERROR) << "either answer may be left out";
}

// A current directory "cwd" and three listed directories; the search variable names
// them with empty elements between.
class SearchPathTest : public FileSystemTest {
protected:
    SearchPathTest()
        : FList("BRELVANITE_TEST_SEARCH", (":" + Host("p1") + "::" + Host("p2") + ":" + Host("p3case") + ":").c_str())
        , FUnset("BRELVANITE_TEST_UNSET", nullptr)
        , FCwd((FTemp.Write("cwd/tool", ""), Root / "cwd"))
    {
        FTemp.Write("p1/tool", "");
        FTemp.Write("p1/other", "");
        fs::create_directories(Root / "p1" / "thing");
        FTemp.Write("p2/thing", "");
        FTemp.Write("p2/Mixed.Name", "");
        FTemp.Write("P3Case/deep", "");
    }

private:
    ScopedEnv FList;
    ScopedEnv FUnset;
    ScopedCurrentDir FCwd;
};

TEST_F(SearchPathTest, SearchesTheCurrentDirectoryThenTheListInOrder)
{
    // SEARCH_CUR_DIRECTORY looks in the current directory first. SEARCH_ENVIRONMENT makes the list
    // argument a variable name; without it, the text is the list itself. Empty list elements are
    // passed over.
    const ULONG all = SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT | SEARCH_IGNORENETERRS;
    const std::string literalList = Host("p2") + ":" + Host("p1");
    struct Case {
        const char* what;
        ULONG flags;
        std::string list;
        std::string name;
        APIRET rc;
        std::string found;
    } cases[] = {
        { "the current directory first", all, "BRELVANITE_TEST_SEARCH", "tool", NO_ERROR, Host("cwd/tool") },
        { "then the listed directories", all, "BRELVANITE_TEST_SEARCH", "other", NO_ERROR, Host("p1/other") },
        { "a directory of that name is passed over", all, "BRELVANITE_TEST_SEARCH", "thing", NO_ERROR, Host("p2/thing") },
        { "the name as the directory spells it", all, "BRELVANITE_TEST_SEARCH", "MIXED.name", NO_ERROR, Host("p2/Mixed.Name") },
        { "the directory as the host spells it", all, "BRELVANITE_TEST_SEARCH", "deep", NO_ERROR, Host("P3Case/deep") },
        { "a name below a listed directory", all, "BRELVANITE_TEST_SEARCH", "thing\\..\\other", NO_ERROR, Host("p1/thing/../other") },
        { "without flag 1 the current directory is skipped", SEARCH_ENVIRONMENT, "BRELVANITE_TEST_SEARCH", "tool", NO_ERROR, Host("p1/tool") },
        { "without flag 2 the text is the list", SEARCH_CUR_DIRECTORY, literalList, "other", NO_ERROR, Host("p1/other") },
        { "a name with its own root is checked as it is", all, "BRELVANITE_TEST_SEARCH", Host("p2/thing"), NO_ERROR, Host("p2/thing") },
        { "a name with a drive", all, "BRELVANITE_TEST_SEARCH", "C:\\P2\\THING", NO_ERROR, Host("p2/thing") },
        { "nowhere", all, "BRELVANITE_TEST_SEARCH", "absent", ERROR_FILE_NOT_FOUND, "" },
        { "variable not set: the current directory still counts", all, "BRELVANITE_TEST_UNSET", "tool", NO_ERROR, Host("cwd/tool") },
        { "variable not set and not in the current directory", all, "BRELVANITE_TEST_UNSET", "other", ERROR_ENVVAR_NOT_FOUND, "" },
        { "a variable name with =", all, "BRELVANITE_TEST_SEARCH=x", "other", ERROR_ENVVAR_NOT_FOUND, "" },
        { "the empty name", all, "BRELVANITE_TEST_SEARCH", "", ERROR_FILE_NOT_FOUND, "" },
        { "a pattern is no name", all, "BRELVANITE_TEST_SEARCH", "oth*", ERROR_FILE_NOT_FOUND, "" },
        { "a drive not in the table", all, "BRELVANITE_TEST_SEARCH", "Q:\\tool", ERROR_FILE_NOT_FOUND, "" },
    };
    for (const Case& c : cases) {
        char buffer[256];
        // Filling with 'x' exposes whether a failed search really leaves an empty string at the
        // start of the buffer.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(DosSearchPath(c.flags, c.list.c_str(), c.name.c_str(), buffer, sizeof buffer), c.rc) << c.what;
        EXPECT_EQ(std::string(buffer), c.found) << c.what;
    }
}

TEST_F(SearchPathTest, NeverWritesPastTheBuffer)
{
    const std::string expected = Host("p1/other");
    const ULONG all = SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT | SEARCH_IGNORENETERRS;
    struct Case {
        const char* what;
        ULONG length;
        APIRET rc;
    } cases[] = {
        { "room for the path and its NUL", static_cast<ULONG>(expected.size() + 1), NO_ERROR },
        { "no room for the NUL", static_cast<ULONG>(expected.size()), ERROR_BUFFER_OVERFLOW },
        { "one byte", 1, ERROR_BUFFER_OVERFLOW },
        { "no buffer at all", 0, ERROR_BUFFER_OVERFLOW },
    };
    // Success needs room for the path plus its NUL, so a length equal to the path size fails. No
    // byte at or past the given length may change.
    for (const Case& c : cases) {
        std::vector<char> buffer(expected.size() + 64, '#');
        EXPECT_EQ(DosSearchPath(all, "BRELVANITE_TEST_SEARCH", "other", buffer.data(), c.length), c.rc) << c.what;
        for (std::size_t i = c.length; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], '#') << c.what << ": byte " << i << " written";
        if (c.rc == NO_ERROR) {
            EXPECT_EQ(std::string(buffer.data()), expected) << c.what;
        }
    }
    EXPECT_EQ(DosSearchPath(all, "BRELVANITE_TEST_SEARCH", "other", nullptr, 256), ERROR_BUFFER_OVERFLOW);
    char buffer[16];
    // A null list counts as an unset variable, while a null name is refused as a bad parameter.
    EXPECT_EQ(DosSearchPath(all, nullptr, "other", buffer, sizeof buffer), ERROR_ENVVAR_NOT_FOUND);
    EXPECT_EQ(DosSearchPath(all, "BRELVANITE_TEST_SEARCH", nullptr, buffer, sizeof buffer), ERROR_INVALID_PARAMETER);
}

std::string ReadAll(TReadOnlyFile& file, std::size_t chunk)
{
    std::string text;
    std::vector<char> buffer(chunk);
    // Reads chunk by chunk until Read returns 0.
    while (std::size_t count = file.Read(buffer.data(), buffer.size()))
        text.append(buffer.data(), count);
    return text;
}

// Tries a non-blocking exclusive lock on a new descriptor. It answers false when the file cannot
// be opened or another open file holds a conflicting lock.
bool ExclusiveLockFree(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

TEST_F(FileSystemTest, ReadOnlyFileReadsAFileWhole)
{
    std::string contents;
    // Over 10000 bytes force several 4096-byte reads, and the trailing NUL checks that bytes pass
    // through unchanged.
    for (int i = 0; contents.size() < 10000; ++i)
        contents += std::to_string(i) + '\n';
    contents += std::string("a\0b", 3);
    FTemp.Write("Alpha/Big.lng", contents);
    TReadOnlyFile file;
    ASSERT_TRUE(file.Open("c:\\alpha\\BIG.LNG"));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(ReadAll(file, 4096), contents);
    // A null buffer reads nothing.
    EXPECT_EQ(file.Read(nullptr, 10), 0u);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    char byte;
    EXPECT_EQ(file.Read(&byte, 1), 0u) << "a closed file reads nothing";
}

TEST_F(FileSystemTest, ReadOnlyFileRefusesWhatIsNoReadableFile)
{
    ASSERT_EQ(::mkfifo(Host("pipe").c_str(), 0600), 0);
    struct Case {
        const char* what;
        BoundedString path;
    } cases[] = {
        { "a directory", "C:\\Alpha" },
        { "a missing file", "C:\\missing" },
        { "a FIFO, which would hold the open up", "C:\\pipe" },
        { "a pattern", "C:\\b*.txt" },
        { "the empty text", "" },
        { "a drive not in the table", "Q:\\b1.txt" },
        { "a NUL after a real name", BoundedString::FromBytes("C:\\b1.txt\0", 10) },
    };
    for (const Case& c : cases) {
        TReadOnlyFile file;
        EXPECT_FALSE(file.Open(c.path)) << c.what;
        EXPECT_FALSE(file.IsOpen()) << c.what;
        char byte;
        EXPECT_EQ(file.Read(&byte, 1), 0u) << c.what;
    }
}

TEST_F(FileSystemTest, ReadOnlyFileKeepsWritersOutWhileOpen)
{
    TReadOnlyFile file;
    ASSERT_TRUE(file.Open("C:\\b1.txt"));
    EXPECT_FALSE(ExclusiveLockFree(Host("b1.txt"))) << "a writer taking an exclusive lock is denied";
    // Opening a second file releases the first file's hold, as the next check shows.
    ASSERT_TRUE(file.Open("C:\\b2.txt")) << "opening again closes the first file";
    EXPECT_TRUE(ExclusiveLockFree(Host("b1.txt")));
    EXPECT_FALSE(ExclusiveLockFree(Host("b2.txt")));
    file.Close();
    EXPECT_TRUE(ExclusiveLockFree(Host("b2.txt")));
}

TEST_F(FileSystemTest, ReadOnlyFileStillReadsWhileAWriterHoldsTheLock)
{
    int writer = ::open(Host("b1.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
    TReadOnlyFile file;
    // Open and Read still succeed while another descriptor holds an exclusive lock on the file.
    EXPECT_TRUE(file.Open("C:\\b1.txt"));
    EXPECT_EQ(ReadAll(file, 2), "12345");
    ::close(writer);
}

} // namespace
