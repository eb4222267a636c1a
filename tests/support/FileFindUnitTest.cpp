/*
 * Tests the any-attribute file search against a temporary tree that BRELVANITE_DRIVES maps to
 * drive C:. Each case opens a search with FindFirstAnyFile, checks the name and attribute byte of
 * the first match, then releases it with CloseFind.
 */
#include "support/FileFindUnit.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class FileFindUnitTest : public ::testing::Test {
protected:
    FileFindUnitTest()
        : Root(fs::canonical(FTemp.Path()))
        , FDrives("BRELVANITE_DRIVES", ("C=" + Root.string()).c_str())
    {
        fs::create_directory(Root / ".cache");
        fs::create_directory(Root / "Dir");
        FTemp.Write("plain", "");
        FTemp.Write("locked", "");
        // Leaving only owner_read is what makes the search report faReadOnly for "locked".
        fs::permissions(Root / "locked", fs::perms::owner_read);
    }

    TempDir FTemp;
    fs::path Root;

private:
    ScopedEnv FDrives;
};

TEST_F(FileFindUnitTest, FindsEntriesWithAnyAttribute)
{
    struct Case {
        const char* what;
        BoundedString path;
        const char* name;
        std::uint8_t attr;
    } cases[] = {
        { "a plain file", "C:\\plain", "plain", 0 },
        { "a read-only file", "C:\\locked", "locked", faReadOnly },
        { "a directory", "C:\\Dir", "Dir", faDirectory },
        { "a hidden directory", "C:\\.cache", ".cache", faHidden | faDirectory },
        { "a pattern: the first entry in name order", "C:\\*", ".cache", faHidden | faDirectory },
    };
    for (const Case& c : cases) {
        TSearchRec rec;
        EXPECT_EQ(FindFirstAnyFile(c.path, rec), 0) << c.what;
        EXPECT_EQ(rec.Name, c.name) << c.what;
        EXPECT_EQ(rec.Attr, c.attr) << c.what;
        CloseFind(rec);
        EXPECT_EQ(rec.Handle, nullptr) << c.what << ": the search is released";
    }
}

// Each case first opens a successful search into the same record, so the failing call runs on a
// record that already holds a live search. The error comes back negated: ERROR_FILE_NOT_FOUND is
// answered as its negative. CloseFind is then called twice, and the handle must still be null.
TEST_F(FileFindUnitTest, AFailedSearchAnswersTheNegatedCodeAndClosesHarmlessly)
{
    struct Case {
        const char* what;
        BoundedString path;
        APIRET code;
    } cases[] = {
        { "no such entry", "C:\\absent", ERROR_FILE_NOT_FOUND },
        { "no such directory", "C:\\absent\\x", ERROR_PATH_NOT_FOUND },
        { "no such drive", "Q:\\x", ERROR_INVALID_DRIVE },
        { "a NUL inside", BoundedString::FromBytes("C:\\plain\0", 9), ERROR_INVALID_NAME },
    };
    for (const Case& c : cases) {
        TSearchRec rec;
        ASSERT_EQ(FindFirstAnyFile("C:\\*", rec), 0);
        EXPECT_EQ(FindFirstAnyFile(c.path, rec), -static_cast<int>(c.code)) << c.what;
        CloseFind(rec);
        CloseFind(rec);
        EXPECT_EQ(rec.Handle, nullptr) << c.what;
    }
}

} // namespace
