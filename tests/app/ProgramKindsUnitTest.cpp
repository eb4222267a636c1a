#include "app/ProgramKindsUnit.h"

#include "ChildProcess.h"
#include "TestSupport.h"
#include "platform/core/SysUtils.h"
#include "support/ProfileAndListUnit.h"

#include <gtest/gtest.h>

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

BoundedString Stored(const char* key) { return GetUserProfileString("WPURLDEFAULTSETTINGS", key, "<missing>"); }

// A distinct value for every (kind, field) pair.
BoundedString ValueFor(int kind, int field, const char* tag) { return BoundedString(tag) + IntToStr(kind * 10 + field); }

class ProgramKindsUnitTest : public ::testing::Test {
protected:
    ProgramKindsUnitTest()
        : FProfile(FDir.Path() / "profile.db")
        , FUserIni("USER_INI", FProfile.c_str())
    {
        ProgramSettings = {};
    }

    void FillWorkingCopy(const char* tag)
    {
        for (int k = 0; k < ProgramKindCount; ++k)
            ProgramSettings[k] = { ValueFor(k, 0, tag), ValueFor(k, 1, tag), ValueFor(k, 2, tag) };
    }

    TempDir FDir;
    fs::path FProfile;
    ScopedEnv FUserIni;
};

TEST_F(ProgramKindsUnitTest, TableRowsMatchTheirKinds)
{
    const char* names[] = { "Web Browser", "Email", "Newsgroups", "FTP", "IRC" };
    for (int k = 0; k < ProgramKindCount; ++k) {
        EXPECT_EQ(ProgramKinds[k].Kind, static_cast<std::uint32_t>(k));
        EXPECT_EQ(ProgramKindNames[k], names[k]);
    }
}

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
    for (const Case& c : cases) {
        TempDir dir;
        ScopedEnv userIni("USER_INI", (dir.Path() / "profile.db").c_str());
        for (const auto& [key, value] : c.Stored)
            SetUserProfileString("WPURLDEFAULTSETTINGS", key, value);
        ReadAllProgramSettings();
        for (int k = 0; k < ProgramKindCount; ++k) {
            const TProgramSettings& expected = k == c.Kind ? c.Expected : TProgramSettings {};
            EXPECT_EQ(ProgramSettings[k].Path, expected.Path) << c.What << ", kind " << k;
            EXPECT_EQ(ProgramSettings[k].WorkingDirectory, expected.WorkingDirectory) << c.What << ", kind " << k;
            EXPECT_EQ(ProgramSettings[k].Parameters, expected.Parameters) << c.What << ", kind " << k;
        }
    }
}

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
    EXPECT_EQ(Stored("DefaultMailWorkingDir"), "");
}

TEST_F(ProgramKindsUnitTest, FailedWriteStopsTheSequenceAndKeepsEarlierWrites)
{
    FillWorkingCopy("old");
    WriteAllProgramSettings();
    // Another program's trigger refuses the news working directory from now on.
    std::string tool = (HelperDir() / "profile_tool").string();
    ASSERT_EQ(RunChild(ShellCommand({ tool, "failon", FProfile.string(), "DefaultNewsWorkingDir" })).ExitCode, 0);

    FillWorkingCopy("new");
    try {
        WriteAllProgramSettings();
        FAIL() << "the refused write raised nothing";
    } catch (const Exception& e) {
        // The trigger's refusal is SQLite's SQLITE_CONSTRAINT_TRIGGER.
        EXPECT_EQ(e.Message(), "Error writing INI [WPURLDEFAULTSETTINGS/DefaultNewsWorkingDir] rc = 00000713");
    }
    for (int k = 0; k < ProgramKindCount; ++k)
        for (int field = 0; field < 3; ++field) {
            bool written = k < 2 || (k == 2 && field == 0);
            EXPECT_EQ(Stored(Keys[k][field]), ValueFor(k, field, written ? "new" : "old")) << Keys[k][field];
        }
}

} // namespace
