/*
 * Tests how the five program kinds' settings move between the global working copy ProgramSettings
 * and the user profile, where all fifteen keys sit under one application name.
 * ReadAllProgramSettings fills the working copy from the profile, and WriteAllProgramSettings
 * stores it back key by key in the order of Keys. Each test gets a fresh profile file, named
 * through USER_INI, and starts with both global copies emptied, so no test sees another's state.
 * Results are checked through the profile API or with SQL on the file itself, never through the
 * unit under test.
 */
#include "app/ProgramKindsUnit.h"

#include "ChildProcess.h"
#include "TestSupport.h"
#include "platform/core/Profile.h"
#include "platform/core/SysUtils.h"
#include "support/ProfileAndListUnit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The fifteen keys in the order they are read and written, as the desktop names them.
const char* const Keys[ProgramKindCount][3] = {
    { "DefaultBrowserExe", "DefaultWorkingDir", "DefaultParameters" },
    { "DefaultMailExe", "DefaultMailWorkingDir", "DefaultMailParameters" },
    { "DefaultNewsExe", "DefaultNewsWorkingDir", "DefaultNewsParameters" },
    { "DefaultFTPExe", "DefaultFTPWorkingDir", "DefaultFTPParameters" },
    { "DefaultIRCExe", "DefaultIRCWorkingDir", "DefaultIRCParameters" },
};

// Application name under which the unit reads and writes every key.
const char* const App = "WPURLDEFAULTSETTINGS";

// Falls back to "<missing>", so an absent key can be told apart from a stored empty text.
BoundedString Stored(const char* key) { return GetUserProfileString(App, key, "<missing>"); }

// Builds one query entry per key, each starting as Unreadable, and expects the profile call to
// return zero.
std::vector<TProfileValue> Query(std::initializer_list<const char*> keys)
{
    std::vector<TProfileValue> values;
    for (const char* key : keys)
        values.push_back({ key, TProfileValueState::Unreadable, {} });
    EXPECT_EQ(GetUserProfileValues(App, values), 0u);
    return values;
}

// A distinct value for every (kind, field) pair.
BoundedString ValueFor(int kind, int field, const char* tag) { return BoundedString(tag) + IntToStr(kind * 10 + field); }

// Fixture that points USER_INI at a profile file in its own temporary directory for the test's
// whole life.
class ProgramKindsUnitTest : public ::testing::Test {
protected:
    // Members are built in declaration order: FDir must exist before FProfile takes its path, and
    // FProfile before FUserIni copies it.
    ProgramKindsUnitTest()
        : FProfile(FDir.Path() / "profile.db")
        , FUserIni("USER_INI", FProfile.c_str())
    {
        // The globals outlive each test in the same process, so both copies are emptied here.
        ProgramSettings = {};
        LoadedSettings = {};
    }

    // Gives every field a value tied to its kind and field, so a value stored under the wrong key
    // shows up: with tag "w", kind 2 field 1 becomes "w21".
    void FillWorkingCopy(const char* tag)
    {
        for (int k = 0; k < ProgramKindCount; ++k)
            ProgramSettings[k] = { ValueFor(k, 0, tag), ValueFor(k, 1, tag), ValueFor(k, 2, tag) };
    }

    TempDir FDir;
    fs::path FProfile;
    // Holds USER_INI for the fixture's life.
    ScopedEnv FUserIni;
};

TEST_F(ProgramKindsUnitTest, TableRowsMatchTheirKinds)
{
    const char* names[] = { "Web Browser", "Email", "Newsgroups", "FTP", "IRC" };
    for (int k = 0; k < ProgramKindCount; ++k) {
        // Row k must describe kind k, so an index into the table is also the kind.
        EXPECT_EQ(ProgramKinds[k].Kind, static_cast<std::uint32_t>(k));
        EXPECT_EQ(ProgramKindNames[k], names[k]);
    }
}

// A full write must put each of the fifteen values under the key at the same position in Keys.
TEST_F(ProgramKindsUnitTest, WritingStoresEveryValueUnderItsKey)
{
    FillWorkingCopy("w");
    WriteAllProgramSettings();
    for (int k = 0; k < ProgramKindCount; ++k)
        for (int field = 0; field < 3; ++field)
            EXPECT_EQ(Stored(Keys[k][field]), ValueFor(k, field, "w")) << Keys[k][field];
}

