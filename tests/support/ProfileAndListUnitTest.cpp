/*
 * Tests the user-profile helpers, the application path and the list routines. The fixture points
 * USER_INI at a fresh database in a temporary directory and unsets BRELVANITE_PROFILE_BUSY_MS. Raw
 * values are planted either with PrfWriteProfileString/Data or by the profile_tool helper run as a
 * child process. The cases fix how reads cut at 255 characters and treat NUL bytes, the message
 * and code a refused write raises, when Add writes, and how the list routines free their objects.
 */
#include "support/ProfileAndListUnit.h"

#include "ChildProcess.h"
#include "TestSupport.h"
#include "platform/core/Profile.h"
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// The application name under which every value is stored; it also appears in each expected error
// message.
const BoundedString App("WPURLDEFAULTSETTINGS");

std::string ReadFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The message SetUserProfileString raised, or "no exception".
std::string WriteError(const BoundedString& application, const BoundedString& key, const BoundedString& value)
{
    try {
        SetUserProfileString(application, key, value);
    } catch (const Exception& e) {
        return e.Message();
    }
    return "no exception";
}

class ProfileAndListUnitTest : public ::testing::Test {
protected:
    ProfileAndListUnitTest()
        : FProfile(FDir.Path() / "profile.db")
        , FUserIni("USER_INI", FProfile.c_str())
        , FBusy("BRELVANITE_PROFILE_BUSY_MS", nullptr)
    {
    }

    // Builds a shell command line for the profile_tool helper, which lies beside the test binary
    // under HelperDir.
    std::string Tool(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> words { (HelperDir() / "profile_tool").string() };
        words.insert(words.end(), arguments.begin(), arguments.end());
        return ShellCommand(words);
    }

    TempDir FDir;
    fs::path FProfile;
    ScopedEnv FUserIni;
    ScopedEnv FBusy;
};

TEST_F(ProfileAndListUnitTest, ReadAnswersStoredValueOrDefault)
{
    SetUserProfileString(App, "DefaultMailExe", "C:\\MAIL\\MAIL.EXE");
    SetUserProfileString(App, "Exactly255", BoundedString(255, 'a'));
    SetUserProfileString(App, "EmptyValue", "");
    ASSERT_EQ(PrfWriteProfileString(HINI_USERPROFILE, App.Data(), "Long300", std::string(300, 'b').c_str()), TRUE);
    // The rawset value is given as hex, two digits per byte, so NUL bytes can be planted; the case
    // table below shows the bytes each one reads back as.
    ASSERT_EQ(RunChild(Tool({ "rawset", FProfile.string(), App.Str(), "WithNul", "61620063" })).ExitCode, 0);
    ASSERT_EQ(RunChild(Tool({ "rawset", FProfile.string(), App.Str(), "EndsInNul", "616200" })).ExitCode, 0);
    ASSERT_EQ(RunChild(Tool({ "rawset", FProfile.string(), App.Str(), "EndsInTwoNuls", "61620000" })).ExitCode, 0);
    ASSERT_EQ(RunChild(Tool({ "rawset", FProfile.string(), App.Str(), "OnlyANul", "00" })).ExitCode, 0);
    struct Case {
        const char* What;
        BoundedString Key;
        BoundedString Default;
        BoundedString Expected;
    } cases[] = {
        { "stored value", "DefaultMailExe", "abc", "C:\\MAIL\\MAIL.EXE" },
        { "missing key, default abc", "Missing", "abc", "abc" },
        { "missing key, empty default", "Missing", "", "" },
        { "255 characters come back whole", "Exactly255", "", BoundedString(255, 'a') },
        { "300 characters give the first 255", "Long300", "", BoundedString(255, 'b') },
        { "empty value is a value, not the default", "EmptyValue", "abc", "" },
        { "NUL inside a value is kept", "WithNul", "", BoundedString::FromBytes("ab\0c", 4) },
        { "a value stored with its terminating NUL", "EndsInNul", "", "ab" },
        { "only the terminating NUL is dropped", "EndsInTwoNuls", "", BoundedString::FromBytes("ab\0", 3) },
        { "a NUL alone is the empty text, not the default", "OnlyANul", "abc", "" },
        { "255-character default", "Missing", BoundedString(255, 'd'), BoundedString(255, 'd') },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetUserProfileString(App, c.Key, c.Default), c.Expected) << c.What;
}

