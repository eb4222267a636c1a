#include "app/MainFormUnit.h"

#include "ChildProcess.h"
#include "TestSupport.h"
#include "app/MainProgram.h"
#include "app/ProgramKindsUnit.h"
#include "controls/MultiColumnListBox.h"
#include "platform/core/ExitChain.h"
#include "platform/core/SysUtils.h"
#include "platform/testing/ModalTestHooks.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/Labels.h"
#include "platform/widgets/Memo.h"
#include "support/ProfileAndListUnit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const App = "WPURLDEFAULTSETTINGS";
const char* const Keys[ProgramKindCount][3] = {
    { "DefaultBrowserExe", "DefaultWorkingDir", "DefaultParameters" },
    { "DefaultMailExe", "DefaultMailWorkingDir", "DefaultMailParameters" },
    { "DefaultNewsExe", "DefaultNewsWorkingDir", "DefaultNewsParameters" },
    { "DefaultFTPExe", "DefaultFTPWorkingDir", "DefaultFTPParameters" },
    { "DefaultIRCExe", "DefaultIRCWorkingDir", "DefaultIRCParameters" },
};

BoundedString Stored(const char* key) { return GetUserProfileString(App, key, "<missing>"); }

// A question as the message dialog showed it: its title and its lines.
struct Question {
    std::string Title;
    std::vector<std::string> Lines;
    friend bool operator==(const Question&, const Question&) = default;
};

std::ostream& operator<<(std::ostream& out, const Question& q)
{
    out << "[" << q.Title << "]";
    for (const std::string& line : q.Lines)
        out << " |" << line << "|";
    return out;
}

std::vector<Question> AskedQuestions()
{
    std::vector<Question> asked;
    for (const TModalCapture& capture : ModalCaptures())
        asked.push_back({ capture.Caption.Str(), capture.Texts });
    return asked;
}

// The temporary world of one test: a profile, a PATH of one directory, a current
// directory, and no language file anywhere unless the test writes one.
class MainFormTest : public ::testing::Test {
protected:
    MainFormTest()
        : FProfile(FDir.Path() / "profile.db")
        , FUserIni("USER_INI", FProfile.c_str())
        , FPathDir(FDir.Path() / "bin")
        , FPath("PATH", FPathDir.c_str())
        , FLang("LANG", "QX_QY")
        , FOsDir("OSDIR", nullptr)
        , FUlsPath("ULSPATH", nullptr)
        , FBusy("BRELVANITE_PROFILE_BUSY_MS", "200")
    {
        fs::create_directories(FPathDir);
        fs::create_directories(FDir.Path() / "cwd");
        fs::create_directories(FDir.Path() / "apps" / "work");
        FDir.Write("apps/mail.exe", "program");
        FDir.Write("cwd/localprog", "program");
        MakeExecutable(FDir.Write("bin/onpath", "#!/bin/sh\n"));
        FCwd.emplace(FDir.Path() / "cwd");
        ProgramSettings = {};
        ProgramKindNames = { "Web Browser", "Email", "Newsgroups", "FTP", "IRC" };
    }

    ~MainFormTest() override
    {
        FApplication.reset();
        MainForm = nullptr;
        ClearModalAnswers();
        SetFileDialogHook(nullptr);
        SetCriticalErrorHook(nullptr);
        RunExitProcedures();
        for (const fs::path& file : FProgramDirFiles)
            fs::remove(file);
    }

    static void MakeExecutable(const fs::path& file)
    {
        fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    }

    std::string D() const { return FDir.Path().string(); }

    // The program's start-up up to the shown window, as MainProgram runs it.
    void Start()
    {
        InitializeUnits();
        RegisterProgramResources();
        RegisterMainFormDefinition();
        FApplication = std::make_unique<TApplication>();
        FApplication->CreateForm(MainForm);
        ASSERT_NE(MainForm, nullptr);
        MainForm->Show();
        TestProcessEvents();
    }

    TStrings& Rows() const { return MainForm->ItemsListbox->Items(); }
    int SelectedRow() const { return MainForm->ItemsListbox->ItemIndex(); }
    void SelectRow(int row)
    {
        MainForm->ItemsListbox->SetItemIndex(static_cast<std::int16_t>(row));
        TestProcessEvents();
    }
    std::string Edits() const
    {
        return MainForm->PathEdit->Text().Str() + "|" + MainForm->WorkingDirectoryEdit->Text().Str() + "|"
            + MainForm->ParametersEdit->Text().Str();
    }