TEST_F(ProgramKindsUnitTest, ReadingFillsTheWorkingCopy)
{
    struct Case {
        const char* What;
        std::vector<std::pair<const char*, BoundedString>> Stored;
        int Kind;
        TProgramSettings Expected;
    } cases[] = {
        { "empty profile gives empty texts", {}, 1, { "", "", "" } },
        { "only the mail program is present", { { "DefaultMailExe", "C:\\MAIL\\MAIL.EXE" } }, 1,
            { "C:\\MAIL\\MAIL.EXE", "", "" } },
        { "browser keys carry no kind word",
            { { "DefaultBrowserExe", "web" }, { "DefaultWorkingDir", "C:\\WEB" }, { "DefaultParameters", "-new" } }, 0,
            { "web", "C:\\WEB", "-new" } },
        { "255-character path read whole", { { "DefaultIRCExe", BoundedString(255, 'p') } }, 4,
            { BoundedString(255, 'p'), "", "" } },
    };
    // Each case uses its own profile, through a nested ScopedEnv that overrides the fixture's, so
    // stored keys do not carry over from one case to the next.
    for (const Case& c : cases) {
        TempDir dir;
        ScopedEnv userIni("USER_INI", (dir.Path() / "profile.db").c_str());
        for (const auto& [key, value] : c.Stored)
            SetUserProfileString("WPURLDEFAULTSETTINGS", key, value);
        ReadAllProgramSettings();
        for (int k = 0; k < ProgramKindCount; ++k) {
            // Only the case's own kind expects values; every other kind must stay
            // default-constructed and empty. In the mail-only case, kind 1 expects just its Path.
            const TProgramSettings& expected = k == c.Kind ? c.Expected : TProgramSettings {};
            EXPECT_EQ(ProgramSettings[k].Path, expected.Path) << c.What << ", kind " << k;
            EXPECT_EQ(ProgramSettings[k].WorkingDirectory, expected.WorkingDirectory) << c.What << ", kind " << k;
            EXPECT_EQ(ProgramSettings[k].Parameters, expected.Parameters) << c.What << ", kind " << k;
        }
    }
}

// Reading twice, writing and reading again must give the same working copy, and after the write no
// key may still be missing.
TEST_F(ProgramKindsUnitTest, ReadWriteReadIsStableAndCreatesAllKeys)
{
    SetUserProfileString("WPURLDEFAULTSETTINGS", "DefaultMailExe", "mail");
    SetUserProfileString("WPURLDEFAULTSETTINGS", "DefaultFTPParameters", "-p");
    ReadAllProgramSettings();
    const auto first = ProgramSettings;
    ReadAllProgramSettings();
    WriteAllProgramSettings();
    ReadAllProgramSettings();
    for (int k = 0; k < ProgramKindCount; ++k) {
        EXPECT_EQ(ProgramSettings[k].Path, first[k].Path);
        EXPECT_EQ(ProgramSettings[k].WorkingDirectory, first[k].WorkingDirectory);
        EXPECT_EQ(ProgramSettings[k].Parameters, first[k].Parameters);
        for (int field = 0; field < 3; ++field)
            EXPECT_NE(Stored(Keys[k][field]), "<missing>") << Keys[k][field] << " was not written";
    }
    EXPECT_EQ(Stored("DefaultMailExe"), "mail");
    EXPECT_EQ(Stored("DefaultFTPParameters"), "-p");
    // A key that was never stored is written as the empty text.
    EXPECT_EQ(Stored("DefaultMailWorkingDir"), "");
}

TEST_F(ProgramKindsUnitTest, WritingKeepsTheStoredBytesOfWhatWasNotChanged)
{
    const std::string longPath(300, 'p');
    const std::string withNul("-a\0-b", 5);
    // Stores 300 bytes directly, more than the 255 the working copy keeps.
    ASSERT_EQ(PrfWriteProfileData(HINI_USERPROFILE, App, "DefaultMailExe", longPath.data(), 300), TRUE);
    // Stores a value with an embedded NUL, five bytes in all.
    ASSERT_EQ(PrfWriteProfileData(HINI_USERPROFILE, App, "DefaultMailParameters", withNul.data(), 5), TRUE);
    EXPECT_EQ(ReadAllProgramSettings(), 0u);
    // The read keeps only the first 255 characters.
    EXPECT_EQ(ProgramSettings[1].Path, BoundedString(255, 'p'));
    // Only the FTP parameters change, so the write must leave the mail keys' raw bytes exactly as
    // stored, neither cut short nor ended at the NUL.
    ProgramSettings[3].Parameters = "changed";
    WriteAllProgramSettings();
    std::vector<TProfileValue> values = Query({ "DefaultMailExe", "DefaultMailParameters", "DefaultFTPParameters",
        "DefaultIRCExe" });
    EXPECT_EQ(values[0].Bytes, longPath);
    EXPECT_EQ(values[1].Bytes, withNul);
    EXPECT_EQ(values[2].Bytes, "changed");
    // DefaultIRCExe was never stored, yet the write creates it.
    EXPECT_EQ(values[3].State, TProfileValueState::Stored) << "a missing key is written as the empty text";

    // A value shortened by the user is written as the user left it.
    ProgramSettings[1].Path = BoundedString(10, 'p');
    // Once the user changes the cut value, the new value replaces all 300 stored bytes.
    WriteAllProgramSettings();
    EXPECT_EQ(Stored("DefaultMailExe"), BoundedString(10, 'p'));
}