TEST_F(ProfileAndListUnitTest, MissingProfileAnswersTheDefault)
{
    // A profile under a missing directory answers the default, and the read does not create that
    // directory.
    ScopedEnv userIni("USER_INI", (FDir.Path() / "none" / "profile.db").c_str());
    EXPECT_EQ(GetUserProfileString(App, "DefaultMailExe", "abc"), "abc");
    EXPECT_FALSE(fs::exists(FDir.Path() / "none"));
}

TEST_F(ProfileAndListUnitTest, FailedWriteRaisesWithTheErrorId)
{
    SetUserProfileString(App, "DefaultMailExe", "earlier");
    const std::string before = ReadFileBytes(FProfile);
    {
        ScopedEnv busy("BRELVANITE_PROFILE_BUSY_MS", "200");
        // While the holder keeps the profile locked, the write is refused. The message names
        // application/key and gives the code as eight hex digits, and the file bytes stay as they
        // were.
        TProfileLockHolder holder;
        ASSERT_EQ(holder.Hold(FProfile), "held");
        EXPECT_EQ(WriteError(App, "DefaultMailExe", "later"),
            "Error writing INI [WPURLDEFAULTSETTINGS/DefaultMailExe] rc = 00000005");
        ASSERT_TRUE(holder.Release());
    }
    EXPECT_EQ(ReadFileBytes(FProfile), before);
    EXPECT_EQ(GetUserProfileString(App, "DefaultMailExe", ""), "earlier");

    // A file that is no database gives a different code, and the write leaves that file untouched.
    FDir.Write("junk.ini", "not a database");
    ScopedEnv junk("USER_INI", (FDir.Path() / "junk.ini").c_str());
    EXPECT_EQ(WriteError(App, "DefaultMailExe", "x"),
        "Error writing INI [WPURLDEFAULTSETTINGS/DefaultMailExe] rc = 0000001A");
    EXPECT_EQ(ReadFileBytes(FDir.Path() / "junk.ini"), "not a database");
}

TEST_F(ProfileAndListUnitTest, ValuesComeOutWholeInOneGo)
{
    // The value holds a NUL, 300 bytes and two high bytes, and must come back whole: unlike
    // GetUserProfileString, there is no cut at 255.
    const std::string bytes = std::string("x\0y", 3) + std::string(300, 'z') + "\xE9\xFF";
    ASSERT_EQ(PrfWriteProfileData(HINI_USERPROFILE, App.Data(), "Bytes", bytes.data(), static_cast<ULONG>(bytes.size())),
        TRUE);
    SetUserProfileString(App, "Empty", "");
    ASSERT_EQ(PrfWriteProfileData(HINI_USERPROFILE, App.Data(), "CString", "/bin/ls", 8), TRUE);
    ASSERT_EQ(PrfWriteProfileData(HINI_USERPROFILE, App.Data(), "TwoNuls", "x\0\0", 3), TRUE);
    // Every entry starts Unreadable, so the states seen afterwards were set by the read. The read
    // returns 0 when it succeeds.
    std::vector<TProfileValue> values { { "Bytes", TProfileValueState::Unreadable, {} },
        { "Empty", TProfileValueState::Unreadable, {} }, { "Missing", TProfileValueState::Unreadable, {} },
        { "CString", TProfileValueState::Unreadable, {} }, { "TwoNuls", TProfileValueState::Unreadable, {} } };
    EXPECT_EQ(GetUserProfileValues(App, values), 0u);
    EXPECT_EQ(values[0].State, TProfileValueState::Stored);
    EXPECT_EQ(values[0].Bytes, bytes);
    EXPECT_EQ(values[1].State, TProfileValueState::Stored) << "an empty value is a value";
    EXPECT_EQ(values[1].Bytes, "");
    EXPECT_EQ(values[2].State, TProfileValueState::Missing);
    EXPECT_EQ(values[3].Bytes, "/bin/ls") << "the terminating NUL of a C string is dropped";
    EXPECT_EQ(values[4].Bytes, std::string("x\0", 2)) << "only one NUL is dropped";

    FDir.Write("junk.ini", "not a database");
    ScopedEnv junk("USER_INI", (FDir.Path() / "junk.ini").c_str());
    // An unreadable database returns its error code and sets the entries back to Unreadable.
    EXPECT_EQ(GetUserProfileValues(App, values), 0x1Au);
    EXPECT_EQ(values[0].State, TProfileValueState::Unreadable);
}