    // Asks the window to close, as the frame's close command does; True when it closed.
    bool CloseWindow()
    {
        MainForm->Close();
        TestProcessEvents();
        return !MainForm->Showing();
    }

    void WriteLanguage(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    TempDir FDir;
    fs::path FProfile;
    ScopedEnv FUserIni;
    fs::path FPathDir;
    ScopedEnv FPath;
    ScopedEnv FLang;
    ScopedEnv FOsDir;
    ScopedEnv FUlsPath;
    ScopedEnv FBusy;
    std::optional<ScopedCurrentDir> FCwd;
    std::unique_ptr<TApplication> FApplication;
    std::vector<fs::path> FProgramDirFiles;
};

TEST_F(MainFormTest, LoadingFillsTheRowsAndSelectsTheFirst)
{
    struct Case {
        const char* What;
        std::vector<std::pair<const char*, std::string>> Stored;
        std::vector<std::string> Rows;
        std::string Edits;
    };
    const std::string longPath(255, 'p');
    const Case cases[] = {
        { "empty profile: names and TAB only", {},
            { "Web Browser\t", "Email\t", "Newsgroups\t", "FTP\t", "IRC\t" }, "||" },
        { "only the mail program", { { "DefaultMailExe", "C:\\NET\\MAIL.EXE" } },
            { "Web Browser\t", "Email\tC:\\NET\\MAIL.EXE", "Newsgroups\t", "FTP\t", "IRC\t" }, "||" },
        { "browser values fill the edits",
            { { "DefaultBrowserExe", "/usr/bin/web" }, { "DefaultWorkingDir", "/tmp" }, { "DefaultParameters", "-x" } },
            { "Web Browser\t/usr/bin/web", "Email\t", "Newsgroups\t", "FTP\t", "IRC\t" }, "/usr/bin/web|/tmp|-x" },
        { "a 255-character path is cut in the row only", { { "DefaultBrowserExe", longPath } },
            { ("Web Browser\t" + longPath).substr(0, 255), "Email\t", "Newsgroups\t", "FTP\t", "IRC\t" },
            longPath + "||" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TempDir profileDir;
        ScopedEnv profile("USER_INI", (profileDir.Path() / "p.db").c_str());
        for (const auto& [key, value] : c.Stored)
            SetUserProfileString(App, key, BoundedString(value));
        Start();
        ASSERT_EQ(Rows().Count(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Rows().Strings(i), c.Rows[i]) << "row " << i;
        EXPECT_EQ(SelectedRow(), 0);
        EXPECT_EQ(Edits(), c.Edits);
        EXPECT_EQ(ProgramSettings[0].Path.Str() + "|" + ProgramSettings[0].WorkingDirectory.Str() + "|"
                + ProgramSettings[0].Parameters.Str(),
            c.Edits)
            << "the working copy holds the whole path";
        EXPECT_FALSE(MainForm->Modified());
        EXPECT_TRUE(MainForm->HaveCurrentKind());
        EXPECT_EQ(MainForm->CurrentKind(), 0u);
        EXPECT_EQ(MainForm->VersionLabel->Caption(), "V1.2.0");
        // Loading again gives the same rows and the first row.
        SelectRow(3);
        MainForm->LoadSettings();
        TestProcessEvents();
        EXPECT_EQ(SelectedRow(), 0);
        EXPECT_EQ(Rows().Strings(1), c.Rows[1]);
        FApplication.reset();
        MainForm = nullptr;
        RunExitProcedures();
    }
}

TEST_F(MainFormTest, TypingInThePathEditRewritesTheRowAtEveryKeystroke)
{
    Start();
    SelectRow(1);
    EXPECT_FALSE(MainForm->Modified()) << "focusing a row alone changes nothing";
    std::string typed;
    for (char ch : std::string("/usr/bin/mail")) {
        typed += ch;
        MainForm->PathEdit->SetText(BoundedString(typed));
        EXPECT_EQ(Rows().Strings(1), "Email\t" + typed);
        EXPECT_EQ(ProgramSettings[1].Path.Str(), typed);
    }
    EXPECT_EQ(SelectedRow(), 1) << "rewriting the row keeps it selected";
    EXPECT_TRUE(MainForm->Modified());
}

TEST_F(MainFormTest, OtherEditsReachTheWorkingCopyWhenTheRowChanges)
{
    SetUserProfileString(App, "DefaultFTPExe", "/opt/ftp");
    SetUserProfileString(App, "DefaultFTPParameters", "-p");
    Start();
    SelectRow(1);
    MainForm->WorkingDirectoryEdit->SetText("/work/mail");
    MainForm->ParametersEdit->SetText("--quiet");
    EXPECT_TRUE(MainForm->Modified());
    EXPECT_EQ(ProgramSettings[1].WorkingDirectory, "") << "the change handlers do not store";
    SelectRow(3);
    EXPECT_EQ(ProgramSettings[1].WorkingDirectory, "/work/mail");
    EXPECT_EQ(ProgramSettings[1].Parameters, "--quiet");
    EXPECT_EQ(Edits(), "/opt/ftp||-p");
    SelectRow(1);
    EXPECT_EQ(Edits(), "|/work/mail|--quiet");
}

TEST_F(MainFormTest, RestoreDropsTheEditsWithoutAQuestion)
{
    SetUserProfileString(App, "DefaultMailWorkingDir", "/stored");
    Start();
    SelectRow(1);
    MainForm->WorkingDirectoryEdit->SetText("/typed");
    SelectRow(2);
    MainForm->RestoreButton->Click();
    TestProcessEvents();
    EXPECT_TRUE(ModalCaptures().empty());
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(ProgramSettings[1].WorkingDirectory, "/stored");
    EXPECT_FALSE(MainForm->Modified());
    EXPECT_TRUE(CloseWindow()) << "closing after Restore asks nothing";
    EXPECT_TRUE(ModalCaptures().empty());
}

TEST_F(MainFormTest, CloseAsksOnlyWithUnsavedChanges)
{
    struct Case {
        const char* What;
        std::function<void()> Close;
    };
    const Case cases[] = {
        { "the frame's close command", [] { MainForm->Close(); } },
        { "the Close button", [] { MainForm->CloseButton->Click(); } },
        { "Esc in an edit", [] { TestVirtualKey(*MainForm->PathEdit, VK_ESC, 0); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Start();
        // Unchanged: no question.
        c.Close();
        TestProcessEvents();
        EXPECT_TRUE(ModalCaptures().empty());
        EXPECT_FALSE(MainForm->Showing());

        MainForm->Show();
        MainForm->ParametersEdit->SetText("changed");
        AnswerNextModal(PressModalResult(mrCancel));
        c.Close();
        TestProcessEvents();
        ASSERT_EQ(AskedQuestions().size(), 1u);
        EXPECT_EQ(AskedQuestions()[0], (Question { "Discard changes?", { "Exit and discard changes?" } }));
        EXPECT_TRUE(MainForm->Showing()) << "Cancel keeps the window open";
        EXPECT_EQ(MainForm->ParametersEdit->Text(), "changed");

        ClearModalAnswers();
        AnswerNextModal(PressModalResult(mrOK));
        c.Close();
        TestProcessEvents();
        EXPECT_FALSE(MainForm->Showing()) << "OK closes without saving";
        EXPECT_EQ(Stored("DefaultParameters"), "<missing>");
        ClearModalAnswers();
        FApplication.reset();
        MainForm = nullptr;
        RunExitProcedures();
    }
}

// One Apply: the stored values (with $D for the test's directory), the answers given,
// and what must be asked and written.
struct ApplyCase {
    const char* What;
    std::vector<std::pair<const char*, std::string>> Stored;
    std::vector<TModalResult> Answers;
    std::vector<Question> Asked;
    bool Written;
};

std::string Expand(std::string text, const std::string& dir)
{
    for (std::size_t at; (at = text.find("$D")) != std::string::npos;)
        text.replace(at, 2, dir);
    return text;
}

const std::string FileMissing = "File does not exist: ";
const std::string NotInPath = "Program not found in path: ";
const std::string DirMissing = "Directory does not exist: ";
const std::string SaveAnyway = "Save anyway?";

const ApplyCase ApplyCases[] = {
    { "five empty paths: nothing asked, everything written", { { "DefaultWorkingDir", "$D/nowhere" } }, {}, {}, true },
    { "a path of blanks counts as empty", { { "DefaultMailExe", "   " }, { "DefaultMailWorkingDir", "$D/nowhere" } }, {},
        {}, true },
    { "existing file with its directory", { { "DefaultMailExe", "$D/apps/mail.exe" } }, {}, {}, true },
    { "an existing directory passes the program check", { { "DefaultMailExe", "$D/apps" } }, {}, {}, true },
    { "bare name along PATH", { { "DefaultNewsExe", "onpath" } }, {}, {}, true },
    { "bare name in the current directory", { { "DefaultNewsExe", "localprog" } }, {}, {}, true },
    { "existing working directory", { { "DefaultFTPExe", "onpath" }, { "DefaultFTPWorkingDir", "$D/apps/work" } }, {}, {},
        true },
    { "missing file, OK", { { "DefaultMailExe", "$D/apps/gone.exe" } }, { mrOK },
        { { "Email", { FileMissing, "$D/apps/gone.exe", SaveAnyway } } }, true },
    { "missing file, Cancel writes nothing", { { "DefaultMailExe", "$D/apps/gone.exe" } }, { mrCancel },
        { { "Email", { FileMissing, "$D/apps/gone.exe", SaveAnyway } } }, false },
    { "a drive part means a file test, not a PATH search", { { "DefaultIRCExe", "C:MAIL.EXE" } }, { mrOK },
        { { "IRC", { FileMissing, "C:MAIL.EXE", SaveAnyway } } }, true },
    { "bare name not found", { { "DefaultFTPExe", "nosuchprogram" } }, { mrOK },
        { { "FTP", { NotInPath, "nosuchprogram", SaveAnyway } } }, true },
    { "missing working directory", { { "DefaultNewsExe", "onpath" }, { "DefaultNewsWorkingDir", "$D/nowhere" } },
        { mrOK }, { { "Newsgroups", { DirMissing, "$D/nowhere", SaveAnyway } } }, true },
    { "missing program and missing directory: two questions in order",
        { { "DefaultMailExe", "$D/gone" }, { "DefaultMailWorkingDir", "$D/nowhere" } }, { mrOK, mrOK },
        { { "Email", { FileMissing, "$D/gone", SaveAnyway } }, { "Email", { DirMissing, "$D/nowhere", SaveAnyway } } },
        true },
    { "Cancel on kind 2's directory after accepting kind 0's program",
        { { "DefaultBrowserExe", "$D/gone" }, { "DefaultNewsExe", "onpath" }, { "DefaultNewsWorkingDir", "$D/nowhere" } },
        { mrOK, mrCancel },
        { { "Web Browser", { FileMissing, "$D/gone", SaveAnyway } },
            { "Newsgroups", { DirMissing, "$D/nowhere", SaveAnyway } } },
        false },
};

class MainFormApplyTest : public MainFormTest, public ::testing::WithParamInterface<ApplyCase> { };

void PrintTo(const ApplyCase& c, std::ostream* out) { *out << c.What; }

TEST_P(MainFormApplyTest, ChecksAskAndWrite)
{
    const ApplyCase& c = GetParam();
    for (const auto& [key, value] : c.Stored)
        SetUserProfileString(App, key, BoundedString(Expand(value, D())));
    Start();
    // A change on row 0 that no check looks at, so a write can be told from none.
    MainForm->ParametersEdit->SetText("typed");
    for (TModalResult answer : c.Answers)
        AnswerNextModal(PressModalResult(answer));
    MainForm->ApplyButton->Click();
    TestProcessEvents();

    std::vector<Question> expected;
    for (Question q : c.Asked) {
        for (std::string& line : q.Lines)
            line = Expand(line, D());
        expected.push_back(q);
    }
    EXPECT_EQ(AskedQuestions(), expected);
    EXPECT_EQ(PendingModalAnswers(), 0);
    if (c.Written) {
        EXPECT_EQ(Stored("DefaultParameters"), "typed");
        for (const auto& kind : Keys)
            for (const char* key : kind)
                EXPECT_NE(Stored(key), "<missing>") << key;
        for (const auto& [key, value] : c.Stored)
            EXPECT_EQ(Stored(key).Str(), Expand(value, D())) << "written as it stands: " << key;
        EXPECT_FALSE(MainForm->Modified());
    } else {
        EXPECT_EQ(Stored("DefaultParameters"), "<missing>");
        EXPECT_EQ(Stored("DefaultIRCParameters"), "<missing>");
        EXPECT_TRUE(MainForm->Modified());
        EXPECT_EQ(ProgramSettings[0].Parameters, "typed") << "nothing typed is lost";
    }
    EXPECT_EQ(SelectedRow(), 0) << "Apply leaves the selection alone";
}

INSTANTIATE_TEST_SUITE_P(Branches, MainFormApplyTest, ::testing::ValuesIn(ApplyCases));

TEST_F(MainFormTest, ApplyQuestionIsCutAt255Characters)
{
    const std::string path = D() + "/" + std::string(250 - D().size() - 1, 'x');
    ASSERT_EQ(path.size(), 250u);
    SetUserProfileString(App, "DefaultBrowserExe", BoundedString(path));
    Start();
    AnswerNextModal(PressModalResult(mrCancel));
    MainForm->ApplyButton->Click();
    ASSERT_EQ(AskedQuestions().size(), 1u);
    std::string text = FileMissing + "\r\n" + path + "\r\n" + SaveAnyway;
    text.resize(255);
    std::vector<std::string> lines = AskedQuestions()[0].Lines;
    ASSERT_EQ(lines.size(), 2u) << "the last line is cut off";
    EXPECT_EQ(lines[0] + "\r\n" + lines[1], text);
}

TEST_F(MainFormTest, ApplyAfterSuccessLeavesNothingToAskOnClose)
{
    Start();
    MainForm->PathEdit->SetText("onpath");
    MainForm->ApplyButton->Click();
    EXPECT_EQ(Stored("DefaultBrowserExe"), "onpath");
    EXPECT_TRUE(CloseWindow());
    EXPECT_TRUE(ModalCaptures().empty());
}

TEST_F(MainFormTest, FailedWriteIsReportedByTheApplicationAndKeepsEarlierKeys)
{
    SetUserProfileString(App, "DefaultBrowserExe", "");
    Start();
    std::string tool = (HelperDir() / "profile_tool").string();
    ASSERT_EQ(RunChild(ShellCommand({ tool, "failon", FProfile.string(), "DefaultNewsWorkingDir" })).ExitCode, 0);
    std::vector<std::string> reports;
    SetCriticalErrorHook([&reports](const BoundedString& title, const std::string& message) {
        reports.push_back(title.Str() + ": " + message);
        return false;
    });
    MainForm->ParametersEdit->SetText("typed");
    TButton& apply = *MainForm->ApplyButton;
    TestMousePress(apply, mbLeft, 0, apply.Width() / 2, apply.Height() / 2);
    TestMouseRelease(apply, mbLeft, 0, apply.Width() / 2, apply.Height() / 2);
    TestProcessEvents();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Critical Error: Error writing INI [WPURLDEFAULTSETTINGS/DefaultNewsWorkingDir] rc = 00000713");
    for (int k = 0; k < ProgramKindCount; ++k)
        for (int field = 0; field < 3; ++field) {
            bool written = k < 2 || (k == 2 && field == 0);
            EXPECT_EQ(Stored(Keys[k][field]) != "<missing>", written) << Keys[k][field];
        }
    EXPECT_TRUE(MainForm->Showing()) << "the user chose not to end the program";
    EXPECT_TRUE(MainForm->Modified());
}

TEST_F(MainFormTest, ProfileMadeReadOnlyDuringApplyFailsAtTheFirstKey)
{
    SetUserProfileString(App, "DefaultMailExe", BoundedString(D() + "/gone"));
    Start();
    MainForm->ParametersEdit->SetText("typed");
    // While the question is up, the profile becomes read-only: a write version above 2
    // in the file's header makes every writer, root included, refuse to change it.
    TModalAnswer answer = PressModalResult(mrOK);
    fs::path profile = FProfile;
    answer.Inspect = [profile](TForm&) {
        std::fstream file(profile, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(18);
        file.put(3);
    };
    AnswerNextModal(answer);
    try {
        MainForm->ApplyButton->Click();
        FAIL() << "the refused write raised nothing";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Error writing INI [WPURLDEFAULTSETTINGS/DefaultBrowserExe] rc = 00000008");
    }
    EXPECT_EQ(Stored("DefaultBrowserExe"), "<missing>");
    EXPECT_TRUE(MainForm->Modified());
}

TEST_F(MainFormTest, BrowseOpensInThePathsDirectoryAndKeepsTheChosenName)
{
    struct Case {
        const char* What;
        std::string Path;
        std::string Directory; // the host directory the dialog opens in
        bool Choose;
        std::string Chosen;
        std::string Result;
    };
    const Case cases[] = {
        { "a full path opens its directory", "$D/apps/mail.exe", "$D/apps", true, "$D/bin/onpath", "$D/bin/onpath" },
        { "a bare name opens the current directory", "MAIL.EXE", "", true, "$D/apps/mail.exe", "$D/apps/mail.exe" },
        { "an empty path opens the current directory", "", "", true, "$D/bin/onpath", "$D/bin/onpath" },
        { "no extension is appended to a new name", "$D/apps/x", "$D/apps", true, "$D/apps/NEWMAIL", "$D/apps/NEWMAIL" },
        { "cancel changes nothing", "$D/apps/mail.exe", "$D/apps", false, "", "$D/apps/mail.exe" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        SetUserProfileString(App, "DefaultBrowserExe", BoundedString(Expand(c.Path, D())));
        Start();
        TFileDialogSetup seen;
        bool shown = false;
        SetFileDialogHook([&](const TFileDialogSetup& setup, std::string& chosen) {
            seen = setup;
            shown = true;
            chosen = Expand(c.Chosen, D());
            return c.Choose;
        });
        MainForm->BrowsePathButton->Click();
        ASSERT_TRUE(shown);
        EXPECT_EQ(seen.Title, "Select program");
        EXPECT_EQ(seen.OkName, "Select");
        ASSERT_EQ(seen.Filters.size(), 2u);
        EXPECT_EQ(seen.Filters[0], (std::pair<std::string, std::string>("Programs (*.exe)", "*.exe")));
        EXPECT_EQ(seen.Filters[1], (std::pair<std::string, std::string>("All files (*)", "*")));
        EXPECT_TRUE(seen.Options & ofExecutables);
        EXPECT_EQ(seen.Directory.empty() ? std::string() : fs::path(seen.Directory).lexically_normal().string(),
            c.Directory.empty() ? std::string() : fs::path(Expand(c.Directory, D()) + "/").lexically_normal().string());
        EXPECT_EQ(MainForm->PathEdit->Text().Str(), Expand(c.Result, D()));
        EXPECT_EQ(MainForm->Modified(), c.Choose);
        EXPECT_EQ(Rows().Strings(0), "Web Browser\t" + Expand(c.Result, D()));
        SetFileDialogHook(nullptr);
        FApplication.reset();
        MainForm = nullptr;
        RunExitProcedures();
    }
}

TEST(MainFormFileTypes, ProgramsListExecutablesAndExeFiles)
{
    struct Case {
        const char* Name;
        bool Executable;
        bool Listed;
    } cases[] = {
        { "thunderbird", true, true },
        { "MAIL.EXE", false, true },
        { "readme.txt", false, false },
        { "notes", false, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialogMaskMatches(c.Name, c.Executable, "*.exe", ofExecutables), c.Listed) << c.Name;
}

TEST_F(MainFormTest, SelectDirectoryTakesTheChosenDirectory)
{
    Start();
    for (bool ok : { false, true }) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ClearModalAnswers();
        TModalAnswer answer = PressModalResult(ok ? mrOK : mrCancel);
        std::string chosen = D() + "/apps/work";
        BoundedString started;
        answer.Inspect = [&](TForm& form) {
            auto& dialog = static_cast<TChangeDirDialog&>(form);
            started = dialog.DirectoryEdit()->Text();
            dialog.DirectoryEdit()->SetText(BoundedString(chosen));
        };
        AnswerNextModal(answer);
        MainForm->SelectDirectoryButton->Click();
        ASSERT_EQ(ModalCaptures().size(), 1u);
        EXPECT_EQ(ModalCaptures()[0].Caption, "Select directory");
        EXPECT_EQ(started, "");
        EXPECT_EQ(MainForm->WorkingDirectoryEdit->Text().Str(), ok ? chosen : "");
        EXPECT_EQ(MainForm->Modified(), ok);
    }
}

TEST_F(MainFormTest, LanguageFilesRenameTheWindowTheListAndTheQuestions)
{
    const std::string text = "MainForm.Caption \"Einstellungen\"\n"
                             "MAINFORM.ITEMSLISTBOX.COLUMN1 Pfad\n"
                             "mainform.programemail \"E-Post\"\n"
                             "MainForm.FileDoesNotExist \"Fehlt: \"\n"
                             "MessageForm.OKButtonCaption \"~Jawohl\"\n";
    struct Case {
        const char* What;
        fs::path File;
        bool ProgramDir;
        // The program's directory is shared by every test program running at the same
        // time, so a file there carries a language code that no other test asks for.
        const char* Lang;
    };
    const Case cases[] = {
        { "OSDIR's lang directory", FDir.Path() / "os" / "lang" / "brelvan_QX_QY.lng", false, "QX_QY" },
        { "along ULSPATH, by the major code", FDir.Path() / "uls" / "brelvan_QX.lng", false, "QX_QY" },
        { "the program's directory", HelperDir() / "brelvan_QP_QD.lng", true, "QP_QD" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ScopedEnv lang("LANG", c.Lang);
        if (c.ProgramDir)
            FProgramDirFiles.push_back(c.File);
        WriteLanguage(c.File, text);
        ScopedEnv osDir("OSDIR", (FDir.Path() / "os").c_str());
        ScopedEnv ulsPath("ULSPATH", (FDir.Path() / "uls").c_str());
        SetUserProfileString(App, "DefaultMailExe", BoundedString(D() + "/gone"));
        Start();
        EXPECT_EQ(MainForm->Caption(), "Einstellungen");
        EXPECT_EQ(Rows().Strings(1), "E-Post\t" + D() + "/gone");
        EXPECT_EQ(MainForm->LNGEMAIL, "E-Post");
        EXPECT_EQ(MainForm->LNGWEBBROWSER, "Web Browser") << "a missing key keeps its default";
        EXPECT_EQ(MainForm->VersionLabel->Caption(), "V1.2.0");
        AnswerNextModal(PressModalResult(mrCancel));
        MainForm->ApplyButton->Click();
        ASSERT_EQ(ModalCaptures().size(), 1u);
        EXPECT_EQ(ModalCaptures()[0].Caption, "E-Post");
        EXPECT_EQ(ModalCaptures()[0].Texts.at(0), "Fehlt: ");
        ASSERT_FALSE(ModalCaptures()[0].Buttons.empty());
        EXPECT_EQ(ModalCaptures()[0].Buttons[0], "~Jawohl");
        ClearModalAnswers();
        FApplication.reset();
        MainForm = nullptr;
        RunExitProcedures();
        fs::remove_all(FDir.Path() / "os");
        fs::remove_all(FDir.Path() / "uls");
        for (const fs::path& file : FProgramDirFiles)
            fs::remove(file);
        FProgramDirFiles.clear();
    }
}

TEST_F(MainFormTest, VersionLabelTakesALanguageText)
{
    WriteLanguage(FDir.Path() / "cwd" / "brelvan_QX_QY.lng", "MainForm.VersionLabel.Caption \"Version 9\"\n");
    ScopedEnv ulsPath("ULSPATH", "");
    Start();
    EXPECT_EQ(MainForm->VersionLabel->Caption(), "Version 9");
}

TEST(MainFormPlacement, FitsAndCentresOnTheScreen)
{
    struct Case {
        const char* What;
        int ScreenWidth, ScreenHeight;
        TWindowPlacement Expected;
    } cases[] = {
        { "1024 x 768", 1024, 768, { 312, 213, 400, 342 } },
        { "640 x 480", 640, 480, { 120, 69, 400, 342 } },
        { "odd difference goes to the left and bottom", 801, 601, { 200, 129, 400, 342 } },
        { "narrower than the window", 320, 480, { 0, 69, 320, 342 } },
        { "smaller both ways", 300, 200, { 0, 0, 300, 200 } },
        { "no screen at all", 0, 0, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        TWindowPlacement got = FitAndCentre(400, 342, c.ScreenWidth, c.ScreenHeight);
        EXPECT_EQ(got.Left, c.Expected.Left) << c.What;
        EXPECT_EQ(got.Bottom, c.Expected.Bottom) << c.What;
        EXPECT_EQ(got.Width, c.Expected.Width) << c.What;
        EXPECT_EQ(got.Height, c.Expected.Height) << c.What;
    }
}

TEST_F(MainFormTest, WindowIsFixedSizeAndCentredOnTheActualScreen)
{
    Start();
    EXPECT_EQ(MainForm->BorderStyle(), bsDialog);
    EXPECT_EQ(MainForm->BorderIcons(), biSystemMenu | biMinimize);
    EXPECT_EQ(MainForm->Width(), 400);
    EXPECT_EQ(MainForm->Height(), 342);
    TWindowPlacement expected = FitAndCentre(400, 342, Screen().Width(), Screen().Height());
    EXPECT_EQ(MainForm->Left(), expected.Left);
    EXPECT_EQ(MainForm->Bottom(), expected.Bottom);
    EXPECT_EQ(FrameIconId, 1u);
    EXPECT_NE(MainForm->FrameIcon(), 0u) << "resource 1 is the program's icon";
}

// The placement inside the real start-up on screens of several sizes: each run is a
// program of its own, since the toolkit's screen is fixed once it is up.
TEST(MainFormPlacementOnScreens, StartUpCentresOnTheScreenItFinds)
{
    struct Case {
        int ScreenWidth, ScreenHeight;
        std::string Expected;
    } cases[] = {
        { 1024, 768, "312 213 400 342" },
        { 640, 480, "120 69 400 342" },
        { 320, 480, "0 69 320 342" },
    };
    TempDir dir;
    for (const Case& c : cases) {
        fs::path config = dir.Write("screen.json",
            "{ \"screens\": [ { \"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": " + std::to_string(c.ScreenWidth)
                + ", \"height\": " + std::to_string(c.ScreenHeight)
                + ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }");
        std::string command = "QT_QPA_PLATFORM=" + ShellQuote("offscreen:configfile=" + config.string()) + " USER_INI="
            + ShellQuote((dir.Path() / "p.db").string()) + " "
            + ShellCommand({ (HelperDir() / "main_window_placement").string() });
        TChildResult result = RunChild(command);
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_EQ(result.Output, "screen " + std::to_string(c.ScreenWidth) + " " + std::to_string(c.ScreenHeight)
                + "\nwindow " + c.Expected + "\n");
    }
}

TEST(MainProgramOrder, UnitsStartInTheModuleOrder)
{
    const std::vector<std::string> expected = { "platform", "CustomHeaderControl", "NulTextUnit", "DebugOutputUnit",
        "ProfileAndListUnit", "TextSplitUnit", "MultiColumnListBox", "Tabs", "coolbar2", "QuotedTextUnit",
        "FileFindUnit", "PathUnit", "RVKLanguageUnit", "FontAndPointerUnit", "CustomMemo", "SystemIconUnit",
        "RVKMessageForm", "MessageDialogsUnit", "MainFormUnit" };
    std::vector<std::string> units;
    for (const TUnitInitialization& unit : UnitInitializations())
        units.push_back(unit.Unit);
    EXPECT_EQ(units, expected);
}

TEST(MainProgramOrder, TheCoolBarsSlotRegistersTheBarAndThePlatformsTheHeader)
{
    for (const TUnitInitialization& unit : UnitInitializations())
        if (std::string(unit.Unit) == "coolbar2" || std::string(unit.Unit) == "platform")
            unit.Initialize();
    EXPECT_NE(GetClass("TCoolBar2"), nullptr);
    EXPECT_NE(GetClass("THeaderControl"), nullptr);
}

} // namespace