// Another program changes the profile between loading and writing: what the user did
// not change is left as it is then, type and all; a key that is gone is made again.
TEST_F(ProgramKindsUnitTest, WritingLeavesWhatWasNotChangedAsItIsStoredNow)
{
    FillWorkingCopy("loaded");
    WriteAllProgramSettings();
    EXPECT_EQ(ReadAllProgramSettings(), 0u);
    ProgramSettings[1].Parameters = "typed";
    // Another writer changes keys' values and types and deletes one key behind the unit's back.
    ASSERT_EQ(ProfileSql(FProfile,
                  "UPDATE profile SET value = CASE key"
                  " WHEN 'DefaultBrowserExe' THEN 'newer text'"
                  " WHEN 'DefaultNewsExe' THEN 0.30000000000000004"
                  " WHEN 'DefaultFTPExe' THEN 42"
                  " WHEN 'DefaultMailParameters' THEN 'newer too' ELSE value END;"
                  " DELETE FROM profile WHERE key = 'DefaultIRCWorkingDir'"),
        "");
    WriteAllProgramSettings();
    // Keys the user did not change keep the type they hold now: text, integer or real. The changed
    // key and the recreated one come out as blobs, as does DefaultIRCExe, which still holds what
    // the first write stored.
    EXPECT_EQ(ProfileSql(FProfile,
                  "SELECT key, typeof(value), quote(value) FROM profile WHERE key IN ('DefaultBrowserExe',"
                  " 'DefaultNewsExe', 'DefaultFTPExe', 'DefaultMailParameters', 'DefaultIRCWorkingDir',"
                  " 'DefaultIRCExe') ORDER BY key"),
        "DefaultBrowserExe|text|'newer text'\n"
        "DefaultFTPExe|integer|42\n"
        "DefaultIRCExe|blob|X'6C6F616465643430'\n"
        "DefaultIRCWorkingDir|blob|X''\n"
        "DefaultMailParameters|blob|X'7479706564'\n"
        "DefaultNewsExe|real|3.00000000000000044408e-01\n");
}

TEST_F(ProgramKindsUnitTest, WhatCouldNotBeReadIsNotWrittenUnlessChanged)
{
    FillWorkingCopy("stored");
    WriteAllProgramSettings();
    TProfileLockHolder holder;
    ScopedEnv busy("BRELVANITE_PROFILE_BUSY_MS", "100");
    // While the helper holds the profile's lock, the read cannot complete.
    ASSERT_EQ(holder.Hold(FProfile), "held");
    EXPECT_EQ(ReadAllProgramSettings(), 5u);
    // A field that could not be read is left empty in the working copy.
    EXPECT_EQ(ProgramSettings[2].Path, "") << "what could not be read is empty";
    ASSERT_TRUE(holder.Release());
    ProgramSettings[2].WorkingDirectory = "typed";
    // Only the one field the user typed is written. The others keep their stored values instead of
    // being overwritten with the empty texts the failed read left.
    WriteAllProgramSettings();
    for (int k = 0; k < ProgramKindCount; ++k)
        for (int field = 0; field < 3; ++field)
            EXPECT_EQ(Stored(Keys[k][field]), k == 2 && field == 1 ? "typed" : ValueFor(k, field, "stored"))
                << Keys[k][field];
    // Once written, the typed value is the stored one: emptying it again is written too.
    ProgramSettings[2].WorkingDirectory = "";
    WriteAllProgramSettings();
    EXPECT_EQ(Stored("DefaultNewsWorkingDir"), "");
    EXPECT_EQ(Stored("DefaultNewsExe"), ValueFor(2, 0, "stored"));
}

TEST_F(ProgramKindsUnitTest, FailedWriteStopsTheSequenceAndKeepsEarlierWrites)
{
    FillWorkingCopy("old");
    WriteAllProgramSettings();
    // Another program's trigger refuses the news working directory from now on.
    std::string tool = (HelperDir() / "profile_tool").string();
    // Installs a trigger through a helper tool that refuses any later write of
    // DefaultNewsWorkingDir.
    ASSERT_EQ(RunChild(ShellCommand({ tool, "failon", FProfile.string(), "DefaultNewsWorkingDir" })).ExitCode, 0);

    FillWorkingCopy("new");
    try {
        WriteAllProgramSettings();
        // Reached only if the write raised no Exception.
        FAIL() << "the refused write raised nothing";
    } catch (const Exception& e) {
        // The trigger's refusal is SQLite's SQLITE_CONSTRAINT_TRIGGER.
        EXPECT_EQ(e.Message(), "Error writing INI [WPURLDEFAULTSETTINGS/DefaultNewsWorkingDir] rc = 00000713");
    }
    for (int k = 0; k < ProgramKindCount; ++k)
        for (int field = 0; field < 3; ++field) {
            // Writes go in Keys order and stop at the refused key: kinds 0 and 1 and the news path
            // already hold "new", while the refused key and every key after it still hold "old".
            bool written = k < 2 || (k == 2 && field == 0);
            EXPECT_EQ(Stored(Keys[k][field]), ValueFor(k, field, written ? "new" : "old")) << Keys[k][field];
        }
}

} // namespace
