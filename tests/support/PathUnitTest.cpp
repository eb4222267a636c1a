/*
 * Tests the path helpers. Adding and removing one trailing backslash must stay within the
 * 255-character limit. DirectoryExists answers over a drive table read from BRELVANITE_DRIVES.
 * SearchEnvironmentPath looks in the current directory first, then along a colon-separated list
 * held in a named environment variable. Fixtures build temporary trees and set those variables
 * through ScopedEnv, and the current directory through ScopedCurrentDir.
 */
#include "support/PathUnit.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// 254 characters leave room for exactly one more before the 255 limit.
const std::string Long254(254, 'p');

// Only one backslash is removed, so C:\OS2 followed by two backslashes keeps one. A slash is never
// treated as a separator here.
TEST(PathUnitTest, StripTrailingBackslashRemovesOneOnly)
{
    struct Case {
        const char* what;
        BoundedString s;
        BoundedString expected;
    } cases[] = {
        { "the empty text", "", "" },
        { "a lone backslash", "\\", "" },
        { "one trailing backslash", "C:\\OS2\\", "C:\\OS2" },
        { "two trailing backslashes", "C:\\OS2\\\\", "C:\\OS2\\" },
        { "no trailing backslash", "C:\\OS2", "C:\\OS2" },
        { "a slash is not a backslash", "/usr/", "/usr/" },
        { "255 characters", BoundedString(std::string(254, 'a') + "\\"), BoundedString(std::string(254, 'a')) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripTrailingBackslash(c.s), c.expected) << c.what;
}

TEST(PathUnitTest, AddTrailingBackslash)
{
    struct Case {
        const char* what;
        BoundedString s;
        BoundedString expected;
    } cases[] = {
        { "the empty text", "", "\\" },
        { "a directory", "C:\\OS2", "C:\\OS2\\" },
        { "already ends in one", "C:\\OS2\\", "C:\\OS2\\" },
        { "a slash is not a backslash", "/usr/", "/usr/\\" },
        { "254 characters grow to 255", BoundedString(Long254), BoundedString(Long254 + "\\") },
        { "255 characters cannot grow", BoundedString(Long254 + "q"), BoundedString(Long254 + "q") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddTrailingBackslash(c.s), c.expected) << c.what;
}

// Drives C: (the temporary tree) and E: (a missing root, present all the same):
//   Dir/  Da (file)  Db/  .hidden/  file.txt
class DirectoryExistsTest : public ::testing::Test {
protected:
    DirectoryExistsTest()
        : Root(fs::canonical(FTemp.Path()))
        , FDrives("BRELVANITE_DRIVES", ("C=" + Root.string() + ";E=/nonexistent-brelvanite-root").c_str())
    {
        fs::create_directory(Root / "Dir");
        FTemp.Write("Da", "");
        fs::create_directory(Root / "Db");
        fs::create_directory(Root / ".hidden");
        FTemp.Write("file.txt", "");
    }

    TempDir FTemp;
    fs::path Root;

private:
    ScopedEnv FDrives;
};

TEST_F(DirectoryExistsTest, AnswersForDrivesDirectoriesAndPatterns)
{
    struct Case {
        const char* what;
        BoundedString dir;
        bool exists;
    } cases[] = {
        { "the empty text", "", true },
        { "a lone backslash", "\\", true },
        { "a drive of the table", "C:", true },
        { "its letter in lower case", "c:", true },
        { "a drive with its backslash", "C:\\", true },
        { "a drive whose root is missing is still present", "E:", true },
        { "a drive not in the table", "D:", false },
        { "a drive not in the table, with backslash", "d:\\", false },
        { "no letter before the colon", "1:", false },
        { "an existing directory", "C:\\Dir", true },
        { "with one trailing backslash", "C:\\Dir\\", true },
        { "with two, only one is removed before the search", "C:\\Dir\\\\", false },
        { "any case", "c:\\dIR", true },
        { "a hidden directory", "C:\\.hidden", true },
        { "a file", "C:\\file.txt", false },
        { "a missing directory", "C:\\Nope", false },
        { "below a missing drive", "D:\\Dir", false },
        { "the first entry of a pattern is a file", "C:\\D*", false },
        { "the first entry of a pattern is a directory", "C:\\Db*", true },
        { "? in a pattern", "C:\\Di?", true },
        { "a host directory ending in /", BoundedString(Root.string() + "/Dir/"), true },
        { "a NUL inside", BoundedString::FromBytes("C:\\Dir\0x", 8), false },
        { "255 characters", BoundedString(std::string(255, 'z')), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectoryExists(c.dir), c.exists) << c.what;
}

TEST(PathUnitDrives, WithoutADriveTableNoDriveExists)
{
    // Without the table, even C: is absent, while "\" and "/" still answer true.
    ScopedEnv drives("BRELVANITE_DRIVES", nullptr);
    EXPECT_FALSE(DirectoryExists("C:"));
    EXPECT_FALSE(DirectoryExists("C:\\"));
    EXPECT_TRUE(DirectoryExists("\\")) << "answered without a look at the file system";
    EXPECT_TRUE(DirectoryExists("/"));
}

// A current directory with "tool" and two listed directories.
class SearchEnvironmentPathTest : public ::testing::Test {
protected:
    // Members are set up in declaration order, so FTemp exists when the comma expression writes
    // cwd/tool. The file is written before ScopedCurrentDir moves into that directory.
    SearchEnvironmentPathTest()
        : Root(fs::canonical(FTemp.Path()))
        , FList("BRELVANITE_TEST_PATH", ((Root / "one").string() + ":" + (Root / "two").string()).c_str())
        , FCwd((FTemp.Write("cwd/tool", ""), Root / "cwd"))
    {
        FTemp.Write("one/tool", "");
        FTemp.Write("two/Other", "");
    }

    TempDir FTemp;
    fs::path Root;

private:
    ScopedEnv FList;
    ScopedCurrentDir FCwd;
};

TEST_F(SearchEnvironmentPathTest, FindsInTheCurrentDirectoryThenAlongTheList)
{
    struct Case {
        const char* what;
        BoundedString variable;
        BoundedString name;
        bool found;
        std::string path;
    } cases[] = {
        { "the current directory before the list", "BRELVANITE_TEST_PATH", "tool", true, (Root / "cwd/tool").string() },
        { "a listed directory, in the entry's own spelling", "BRELVANITE_TEST_PATH", "other", true, (Root / "two/Other").string() },
        { "nowhere", "BRELVANITE_TEST_PATH", "absent", false, "" },
        { "a variable that is not set", "BRELVANITE_TEST_NOT_SET", "other", false, "" },
        { "the empty name", "BRELVANITE_TEST_PATH", "", false, "" },
        { "a NUL inside the name", "BRELVANITE_TEST_PATH", BoundedString::FromBytes("tool\0x", 6), false, "" },
        { "a NUL inside the variable name", BoundedString::FromBytes("BRELVANITE_TEST_PATH\0x", 22), "tool", false, "" },
        { "a 255-character name", "BRELVANITE_TEST_PATH", BoundedString(std::string(255, 't')), false, "" },
    };
    for (const Case& c : cases) {
        // found starts with stale text, so each failing case also shows the routine empties it.
        BoundedString found("left over from before");
        EXPECT_EQ(SearchEnvironmentPath(c.variable, c.name, found), c.found) << c.what;
        EXPECT_EQ(found, BoundedString(c.path)) << c.what;
    }
}

// Six 50-character directory names push the full path past 255 characters. The search must report
// not found and empty found rather than hand back a cut path.
TEST_F(SearchEnvironmentPathTest, APathLongerThanTheBufferIsNotFound)
{
    // Nested directories make the found path longer than 255 characters.
    fs::path deep = Root;
    for (int i = 0; i < 6; ++i)
        deep /= std::string(50, static_cast<char>('a' + i));
    fs::create_directories(deep);
    FTemp.Write((deep / "far").lexically_relative(Root).string(), "");
    ScopedEnv list("BRELVANITE_TEST_DEEP", deep.c_str());
    BoundedString found("x");
    EXPECT_FALSE(SearchEnvironmentPath("BRELVANITE_TEST_DEEP", "far", found));
    EXPECT_TRUE(found.Empty());
}

} // namespace