TEST_F(ProfileAndListUnitTest, AddWritesOnlyWhereNoValueIsStoredAndFailsLikeSet)
{
    SetUserProfileString(App, "Stored", "kept");
    // An empty value passed to Add does not overwrite the stored "kept", yet an empty value is
    // written where no value exists.
    AddUserProfileString(App, "Stored", "");
    AddUserProfileString(App, "New", "");
    EXPECT_EQ(GetUserProfileString(App, "Stored", "<missing>"), "kept");
    EXPECT_EQ(GetUserProfileString(App, "New", "<missing>"), "");

    FDir.Write("junk.ini", "not a database");
    ScopedEnv junk("USER_INI", (FDir.Path() / "junk.ini").c_str());
    try {
        AddUserProfileString(App, "New", "");
        FAIL() << "the refused write raised nothing";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Error writing INI [WPURLDEFAULTSETTINGS/New] rc = 0000001A");
    }
}

TEST_F(ProfileAndListUnitTest, LongNamesCutTheMessageAt255)
{
    // USER_INI lies beneath a plain file, so no profile can be made there and each write fails.
    // FDir.Write returns the path of the file it wrote.
    ScopedEnv userIni("USER_INI", (FDir.Write("plain", "x") / "profile.db").c_str());
    struct Case {
        const char* What;
        BoundedString Application;
        BoundedString Key;
        std::string Expected;
    } cases[] = {
        { "short names keep the digits", "A", "K", "Error writing INI [A/K] rc = 0000000E" },
        { "long names lose the digits", BoundedString(200, 'a'), BoundedString(100, 'k'),
            ("Error writing INI [" + std::string(200, 'a') + "/" + std::string(100, 'k')).substr(0, 255) },
        { "the digits are cut partway", BoundedString(200, 'a'), BoundedString(24, 'k'),
            "Error writing INI [" + std::string(200, 'a') + "/" + std::string(24, 'k') + "] rc = 0000" },
    };
    for (const Case& c : cases) {
        std::string message = WriteError(c.Application, c.Key, "v");
        EXPECT_EQ(message, c.Expected) << c.What;
        EXPECT_LE(message.size(), 255u) << c.What;
    }
}

TEST(ApplicationPathTest, FilenameAndDirectoryOfTheRunningProgram)
{
    // The canonical /proc/self/exe is the running binary's path. The directory must end in '/' so
    // a plain name can be appended to it.
    const fs::path exe = fs::canonical("/proc/self/exe");
    BoundedString filename = GetApplicationFilename();
    EXPECT_EQ(filename.Str(), exe.string());
    BoundedString dir = GetApplicationDir();
    EXPECT_EQ(dir.Back(), '/');
    EXPECT_EQ(dir.Str() + exe.filename().string(), filename.Str()) << "a name appended to the directory is that file's path";
    EXPECT_TRUE(fs::is_directory(dir.Str()));
}

// Counts its own destructions, so a test sees which objects a list routine freed.
class TCounted : public TObject {
public:
    explicit TCounted(int& destroyed) : FDestroyed(destroyed) { }
    ~TCounted() override { ++FDestroyed; }

private:
    int& FDestroyed;
};

// The nil entry is skipped, and each object is freed once, leaving nil slots. The count stays 3,
// and a second call frees nothing more.
TEST(ListRoutinesTest, ClearFreesEveryObjectAndKeepsTheCount)
{
    int destroyed = 0;
    TList list;
    list.Add(new TCounted(destroyed));
    list.Add(nullptr);
    list.Add(new TCounted(destroyed));
    ClearListAndObjects(list);
    EXPECT_EQ(destroyed, 2);
    ASSERT_EQ(list.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.Items(i), nullptr);
    ClearListAndObjects(list);
    EXPECT_EQ(destroyed, 2);

    TList empty;
    ClearListAndObjects(empty);
    EXPECT_EQ(empty.Count(), 0);
}

// The list and its objects are freed, and the caller's pointer is set to nullptr. Passing that
// nullptr again does nothing.
TEST(ListRoutinesTest, DestroyFreesObjectsAndListAndTakesNil)
{
    int destroyed = 0;
    TList* list = new TList;
    list->Add(new TCounted(destroyed));
    list->Add(new TCounted(destroyed));
    DestroyListAndObjects(list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(destroyed, 2);
    DestroyListAndObjects(list);
    EXPECT_EQ(list, nullptr);
}

} // namespace
