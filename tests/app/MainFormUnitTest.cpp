/*
 * Drives the program's settings window end to end and checks what it shows, asks and stores. A
 * fixture builds a throwaway world: a profile named by USER_INI, a PATH of one directory, a
 * current directory and a language code that no file matches until a test writes one. Start runs
 * the program's start-up and shows MainForm, and Stop or the destructor ends it and runs the exit
 * procedures so the next case starts fresh. Dialog answers must be queued with AnswerNextModal
 * before the action that opens the dialog. Afterwards ModalCaptures, the rows, the edits and the
 * stored profile bytes are compared with what each case expects.
 */
#include "app/MainFormUnit.h"

#include "ChildProcess.h"
#include "FifoDeadline.h"
#include "TestSupport.h"
#include "app/MainProgram.h"
#include "app/ProgramKindsUnit.h"
#include "controls/CoolSectionsEditor.h"
#include "controls/HeaderSectionsEditor.h"
#include "controls/MultiColumnListBox.h"
#include "platform/core/PropertyEditors.h"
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
#include "dialogs/RVKMessageForm.h"
#include "support/ProfileAndListUnit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Profile application under which all fifteen keys live; the expected error texts quote it inside
// brackets, as in "[WPURLDEFAULTSETTINGS/DefaultNewsWorkingDir]".
const char* const App = "WPURLDEFAULTSETTINGS";
// Indexed [kind][field], where field 0 is the program path, 1 the working directory and 2 the
// parameters. A flat index i maps to Keys[i / 3][i % 3]; for example index 8 is kind 2, field 2,
// DefaultNewsParameters, and index 11 is DefaultFTPParameters.
const char* const Keys[ProgramKindCount][3] = {
    { "DefaultBrowserExe", "DefaultWorkingDir", "DefaultParameters" },
    { "DefaultMailExe", "DefaultMailWorkingDir", "DefaultMailParameters" },
    { "DefaultNewsExe", "DefaultNewsWorkingDir", "DefaultNewsParameters" },
    { "DefaultFTPExe", "DefaultFTPWorkingDir", "DefaultFTPParameters" },
    { "DefaultIRCExe", "DefaultIRCWorkingDir", "DefaultIRCParameters" },
};

// The "<missing>" default lets a key that is absent be told apart from one stored as an empty
// string.
BoundedString Stored(const char* key) { return GetUserProfileString(App, key, "<missing>"); }

// Every stored byte of the fifteen values, kind by kind, a trailing NUL included;
// "<missing>" for a key that is not there.
std::vector<std::string> StoredBytes()
{
    // Each entry starts as Unreadable; only entries the query reports as Stored carry bytes
    // afterwards.
    std::vector<TProfileValue> values;
    for (const auto& kind : Keys)
        for (const char* key : kind)
            values.push_back({ key, TProfileValueState::Unreadable, {} });
    // All fifteen values are read in one call, and a return of 0 is required before the bytes are
    // trusted.
    EXPECT_EQ(PrfQueryProfileValues(HINI_USERPROFILE, App, values.data(), static_cast<ULONG>(values.size())), 0u);
    std::vector<std::string> bytes;
    // The order follows Keys, so bytes[i] belongs to Keys[i / 3][i % 3], the same flat index the
    // tests use for their expected vectors.
    for (const TProfileValue& value : values)
        bytes.push_back(value.State == TProfileValueState::Stored ? value.Bytes : "<missing>");
    return bytes;
}

// A question as the message dialog showed it: its title and its lines.
struct Question {
    // Holds the caption and the captured text lines, one entry per line.
    std::string Title;
    std::vector<std::string> Lines;
    // The defaulted equality compares the title and every line in order, so comparing vectors of
    // questions also checks how many were asked and in which order.
    friend bool operator==(const Question&, const Question&) = default;
};

// Lets gtest print a question in failure messages as "[title] |line| |line|", which shows stray
// blanks or NULs at the ends of a line.
std::ostream& operator<<(std::ostream& out, const Question& q)
{
    out << "[" << q.Title << "]";
    for (const std::string& line : q.Lines)
        out << " |" << line << "|";
    return out;
}

// Caption that separates the application's error boxes from the form's own questions in the
// capture list.
const char* const ErrorBoxTitle = "Critical Error";

// The questions of the message dialog, every window shown but the application's error box.
std::vector<Question> AskedQuestions()
{
    std::vector<Question> asked;
    // Captures come in the order the dialogs were shown, so the returned questions keep that
    // order.
    for (const TModalCapture& capture : ModalCaptures())
        if (capture.Caption != ErrorBoxTitle)
            asked.push_back({ capture.Caption.Str(), capture.Texts });
    return asked;
}

// The application's "Critical Error" boxes shown, each as its title and message.
std::vector<std::string> ErrorBoxes()
{
    std::vector<std::string> boxes;
    for (const TModalCapture& capture : ModalCaptures())
        if (capture.Caption == ErrorBoxTitle)
            boxes.push_back(capture.Caption.Str() + ": " + (capture.Texts.empty() ? "" : capture.Texts[0]));
    return boxes;
}

// The user answers the next "Critical Error" box with No: the program goes on.
void GoOnAfterTheErrorBox() { AnswerNextModal(PressModalResult(mrNo)); }

// The temporary world of one test: a profile, a PATH of one directory, a current
// directory, and no language file anywhere unless the test writes one.
class MainFormTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so FProfile and FPathDir exist before the ScopedEnv
    // objects that take their c_str(). PATH holds only the bin directory, so "onpath" is the only
    // bare name a PATH search finds.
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
        // These files and directories back the Apply cases. apps/mail.exe is an existing program
        // file, apps/work an existing directory, cwd/localprog a bare name in the current
        // directory, and bin/onpath a name found along PATH.
        fs::create_directories(FPathDir);
        fs::create_directories(FDir.Path() / "cwd");
        fs::create_directories(FDir.Path() / "apps" / "work");
        FDir.Write("apps/mail.exe", "program");
        FDir.Write("cwd/localprog", "program");
        // Only onpath gets the execute bits; localprog and mail.exe stay plain files.
        MakeExecutable(FDir.Write("bin/onpath", "#!/bin/sh\n"));
        // The current directory changes only after cwd exists; FCwd is an optional so that it can
        // be set here rather than in the initialiser list.
        FCwd.emplace(FDir.Path() / "cwd");
        // These globals outlive a single test, so clearing them keeps one test's settings or
        // translated kind names from reaching the next.
        ProgramSettings = {};
        LoadedSettings = {};
        // The English defaults that the rows and the language tests expect when no language file
        // changes them.
        ProgramKindNames = { "Web Browser", "Email", "Newsgroups", "FTP", "IRC" };
    }

    // Teardown order matters. The application is destroyed first, then the global form pointer is
    // cleared and the unused answers dropped, and the exit procedures run last so the units can
    // start again. Language files written into the shared program directory are removed even when
    // the test failed part way.
    ~MainFormTest() override
    {
        FApplication.reset();
        MainForm = nullptr;
        ClearModalAnswers();
        RunExitProcedures();
        for (const fs::path& file : FProgramDirFiles)
            fs::remove(file);
    }

    // Owner read, write and execute, and read only for group and others.
    static void MakeExecutable(const fs::path& file)
    {
        fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    }

    // The temporary directory as text; Expand puts it where a case writes "$D".
    std::string D() const { return FDir.Path().string(); }

    // The program's start-up up to the shown window, as MainProgram runs it.
    void Start()
    {
        // Same order as the program's start-up: units, resources and form definition, then the
        // application creates MainForm. Show and one event pass let the load and focus handlers
        // run before any check.
        InitializeUnits();
        RegisterProgramResources();
        RegisterMainFormDefinition();
        FApplication = std::make_unique<TApplication>();
        FApplication->CreateForm(MainForm);
        // ASSERT in a void helper only leaves Start; callers continue, so a null form shows up as
        // later failures.
        ASSERT_NE(MainForm, nullptr);
        MainForm->Show();
        TestProcessEvents();
    }

    // Ends the window and runs the exit procedures, as the program's end does, so that
    // the next case of a test starts the program afresh.
    void Stop()
    {
        // Mirrors the destructor's first steps without touching the answer queue, so a loop of
        // cases can call Start again afterwards.
        FApplication.reset();
        MainForm = nullptr;
        RunExitProcedures();
    }

    // Fifteen values that pass every check of Apply, each different, stored by another
    // process as raw bytes.
    std::vector<std::string> StoreFifteenValues()
    {
        // Each kind k gets an existing program apps/kN.exe, an existing directory wN and
        // parameters "-pN". For kind 2 this gives $D/apps/k2.exe, $D/w2 and "-p2" at flat indices
        // 6, 7 and 8, so Apply asks nothing about them.
        std::vector<std::string> values;
        for (int k = 0; k < ProgramKindCount; ++k) {
            fs::path program = FDir.Write("apps/k" + std::to_string(k) + ".exe", "program");
            fs::create_directories(FDir.Path() / ("w" + std::to_string(k)));
            values.push_back(program.string());
            values.push_back((FDir.Path() / ("w" + std::to_string(k))).string());
            values.push_back("-p" + std::to_string(k));
        }
        // values[i] goes under Keys[i / 3][i % 3], so the returned vector lines up with
        // StoredBytes().
        for (int i = 0; i < 15; ++i)
            RawSet(Keys[i / 3][i % 3], values[i]);
        return values;
    }

    // Writes through a separate helper process, so the bytes, NULs and non-UTF-8 included, arrive
    // as given and come from another program than the window. The bytes travel hex-encoded on the
    // command line.
    void RawSet(const char* key, const std::string& bytes)
    {
        // When the profile file does not exist yet, one empty value is written through the normal
        // profile call first, so the helper works on an existing file.
        if (!fs::exists(FProfile))
            SetUserProfileString(App, key, "");
        TChildResult result = RunChild(ShellCommand({ (HelperDir() / "profile_tool").string(), "rawset",
            FProfile.string(), App, key, Hex(bytes) }));
        // On failure the helper's output is printed next to the exit code.
        ASSERT_EQ(result.ExitCode, 0) << result.Output;
    }

    // A real press and release at the button's centre, so the click goes through the mouse path
    // rather than a direct Click() call.
    void ClickApply()
    {
        TButton& apply = *MainForm->ApplyButton;
        TestMousePress(apply, mbLeft, 0, apply.Width() / 2, apply.Height() / 2);
        TestMouseRelease(apply, mbLeft, 0, apply.Width() / 2, apply.Height() / 2);
        TestProcessEvents();
    }

    TStrings& Rows() const { return MainForm->ItemsListbox->Items(); }
    // ItemIndex is -1 or a row number; tests compare it with the row they expect to stay selected.
    int SelectedRow() const { return MainForm->ItemsListbox->ItemIndex(); }
    void SelectRow(int row)
    {
        // SetItemIndex takes a 16-bit index, hence the cast. Processing events afterwards lets the
        // selection handlers move values between the edits and the working copy.
        MainForm->ItemsListbox->SetItemIndex(static_cast<std::int16_t>(row));
        TestProcessEvents();
    }
    // The three edit texts joined by '|', for example "/usr/bin/web|/tmp|-x" for a browser row
    // with all three values set.
    std::string Edits() const
    {
        return MainForm->PathEdit->Text().Str() + "|" + MainForm->WorkingDirectoryEdit->Text().Str() + "|"
            + MainForm->ParametersEdit->Text().Str();
    }

    // Asks the window to close, as the frame's close command does; True when it closed.
    bool CloseWindow()
    {
        // Close may open the discard question, so the result is read from Showing() after events
        // have run. A Cancel answer leaves the window showing and gives false.
        MainForm->Close();
        TestProcessEvents();
        return !MainForm->Showing();
    }

    // Binary mode writes the text's bytes unchanged, which the control-character language file
    // relies on.
    void WriteLanguage(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // Owns every file of the test; other members build their paths from it, so it must stay
    // declared first.
    TempDir FDir;
    fs::path FProfile;
    ScopedEnv FUserIni;
    fs::path FPathDir;
    ScopedEnv FPath;
    ScopedEnv FLang;
    ScopedEnv FOsDir;
    ScopedEnv FUlsPath;
    ScopedEnv FBusy;
    // Holds the current-directory change to FDir/cwd for the fixture's lifetime.
    std::optional<ScopedCurrentDir> FCwd;
    std::unique_ptr<TApplication> FApplication;
    // Language files placed outside FDir, removed by the destructor or by the case that wrote
    // them.
    std::vector<fs::path> FProgramDirFiles;
};

// Each case starts from its own profile and checks the rows, the selection, the edits and the
// working copy after start-up, then reloads.
TEST_F(MainFormTest, LoadingFillsTheRowsAndSelectsTheFirst)
{
    struct Case {
        const char* What;
        std::vector<std::pair<const char*, std::string>> Stored;
        std::vector<std::string> Rows;
        std::string Edits;
    };
    // "Web Browser\t" is 12 characters, so the row keeps 243 of the 255 'p's, while the edit and
    // the working copy keep all 255.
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
        // A fresh profile per case; this USER_INI shadows the fixture's for as long as the case
        // lasts.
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
        // The working copy's three values for kind 0, joined the same way as Edits(), so they can
        // be compared with the same expected string.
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
        Stop();
    }
}

// The path edit, unlike the other two edits, writes through at once: each keystroke changes both
// the row text and ProgramSettings[1].Path.
TEST_F(MainFormTest, TypingInThePathEditRewritesTheRowAtEveryKeystroke)
{
    Start();
    SelectRow(1);
    EXPECT_FALSE(MainForm->Modified()) << "focusing a row alone changes nothing";
    std::string typed;
    // Builds the path one character at a time, so each prefix "/", "/u", "/us" and so on is
    // checked in turn.
    for (char ch : std::string("/usr/bin/mail")) {
        typed += ch;
        MainForm->PathEdit->SetText(BoundedString(typed));
        EXPECT_EQ(Rows().Strings(1), "Email\t" + typed);
        EXPECT_EQ(ProgramSettings[1].Path.Str(), typed);
    }
    EXPECT_EQ(SelectedRow(), 1) << "rewriting the row keeps it selected";
    EXPECT_TRUE(MainForm->Modified());
}

// A path copied with its line break: the field takes the first line, and Apply stores
// the program that is there without asking.
TEST_F(MainFormTest, APastedLineBreakEndsThePastedPath)
{
    Start();
    std::string program = (FDir.Path() / "apps" / "mail.exe").string();
    MainForm->PathEdit->SetFocus();
    TestPasteText(*MainForm->PathEdit, program + "\n");
    EXPECT_EQ(Rows().Strings(0), "Web Browser\t" + program);
    // A queued Escape stays unused if Apply asks nothing; had Apply asked, the question would show
    // up in the captures and nothing would be written.
    AnswerNextModal(PressEscape());
    ClickApply();
    EXPECT_TRUE(ModalCaptures().empty()) << "Apply asked about the path";
    EXPECT_EQ(Stored("DefaultBrowserExe"), program);
}

// Working-directory and parameter edits only mark the window modified; their text reaches the
// working copy when another row is selected.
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
    // The FTP row shows its stored values, which shows the Email edits went to the working copy
    // and not to the row selected next.
    EXPECT_EQ(Edits(), "/opt/ftp||-p");
    SelectRow(1);
    EXPECT_EQ(Edits(), "|/work/mail|--quiet");
}

// Restore reloads from the profile, drops the typed working directory and selects row 0, without
// asking and without a later close question.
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

// The same three steps for each way of closing: an unchanged window closes silently, a changed one
// asks and Cancel keeps it, and OK closes without writing anything.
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

        // The window was closed by the first step, so it is shown again before the change is made.
        MainForm->Show();
        MainForm->ParametersEdit->SetText("changed");
        AnswerNextModal(PressModalResult(mrCancel));
        c.Close();
        TestProcessEvents();
        ASSERT_EQ(AskedQuestions().size(), 1u);
        EXPECT_EQ(AskedQuestions()[0], (Question { "Discard changes?", { "Exit and discard changes?" } }));
        EXPECT_TRUE(MainForm->Showing()) << "Cancel keeps the window open";
        EXPECT_EQ(MainForm->ParametersEdit->Text(), "changed");

        // Clears the answers left from the Cancel step before queuing OK.
        ClearModalAnswers();
        AnswerNextModal(PressModalResult(mrOK));
        c.Close();
        TestProcessEvents();
        EXPECT_FALSE(MainForm->Showing()) << "OK closes without saving";
        // "<missing>" shows that closing with OK wrote nothing, not even the typed parameters.
        EXPECT_EQ(Stored("DefaultParameters"), "<missing>");
        ClearModalAnswers();
        Stop();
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

// Replaces every "$D" with dir, searching again from the start after each replacement; "$D/apps"
// becomes dir + "/apps".
std::string Expand(std::string text, const std::string& dir)
{
    for (std::size_t at; (at = text.find("$D")) != std::string::npos;)
        text.replace(at, 2, dir);
    return text;
}

// First and third lines of each Apply question; the middle line is the value that failed its
// check.
const std::string FileMissing = "File does not exist: ";
const std::string NotInPath = "Program not found in path: ";
const std::string DirMissing = "Directory does not exist: ";
const std::string SaveAnyway = "Save anyway?";

// The first case shows that a working directory is not checked when its kind's path is empty. The
// later ones cover existing files and directories, PATH and current-directory lookups, drive-part
// names, and Cancel stopping every write even after an earlier OK.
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

// Combines the fixture with a parameter, so every ApplyCase runs in the same world.
class MainFormApplyTest : public MainFormTest, public ::testing::WithParamInterface<ApplyCase> { };

// gtest prints the case's What in failure messages instead of the struct's raw bytes.
void PrintTo(const ApplyCase& c, std::ostream* out) { *out << c.What; }

TEST_P(MainFormApplyTest, ChecksAskAndWrite)
{
    const ApplyCase& c = GetParam();
    for (const auto& [key, value] : c.Stored)
        SetUserProfileString(App, key, BoundedString(Expand(value, D())));
    Start();
    // A change on row 0 that no check looks at, so a write can be told from none.
    MainForm->ParametersEdit->SetText("typed");
    // All answers are queued before the click, because the questions open inside the Apply
    // handler.
    for (TModalResult answer : c.Answers)
        AnswerNextModal(PressModalResult(answer));
    MainForm->ApplyButton->Click();
    TestProcessEvents();

    std::vector<Question> expected;
    // The expected question lines get the same $D expansion as the stored values.
    for (Question q : c.Asked) {
        for (std::string& line : q.Lines)
            line = Expand(line, D());
        expected.push_back(q);
    }
    EXPECT_EQ(AskedQuestions(), expected);
    // No answer left over means Apply asked at least as many questions as the case answered.
    EXPECT_EQ(PendingModalAnswers(), 0);
    if (c.Written) {
        EXPECT_EQ(Stored("DefaultParameters"), "typed");
        // A successful Apply stores every one of the fifteen keys, including those that were never
        // set, so none may read back as "<missing>".
        for (const auto& kind : Keys)
            for (const char* key : kind)
                EXPECT_NE(Stored(key), "<missing>") << key;
        for (const auto& [key, value] : c.Stored)
            EXPECT_EQ(Stored(key).Str(), Expand(value, D())) << "written as it stands: " << key;
        EXPECT_FALSE(MainForm->Modified());
    } else {
        // A cancelled Apply stores neither the typed parameters nor any other key.
        EXPECT_EQ(Stored("DefaultParameters"), "<missing>");
        EXPECT_EQ(Stored("DefaultIRCParameters"), "<missing>");
        EXPECT_TRUE(MainForm->Modified());
        EXPECT_EQ(ProgramSettings[0].Parameters, "typed") << "nothing typed is lost";
    }
    EXPECT_EQ(SelectedRow(), 0) << "Apply leaves the selection alone";
}

// Each instance is named after its What text through TestNameOf.
INSTANTIATE_TEST_SUITE_P(Branches, MainFormApplyTest, ::testing::ValuesIn(ApplyCases),
    [](const auto& info) { return TestNameOf(info.param.What); });

// FileMissing is 21 characters, so 21 + 2 for CRLF + 250 is already past 255. The resized text
// keeps 232 characters of the path and loses the "Save anyway?" line entirely, which leaves two
// captured lines.
TEST_F(MainFormTest, ApplyQuestionIsCutAt255Characters)
{
    // The x count is 250 minus the directory's length minus 1 for the slash, so the whole path is
    // exactly 250 characters.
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

// "onpath" passes the PATH check, so Apply writes without asking and clears the modified state;
// closing afterwards asks nothing.
TEST_F(MainFormTest, ApplyAfterSuccessLeavesNothingToAskOnClose)
{
    Start();
    MainForm->PathEdit->SetText("onpath");
    MainForm->ApplyButton->Click();
    EXPECT_EQ(Stored("DefaultBrowserExe"), "onpath");
    EXPECT_TRUE(CloseWindow());
    EXPECT_TRUE(ModalCaptures().empty());
}

// The helper makes the write of DefaultNewsWorkingDir fail. Keys are written kind by kind, so
// kinds 0 and 1 and kind 2's program path are already stored when the error box opens.
TEST_F(MainFormTest, FailedWriteIsReportedByTheApplicationAndKeepsEarlierKeys)
{
    SetUserProfileString(App, "DefaultBrowserExe", "");
    Start();
    std::string tool = (HelperDir() / "profile_tool").string();
    ASSERT_EQ(RunChild(ShellCommand({ tool, "failon", FProfile.string(), "DefaultNewsWorkingDir" })).ExitCode, 0);
    // Answers the error box with No so the program goes on; this is queued before the click that
    // triggers it.
    GoOnAfterTheErrorBox();
    MainForm->ParametersEdit->SetText("typed");
    TButton& apply = *MainForm->ApplyButton;
    TestMousePress(apply, mbLeft, 0, apply.Width() / 2, apply.Height() / 2);
    TestMouseRelease(apply, mbLeft, 0, apply.Width() / 2, apply.Height() / 2);
    TestProcessEvents();
    EXPECT_EQ(ErrorBoxes(),
        std::vector<std::string> { "Critical Error: Error writing INI [WPURLDEFAULTSETTINGS/DefaultNewsWorkingDir] rc = 00000713" });
    for (int k = 0; k < ProgramKindCount; ++k)
        for (int field = 0; field < 3; ++field) {
            // Field 0 of kind 2, DefaultNewsExe, is the last key written before the failing one.
            bool written = k < 2 || (k == 2 && field == 0);
            EXPECT_EQ(Stored(Keys[k][field]) != "<missing>", written) << Keys[k][field];
        }
    // After the failed write the window stays open and still modified, so nothing typed is lost.
    EXPECT_TRUE(MainForm->Showing()) << "the user chose not to end the program";
    EXPECT_TRUE(MainForm->Modified());
}

// A row that names an image column (the bytes 0B 31), as a caller of the list may write
// one, makes the list's row painter raise; the "Critical Error" box opens once the paint
// is over, never inside it.
TEST_F(MainFormTest, AnErrorFromPaintingARowIsReportedAfterThePaint)
{
    // Counts how many answered boxes found themselves inside a paint; it must stay 0.
    int insidePaint = 0;
    Start();
    // The user reads the box and goes on; the row is then set right, so that no later
    // paint fails again. Paints that failed before that are each reported in turn.
    for (int i = 0; i < 5; ++i) {
        TModalAnswer answer = PressModalResult(mrNo);
        answer.InspectDialog = [this, &insidePaint](QDialog&) {
            insidePaint += TestInsidePaint();
            Rows().SetStrings(0, "Web Browser\t");
        };
        AnswerNextModal(answer);
    }
    // A column that starts with byte 0B names an image index, and the list has no image list, so
    // painting this row raises.
    Rows().SetStrings(0, "\x0B" "1");
    // The box opens after the paint, so the check waits for it with a 60000 limit.
    TestWaitUntil([] { return !ErrorBoxes().empty(); }, 60000);
    const std::vector<std::string> boxes = ErrorBoxes();
    ASSERT_FALSE(boxes.empty());
    // Every box that did open carries the same message.
    for (const std::string& box : boxes)
        EXPECT_EQ(box, "Critical Error: No imagelist assigned in MultiColumnListBox");
    EXPECT_EQ(insidePaint, 0) << "a box opened inside a paint";
}

// The helper dies part way through a write and leaves a "-journal" file next to the profile.
// Start-up must still read all fifteen values without an error box, and Apply must then store them
// with only index 8 changed.
TEST_F(MainFormTest, ValuesAWriterLeftInAHotJournalAreShownAndKept)
{
    std::vector<std::string> values = StoreFifteenValues();
    std::string tool = (HelperDir() / "profile_tool").string();
    ASSERT_NE(RunChild(ShellCommand({ tool, "diemidwrite", FProfile.string(), App })).ExitCode, 0);
    ASSERT_TRUE(fs::exists(FProfile.string() + "-journal")) << "the writer left no journal";
    Start();
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string> {});
    for (int k = 0; k < ProgramKindCount; ++k)
        EXPECT_EQ(Rows().Strings(k), ProgramKindNames[k].Str() + "\t" + values[k * 3]);
    EXPECT_EQ(Edits(), values[0] + "|" + values[1] + "|" + values[2]);
    SelectRow(2);
    // Row 2's parameters are flat index 8, so the expected vector gets an "x" at that index.
    MainForm->ParametersEdit->SetText(BoundedString(values[8] + "x"));
    ClickApply();
    EXPECT_TRUE(ModalCaptures().empty()) << "every check passed";
    values[8] += "x";
    EXPECT_EQ(StoredBytes(), values);
}

// The helper holds the profile's lock through start-up. The window reports one read error, shows
// empty values, and once the lock is released Apply stores only the typed value at flat index 4,
// DefaultMailWorkingDir.
TEST_F(MainFormTest, LockHeldAtStartUpIsSaidOnceAndApplyWritesOnlyWhatWasTyped)
{
    std::vector<std::string> values = StoreFifteenValues();
    TProfileLockHolder holder;
    ASSERT_EQ(holder.Hold(FProfile), "held");
    GoOnAfterTheErrorBox();
    Start();
    const std::vector<std::string> errors = ErrorBoxes();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
        "Critical Error: Error reading INI [WPURLDEFAULTSETTINGS] rc = 00000005\r\nThe values that could not be read are"
        " shown empty. Apply leaves them as they are stored unless you change them.");
    EXPECT_TRUE(MainForm->Showing());
    EXPECT_EQ(Edits(), "||");
    // D() exists as a directory, so the working directory passes its check; no path was read, so
    // there is nothing else to check.
    SelectRow(1);
    MainForm->WorkingDirectoryEdit->SetText(BoundedString(D()));
    ASSERT_TRUE(holder.Release());
    ClickApply();
    EXPECT_EQ(AskedQuestions(), std::vector<Question> {}) << "no path was read, so nothing was checked";
    EXPECT_FALSE(MainForm->Modified());
    values[4] = D();
    EXPECT_EQ(StoredBytes(), values) << "only the typed value was written";
    EXPECT_EQ(ErrorBoxes().size(), 1u);

    // Once the lock is gone, Restore reads everything.
    MainForm->RestoreButton->Click();
    TestProcessEvents();
    EXPECT_EQ(ErrorBoxes().size(), 1u);
    EXPECT_EQ(Edits(), values[0] + "|" + values[1] + "|" + values[2]);
}

// The stored values are too long, hold NULs, control characters or bytes that are not UTF-8.
// Visiting every row twice would write back any value the edits had altered, so the unchanged
// bytes show that only the typed parameters at flat index 11 were stored.
TEST_F(MainFormTest, ValuesTheEditsCannotHoldGoBackByteForByte)
{
    // Kinds 0 and 1 have no path, so Apply checks nothing of theirs; kind 2's long path
    // is checked as the working copy holds it (its first 255 bytes) and accepted.
    const std::vector<std::pair<int, std::string>> stored = {
        { 1, std::string(300, 'w') },
        { 2, "/usr/bin/cal\xE9/\xFF" },
        { 4, std::string("a\0b", 3) },
        { 5, "\x01\x02\t\x1B[31m\x7F\r\n" },
        { 6, "/opt/" + std::string(295, 'n') },
        { 8, "\xC3\x28 \xFE" },
    };
    std::vector<std::string> expected(15, "");
    for (const auto& [index, bytes] : stored) {
        // Flat index to key, as in Keys[i / 3][i % 3]; index 6 is DefaultNewsExe, the 300-byte
        // path that draws the single question.
        RawSet(Keys[index / 3][index % 3], bytes);
        expected[static_cast<std::size_t>(index)] = bytes;
    }
    Start();
    // Ends on row 3, so the typed parameters belong to FTP, flat index 11.
    for (int row : { 1, 2, 3, 4, 0, 1, 2, 3 })
        SelectRow(row);
    MainForm->ParametersEdit->SetText("typed");
    expected[11] = "typed";
    AnswerNextModal(PressModalResult(mrOK));
    ClickApply();
    ASSERT_EQ(ModalCaptures().size(), 1u);
    EXPECT_EQ(ModalCaptures()[0].Caption, "Newsgroups");
    std::vector<std::string> after = StoredBytes();
    for (std::size_t i = 0; i < 15; ++i)
        EXPECT_EQ(Hex(after[i]), Hex(expected[i])) << Keys[i / 3][i % 3];
}

// Apply's first write after the question, DefaultBrowserExe, fails and raises out of the Click.
// Nothing is stored and the window stays modified.
TEST_F(MainFormTest, ProfileMadeReadOnlyDuringApplyFailsAtTheFirstKey)
{
    SetUserProfileString(App, "DefaultMailExe", BoundedString(D() + "/gone"));
    Start();
    MainForm->ParametersEdit->SetText("typed");
    // While the question is up, the profile becomes read-only: a write version above 2
    // in the file's header makes every writer, root included, refuse to change it.
    TModalAnswer answer = PressModalResult(mrOK);
    fs::path profile = FProfile;
    // Runs while the question is open, so the header change happens between the checks and the
    // first write. It overwrites the byte at offset 18 of the profile file.
    answer.Inspect = [profile](TForm&) {
        std::fstream file(profile, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(18);
        file.put(3);
    };
    AnswerNextModal(answer);
    try {
        MainForm->ApplyButton->Click();
        // Reaching this line means the click returned normally, which the case must report.
        FAIL() << "the refused write raised nothing";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Error writing INI [WPURLDEFAULTSETTINGS/DefaultBrowserExe] rc = 00000008");
    }
    EXPECT_EQ(Stored("DefaultBrowserExe"), "<missing>");
    EXPECT_TRUE(MainForm->Modified());
}

// The dialog's filters, options, caption, button and starting directory are checked. The starting
// directory is the path's own directory, or the current directory for a bare or empty name. OK
// takes the chosen name as it stands; Escape leaves edit, row and modified state unchanged.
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
        { "a bare name opens the current directory", "MAIL.EXE", "$D/cwd", true, "$D/apps/mail.exe", "$D/apps/mail.exe" },
        { "an empty path opens the current directory", "", "$D/cwd", true, "$D/bin/onpath", "$D/bin/onpath" },
        { "no extension is appended to a name without one", "$D/apps/x", "$D/apps", true, "$D/cwd/localprog",
            "$D/cwd/localprog" },
        { "cancel changes nothing", "$D/apps/mail.exe", "$D/apps", false, "", "$D/apps/mail.exe" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        SetUserProfileString(App, "DefaultBrowserExe", BoundedString(Expand(c.Path, D())));
        Start();
        const TFileDialogSetup setup = MainForm->OpenDialog->Setup();
        ASSERT_EQ(setup.Filters.size(), 2u);
        EXPECT_EQ(setup.Filters[0], (std::pair<std::string, std::string>("Programs (*.exe)", "*.exe")));
        EXPECT_EQ(setup.Filters[1], (std::pair<std::string, std::string>("All files (*)", "*")));
        // ofExecutables makes the dialog list files by their execute permission as well as by
        // mask; see the FileTypes test below.
        EXPECT_TRUE(setup.Options & ofExecutables);
        AnswerNextModal(c.Choose ? ChooseFile(Expand(c.Chosen, D())) : PressEscape());
        MainForm->BrowsePathButton->Click();
        ASSERT_EQ(ModalCaptures().size(), 1u);
        const TModalCapture& shown = ModalCaptures()[0];
        EXPECT_EQ(shown.Caption, "Select program");
        EXPECT_NE(std::find(shown.Buttons.begin(), shown.Buttons.end(), "Select"), shown.Buttons.end());
        EXPECT_EQ(shown.FileTypes, (std::vector<std::string> { "Programs (*.exe)", "All files (*)" }));
        EXPECT_EQ(fs::path(shown.Directory).lexically_normal(), fs::path(Expand(c.Directory, D())).lexically_normal());
        EXPECT_EQ(MainForm->PathEdit->Text().Str(), Expand(c.Result, D()));
        EXPECT_EQ(MainForm->Modified(), c.Choose);
        EXPECT_EQ(Rows().Strings(0), "Web Browser\t" + Expand(c.Result, D()));
        ClearModalAnswers();
        Stop();
    }
}

// With ofExecutables a file is listed if it has the execute bit or matches "*.exe". "MAIL.EXE"
// matches without the bit despite its upper case, while "readme.txt" and "notes" match neither.
TEST(MainFormFileTypes, ProgramsListExecutablesAndExeFiles)
{
    struct Case {
        const char* Name;
        bool Executable;
        bool Listed;
    } cases[] = {
        { "mailreader", true, true },
        { "MAIL.EXE", false, true },
        { "readme.txt", false, false },
        { "notes", false, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialogMaskMatches(c.Name, c.Executable, "*.exe", ofExecutables), c.Listed) << c.Name;
}

// The working directory starts empty, so the dialog opens with an empty edit. OK takes whatever
// the edit holds when it closes; Cancel keeps the field empty and the window unmodified.
TEST_F(MainFormTest, SelectDirectoryTakesTheChosenDirectory)
{
    Start();
    for (bool ok : { false, true }) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ClearModalAnswers();
        TModalAnswer answer = PressModalResult(ok ? mrOK : mrCancel);
        std::string chosen = D() + "/apps/work";
        BoundedString started;
        // Captured by reference, so started can be read after the dialog has closed.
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

// The same file is found in three places: OSDIR's lang directory, a ULSPATH directory under the
// major code only (QX for QX_QY), and the program's directory. Keys match whatever their letter
// case, and a key absent from the file keeps its English default.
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
        // A missing mail program makes Apply ask, so the question's translated title, text and
        // button can be checked.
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
        // The tilde from the language text is kept in the captured button caption.
        EXPECT_EQ(ModalCaptures()[0].Buttons[0], "~Jawohl");
        ClearModalAnswers();
        Stop();
        // Each case removes its files, so the next case can only find its own.
        fs::remove_all(FDir.Path() / "os");
        fs::remove_all(FDir.Path() / "uls");
        for (const fs::path& file : FProgramDirFiles)
            fs::remove(file);
        FProgramDirFiles.clear();
    }
}

// Two passes, first without a file and then with one in the current directory, compare each
// message field with its default or its translation. The first five fields are also the kind
// names, shown in ProgramKindNames and at the start of each row.
TEST_F(MainFormTest, EveryMessageTextComesFromTheLanguageFileOrItsDefault)
{
    struct Text {
        const char* Key;
        // Pointer to the TMainForm member that holds the text, read through ->*.
        BoundedString TMainForm::*Field;
        const char* Default;
        const char* Translated;
    };
    const Text texts[] = {
        { "MainForm.ProgramWebBrowser", &TMainForm::LNGWEBBROWSER, "Web Browser", "Netzleser" },
        { "MAINFORM.PROGRAMEMAIL", &TMainForm::LNGEMAIL, "Email", "E-Post" },
        { "mainform.programnewsgroups", &TMainForm::LNGNEWSGROUPS, "Newsgroups", "Foren" },
        { "MainForm.ProgramFTP", &TMainForm::LNGFTP, "FTP", "Dateien" },
        { "MainForm.ProgramIRC", &TMainForm::LNGIRC, "IRC", "Plaudern" },
        { "MainForm.DiscardChanges", &TMainForm::LNGDISCARDCHANGES, "Discard changes?", "Verwerfen?" },
        { "MainForm.ExitAndDiscardChanges", &TMainForm::LNGEXITANDDISCARDCHANGES, "Exit and discard changes?",
            "Beenden und verwerfen?" },
        { "MainForm.FileDoesNotExist", &TMainForm::LNGFILEDOESNOTEXIST, "File does not exist: ", "Datei fehlt: " },
        { "MainForm.ProgramNotFoundInPath", &TMainForm::LNGPROGRAMNOTFOUNDINPATH, "Program not found in path: ",
            "Nicht im Pfad: " },
        { "MainForm.DirectoryDoesNotExist", &TMainForm::LNGDIRECTORYDOESNOTEXIST, "Directory does not exist: ",
            "Verzeichnis fehlt: " },
        { "MainForm.SaveAnyway", &TMainForm::LNGSAVEANYWAY, "Save anyway?", "Trotzdem sichern?" },
    };
    for (bool withFile : { false, true }) {
        SCOPED_TRACE(withFile ? "from the language file" : "the defaults");
        std::string file;
        for (const Text& text : texts)
            file += std::string(text.Key) + " \"" + text.Translated + "\"\n";
        if (withFile)
            WriteLanguage(FDir.Path() / "cwd" / "brelvan_QX_QY.lng", file);
        // An empty ULSPATH leaves the file in the current directory as the one the window finds.
        ScopedEnv ulsPath("ULSPATH", "");
        Start();
        for (std::size_t i = 0; i < std::size(texts); ++i) {
            const Text& text = texts[i];
            std::string expected = withFile ? text.Translated : text.Default;
            EXPECT_EQ((MainForm->*text.Field).Str(), expected) << text.Key;
            // The first five entries are the kind names in kind order, so index i is also row i.
            if (i < ProgramKindCount) {
                EXPECT_EQ(ProgramKindNames[i].Str(), expected) << "the kind's display name";
                EXPECT_EQ(Rows().Strings(static_cast<int>(i)).substr(0, expected.size() + 1), expected + "\t");
            }
        }
        Stop();
    }
}

// A language key can replace the version label's caption as well.
TEST_F(MainFormTest, VersionLabelTakesALanguageText)
{
    WriteLanguage(FDir.Path() / "cwd" / "brelvan_QX_QY.lng", "MainForm.VersionLabel.Caption \"Version 9\"\n");
    ScopedEnv ulsPath("ULSPATH", "");
    Start();
    EXPECT_EQ(MainForm->VersionLabel->Caption(), "Version 9");
}

// Width and height are clamped to the screen, and the spare room is halved with the remainder
// dropped. For 1024 x 768: (1024 - 400) / 2 = 312 and (768 - 342) / 2 = 213. For 801 x 601: 401 /
// 2 = 200 and 259 / 2 = 129.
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
    // Whatever screen the test runs on, the window must sit where FitAndCentre puts it for that
    // screen.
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
        // The screen file rewrites the same name for each case, so each run reads only its own
        // size.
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

// The window's control that holds the focus (the inner list for the list), or nullptr.
TControl* FocusedTControl()
{
    if (MainForm->ItemsListbox->ListBox()->Focused())
        return MainForm->ItemsListbox->ListBox();
    for (int i = 0; i < MainForm->ComponentCount(); ++i)
        if (auto* control = dynamic_cast<TControl*>(MainForm->Components(i)); control && control->Focused())
            return control;
    return nullptr;
}

std::string FocusedControl()
{
    TControl* control = FocusedTControl();
    if (!control)
        return "<none>";
    // The inner list is reported under the outer name "ItemsListbox", the name the tab-order list
    // uses.
    return control == MainForm->ItemsListbox->ListBox() ? "ItemsListbox" : control->Name().Str();
}

// A key as the user presses it: on whatever control has the focus.
void PressKey(std::uint16_t virtualKey, TShiftState shift = 0)
{
    TControl* focused = FocusedTControl();
    TControl& target = focused ? *focused : *MainForm;
    TestVirtualKey(target, virtualKey, shift);
    // The press may have moved the focus or closed the window; the release goes where
    // the focus is then.
    if (TControl* now = FocusedTControl())
        TestVirtualKey(*now, virtualKey, shift, true);
    TestProcessEvents();
}

// Ctrl+click, Ctrl+Space and Space on the list must all leave exactly one row selected. The second
// Ctrl+click case clicks row 2 twice, so a toggle would end with no row. Afterwards typing and
// Apply must still act on row 0.
TEST_F(MainFormTest, NoInputLeavesTheListWithoutASelectedRow)
{
    struct Case {
        const char* What;
        int Row;
        std::function<void(TListBox& list, int row)> Input;
    } cases[] = {
        { "Ctrl+click on the selected row", 0,
            [](TListBox& list, int row) {
                TRect r = list.ItemRect(row);
                int y = (r.Bottom + r.Top) / 2;
                TestMousePress(list, mbLeft, ssCtrl, 20, y);
                TestMouseRelease(list, mbLeft, ssCtrl, 20, y);
            } },
        { "Ctrl+Space on the selected row", 0, [](TListBox& list, int) { TestVirtualKey(list, VK_SPACE, ssCtrl); } },
        { "Ctrl+click on another selected row", 2,
            [](TListBox& list, int row) {
                TRect r = list.ItemRect(row);
                int y = (r.Bottom + r.Top) / 2;
                for (int click = 0; click < 2; ++click) {
                    TestMousePress(list, mbLeft, ssCtrl, 20, y);
                    TestMouseRelease(list, mbLeft, ssCtrl, 20, y);
                }
            } },
        { "Space alone", 0, [](TListBox& list, int) { TestVirtualKey(list, VK_SPACE, 0); } },
    };
    Start();
    TListBox& list = *MainForm->ItemsListbox->ListBox();
    for (const Case& c : cases) {
        // Each case first selects its row and focuses the list, so the input acts on a known
        // selected row.
        SelectRow(c.Row);
        list.SetFocus();
        TestProcessEvents();
        c.Input(list, c.Row);
        TestProcessEvents();
        EXPECT_EQ(SelectedRow(), c.Row) << c.What;
    }
    // Typing into the path edit and Apply then work on the row that stayed selected.
    MainForm->PathEdit->SetFocus();
    // The last case leaves row 0 selected, so the typed path lands in the browser row.
    TestTypeText(*MainForm->PathEdit, "onpath");
    EXPECT_EQ(Rows().Strings(0), "Web Browser\tonpath");
    TButton& apply = *MainForm->ApplyButton;
    TestMousePress(apply, mbLeft, 0, apply.Width() / 2, apply.Height() / 2);
    TestMouseRelease(apply, mbLeft, 0, apply.Width() / 2, apply.Height() / 2);
    TestProcessEvents();
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string> {});
    EXPECT_EQ(Stored("DefaultBrowserExe"), "onpath");
    EXPECT_FALSE(MainForm->Modified());
}

// Tab visits the controls in the stored order and wraps from CloseButton back to the list;
// Shift+BackTab visits the same controls in reverse.
TEST_F(MainFormTest, TabRunsThroughTheControlsInTheStoredOrder)
{
    const std::vector<std::string> forwards = { "ItemsListbox", "PathEdit", "BrowsePathButton",
        "WorkingDirectoryEdit", "SelectDirectoryButton", "ParametersEdit", "ApplyButton", "RestoreButton",
        "CloseButton", "ItemsListbox" };
    Start();
    std::vector<std::string> visited { FocusedControl() };
    // The first entry is the focus at start-up, so nine presses are needed to return to the list.
    for (std::size_t i = 1; i < forwards.size(); ++i) {
        PressKey(VK_TAB);
        visited.push_back(FocusedControl());
    }
    EXPECT_EQ(visited, forwards);

    std::vector<std::string> backwards(forwards.rbegin(), forwards.rend());
    visited = { FocusedControl() };
    for (std::size_t i = 1; i < backwards.size(); ++i) {
        PressKey(VK_BACKTAB, ssShift);
        visited.push_back(FocusedControl());
    }
    EXPECT_EQ(visited, backwards);
}

// The list has the focus at start-up, so Down moves to row 1 and fills the edits at once. Changing
// rows alone leaves the window unmodified.
TEST_F(MainFormTest, TheWindowOpensWithTheListFocusedSoArrowsMoveAtOnce)
{
    SetUserProfileString(App, "DefaultMailExe", "/usr/bin/mail");
    Start();
    EXPECT_EQ(FocusedControl(), "ItemsListbox");
    PressKey(VK_DOWN);
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(Edits(), "/usr/bin/mail||");
    EXPECT_FALSE(MainForm->Modified());
}

// A pixel of ink: its place in a rectangle and its colour.
struct TInk {
    // X and Y are relative to the rectangle's left and bottom edges, Y growing upward.
    int X, Y;
    std::uint32_t Colour;
};

// The ink of a rectangle of a picture: the pixels that differ from its commonest colour.
std::vector<TInk> Ink(const TDecodedImage& picture, int left, int bottom, int width, int height)
{
    std::map<std::uint32_t, int> counts;
    for (int y = bottom; y < bottom + height; ++y)
        for (int x = left; x < left + width; ++x)
            ++counts[picture.Pixel(x, y) & 0xFFFFFFu];
    std::uint32_t background = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
    })->first;
    std::vector<TInk> ink;
    for (int y = bottom; y < bottom + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (std::uint32_t colour = picture.Pixel(x, y) & 0xFFFFFFu; colour != background)
                ink.push_back({ x - left, y - bottom, colour });
    return ink;
}

// The label as it looks on a form of its own, nothing overlapping it: same box, font and
// colour, with its caption or another.
std::vector<TInk> InkOfLabelAlone(const TLabel& label, const BoundedString& caption)
{
    std::unique_ptr<TForm> form(Create<TForm>(nullptr));
    form->SetBorderStyle(bsNone);
    // Twenty extra pixels leave a 10-pixel margin on each side of the label's box at (10, 10).
    form->SetBounds(0, 0, label.Width() + 20, label.Height() + 20);
    form->SetFont(label.Font());
    TLabel* alone = Create<TLabel>(form.get());
    alone->SetParent(form.get());
    alone->SetColor(label.Color());
    alone->SetCaption(caption);
    alone->SetBounds(10, 10, label.Width(), label.Height());
    // Below the label's box, as in the window, but clear of it.
    TEdit* edit = Create<TEdit>(form.get());
    edit->SetParent(form.get());
    // The edit covers rows 0 to 5 and the label starts at row 10, so the edit stays clear of the
    // label's box.
    edit->SetBounds(10, 0, label.Width(), 5);
    alone->SetFocusControl(edit);
    TestProcessEvents();
    return Ink(RenderFormClient(*form), 10, 10, label.Width(), label.Height());
}

// Saves a picture of the window. For each field label it checks three things: that every ink pixel
// of the label drawn alone also appears in the window, that the labels are 22 high with their
// lower 3 rows under the edit, and that a row of ink at least as wide as the mnemonic letter less
// 2 lies under that letter and above the edit.
TEST_F(MainFormTest, FieldLabelsShowTheirWholeTextAndUnderlineTheMnemonic)
{
    Start();
    fs::create_directories(ArtifactDir());
    TDecodedImage window = RenderFormClient(*MainForm);
    ASSERT_TRUE(SaveImagePng(window, (ArtifactDir() / "main-window.png").string()));
    struct Case {
        TLabel* Label;
        TEdit* Below;
        const char* Plain;
        const char* Before;
        const char* Letter;
    } cases[] = {
        { MainForm->PathLabel, MainForm->PathEdit, "Program Path:", "", "P" },
        { MainForm->WorkingDirectoryLabel, MainForm->WorkingDirectoryEdit, "Working Directory:", "Working ", "D" },
        { MainForm->ParametersLabel, MainForm->ParametersEdit, "Parameters:", "Parame", "t" },
    };
    for (const Case& c : cases) {
        const TLabel& label = *c.Label;
        SCOPED_TRACE(label.Name().Str());
        // The definition's boxes: 22 high, their lower 3 rows under the edit below.
        EXPECT_EQ(label.Height(), 22);
        // Edit top minus label bottom; with Y growing upward this counts the label rows covered by
        // the edit.
        int hidden = c.Below->Bottom() + c.Below->Height() - label.Bottom();
        EXPECT_EQ(hidden, 3);

        std::vector<TInk> alone = InkOfLabelAlone(label, label.Caption());
        ASSERT_FALSE(alone.empty());
        int missing = 0;
        for (const TInk& ink : alone)
            missing += (window.Pixel(label.Left() + ink.X, label.Bottom() + ink.Y) & 0xFFFFFFu) != ink.Colour;
        EXPECT_EQ(missing, 0) << "every pixel of the text shows in the window";

        // The underline: a row of ink under the mnemonic letter, below the lowest row
        // that the letter itself inks without its mark (it has no descender).
        const TFont* font = label.Font();
        // The letter's columns run from the width of the text before it to that width plus the
        // letter's own width. For "Working Directory:" the D starts after "Working ".
        int letterLeft = font->TextWidth(c.Before);
        int letterRight = letterLeft + font->TextWidth(c.Letter);
        int baseline = label.Height();
        // The caption without a mnemonic marks the letter's lowest ink row, so rows below it in
        // the marked caption belong to the underline.
        for (const TInk& ink : InkOfLabelAlone(label, c.Plain))
            if (ink.X >= letterLeft && ink.X < letterRight)
                baseline = std::min(baseline, ink.Y);
        std::map<int, int> underRow;
        for (const TInk& ink : alone)
            if (ink.X >= letterLeft && ink.X < letterRight && ink.Y < baseline)
                ++underRow[ink.Y];
        ASSERT_FALSE(underRow.empty()) << "nothing under the mnemonic letter";
        auto widest = std::max_element(
            underRow.begin(), underRow.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        // Rows are compared by how many ink pixels fall within the letter's columns; the widest
        // row is taken as the underline.
        EXPECT_GE(widest->second, letterRight - letterLeft - 2) << "an underline as wide as the letter";
        EXPECT_GE(widest->first, hidden) << "above the edit";
    }
}

// VK_F1 + 3 is F4, so this presses Alt+F4.
TEST_F(MainFormTest, AltF4ClosesThroughTheCloseQuestion)
{
    Start();
    PressKey(VK_F1 + 3, ssAlt);
    EXPECT_FALSE(MainForm->Showing()) << "unchanged: closed without a question";
    EXPECT_TRUE(ModalCaptures().empty());
}

// Alt+F4 goes through the same discard question: Cancel keeps the window and the typed "x", and OK
// closes it, making two captures in all.
TEST_F(MainFormTest, AltF4AsksFirstWhenSomethingChanged)
{
    Start();
    MainForm->PathEdit->SetFocus();
    TestTypeText(*MainForm->PathEdit, "x");
    ASSERT_TRUE(MainForm->Modified());
    AnswerNextModal(PressModalResult(mrCancel));
    PressKey(VK_F1 + 3, ssAlt);
    ASSERT_EQ(AskedQuestions(), (std::vector<Question> { { "Discard changes?", { "Exit and discard changes?" } } }));
    EXPECT_TRUE(MainForm->Showing()) << "Cancel keeps the window";
    EXPECT_EQ(MainForm->PathEdit->Text(), "x");

    AnswerNextModal(PressModalResult(mrOK));
    PressKey(VK_F1 + 3, ssAlt);
    EXPECT_EQ(ModalCaptures().size(), 2u);
    EXPECT_FALSE(MainForm->Showing());
}

// The window is moved away from the screen's centre, so a question centred on the screen rather
// than on the window would miss the window's centre by more than the 1-pixel tolerance.
TEST_F(MainFormTest, TheCloseQuestionOpensOverTheWindowAndShowsItsFocus)
{
    Start();
    // Away from the screen's centre, so that a question centred on the screen shows.
    MainForm->SetBounds(10, 20, MainForm->Width(), MainForm->Height());
    TestProcessEvents();
    MainForm->ParametersEdit->SetText("changed");

    TDecodedImage focusedOk;
    TDecodedImage plainOk;
    int questionCentreX = 0;
    int questionCentreY = 0;
    TModalAnswer look = PressModalResult(mrCancel);
    // Runs while the question is shown. Events are processed first so that geometry and rendering
    // reflect the laid-out dialog.
    look.Inspect = [&](TForm& form) {
        ModalProcessEvents();
        questionCentreX = form.Left() + form.Width() / 2;
        questionCentreY = form.Bottom() + form.Height() / 2;
        auto& question = static_cast<TMessageForm&>(form);
        ASSERT_TRUE(question.OKBUTTON->Focused());
        focusedOk = RenderFormClient(form);
        SaveImagePng(focusedOk, (ArtifactDir() / "main-window-close-question.png").string());
        // The focus moved by the program, as the question placed it on OK.
        question.CANCELBUTTON->SetFocus();
        ModalProcessEvents();
        plainOk = RenderFormClient(form);
    };
    AnswerNextModal(look);
    EXPECT_FALSE(CloseWindow());
    ASSERT_EQ(ModalCaptures().size(), 1u);
    EXPECT_NEAR(questionCentreX, MainForm->Left() + MainForm->Width() / 2, 1);
    EXPECT_NEAR(questionCentreY, MainForm->Bottom() + MainForm->Height() / 2, 1);
    EXPECT_NE(focusedOk, plainOk) << "the button with the focus looks different";
}

// A row clicked with the mouse, as a user picks a kind.
void ClickRow(int row)
{
    TListBox& list = *MainForm->ItemsListbox->ListBox();
    TRect r = list.ItemRect(row);
    int y = (r.Bottom + r.Top) / 2;
    TestMousePress(list, mbLeft, 0, 20, y);
    TestMouseRelease(list, mbLeft, 0, 20, y);
    TestProcessEvents();
}

// Tab pressed until the named control has the focus.
void TabTo(const std::string& name)
{
    for (int i = 0; i < 10 && FocusedControl() != name; ++i)
        PressKey(VK_TAB);
    ASSERT_EQ(FocusedControl(), name);
}

// Typed on whatever control has the focus.
void TypeKeys(std::string_view text)
{
    TControl* focused = FocusedTControl();
    ASSERT_NE(focused, nullptr);
    TestTypeText(*focused, text);
    TestProcessEvents();
}

// A typo typed at the end of a path and taken back with BackSpace leaves the value as it
// was loaded, also when the user went to another row and came back in between: Apply
// checks what is stored, asks nothing and writes nothing new.
TEST_F(MainFormTest, ATypoTakenBackLeavesThePathAsItWasLoaded)
{
    const std::string notUtf8 = D() + "/apps/cal\xE9";
    const std::string notUtf8Irc = D() + "/apps/irc\xE9";
    const std::string withNul = D() + "/apps/mail.exe" + std::string(1, '\0');
    FDir.Write("apps/cal\xE9", "program");
    FDir.Write("apps/irc\xE9", "program");
    RawSet("DefaultBrowserExe", withNul);
    RawSet("DefaultMailExe", "/bin/true");
    RawSet("DefaultNewsExe", notUtf8);
    RawSet("DefaultIRCExe", notUtf8Irc);
    struct Case {
        const char* What;
        int Row;
        const char* Typo;
        bool AwayAndBack; // another row clicked between the typo and BackSpace
    } cases[] = {
        { "Email's /bin/true, x typed at its end", 1, "x", false },
        { "FTP's empty path, q typed", 3, "q", false },
        { "a Newsgroups path that is not UTF-8, x typed at its end", 2, "x", false },
        { "an IRC path that is not UTF-8, x typed, another row and back", 4, "x", true },
        { "a browser path stored with its terminating NUL, x typed, another row and back", 0, "x", true },
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ClickRow(c.Row);
        const BoundedString filled = MainForm->PathEdit->Text();
        TabTo("PathEdit");
        PressKey(VK_END);
        TypeKeys(c.Typo);
        EXPECT_EQ(MainForm->PathEdit->Text(), filled + c.Typo);
        if (c.AwayAndBack) {
            // The next row wraps, so row 4 moves to row 0 and back.
            ClickRow((c.Row + 1) % ProgramKindCount);
            ClickRow(c.Row);
            TabTo("PathEdit");
            PressKey(VK_END);
        }
        PressKey(VK_BACKSPACE);
        EXPECT_EQ(MainForm->PathEdit->Text(), filled);
        EXPECT_EQ(Rows().Strings(c.Row), ProgramKindNames[c.Row] + "\t" + filled);
    }
    // Questions are answered, so that what a wrong Apply writes shows below.
    for (int i = 0; i < 10; ++i)
        AnswerNextModal(PressModalResult(mrOK));
    ClickApply();
    EXPECT_EQ(AskedQuestions(), std::vector<Question> {});
    std::vector<std::string> expected(15, "");
    expected[0] = withNul;
    expected[3] = "/bin/true";
    expected[6] = notUtf8;
    expected[12] = notUtf8Irc;
    std::vector<std::string> after = StoredBytes();
    for (std::size_t i = 0; i < 15; ++i)
        EXPECT_EQ(Hex(after[i]), Hex(expected[i])) << Keys[i / 3][i % 3];
}

// Programs that write C strings into the profile store each value with its terminating
// NUL. The window reads the value without it, so the existing program passes Apply's
// check and a missing one is named on the question's second line; Apply leaves the
// stored bytes as they are.
TEST_F(MainFormTest, AValueStoredWithItsTerminatingNulIsReadWithoutIt)
{
    const std::string nul(1, '\0');
    std::vector<std::string> stored(15, "");
    stored[0] = D() + "/apps/mail.exe" + nul;
    stored[1] = D() + "/apps/work" + nul;
    stored[3] = "onpath" + nul;
    stored[8] = "-a" + nul + "-b" + nul + nul;
    stored[9] = D() + "/gone" + nul;
    for (std::size_t i = 0; i < 15; ++i)
        RawSet(Keys[i / 3][i % 3], stored[i]);
    Start();
    EXPECT_EQ(Rows().Strings(0), "Web Browser\t" + D() + "/apps/mail.exe");
    EXPECT_EQ(Rows().Strings(1), "Email\tonpath");
    EXPECT_EQ(Edits(), D() + "/apps/mail.exe|" + D() + "/apps/work|");
    ClickRow(2);
    EXPECT_EQ(Hex(MainForm->ParametersEdit->Text().Str()), Hex("-a" + nul + "-b" + nul)) << "one NUL is dropped";
    AnswerNextModal(PressModalResult(mrOK));
    ClickApply();
    EXPECT_EQ(AskedQuestions(), (std::vector<Question> { { "FTP", { FileMissing, D() + "/gone", SaveAnyway } } }));
    EXPECT_FALSE(MainForm->Modified());
    std::vector<std::string> after = StoredBytes();
    for (std::size_t i = 0; i < 15; ++i)
        EXPECT_EQ(Hex(after[i]), Hex(stored[i])) << Keys[i / 3][i % 3];
}

// Rows are split into columns at TAB, and a column that begins with byte 0B is taken
// for an image index. A stored path, a language text and a file picked in the file
// dialog may hold either; the rows show every control character as a blank, repaint
// without an error, and the values keep their bytes.
TEST_F(MainFormTest, ControlCharactersInARowShowAsBlanks)
{
    WriteLanguage(FDir.Path() / "cwd" / "brelvan_QX_QY.lng",
        "MainForm.ProgramEmail \"\x0B" "2Mail\"\nMainForm.ProgramFTP \"F\tT\xC2\x9BP\"\n");
    ScopedEnv ulsPath("ULSPATH", "");
    const std::string picked = D() + "/apps/a\t\x0B" "4";
    std::vector<std::string> stored(15, "");
    stored[0] = "\x0B" "1";
    stored[6] = "/opt/a\tb\x0B" "3\xC2\x85z\x7F";
    stored[12] = "/opt/\x1B[31m\xC2\x80\xC2\x9F\xC2\xA0";
    for (std::size_t i = 0; i < 15; ++i)
        RawSet(Keys[i / 3][i % 3], stored[i]);
    // The picked name exists on disk, so Apply's file check for it can pass.
    FDir.Write("apps/a\t\x0B" "4", "program");
    Start();
    ClickRow(3);
    AnswerNextModal(ChooseFile(picked));
    TButton& browse = *MainForm->BrowsePathButton;
    TestMousePress(browse, mbLeft, 0, browse.Width() / 2, browse.Height() / 2);
    TestMouseRelease(browse, mbLeft, 0, browse.Width() / 2, browse.Height() / 2);
    TestProcessEvents();
    EXPECT_EQ(MainForm->PathEdit->Text().Str(), picked) << "the edit shows the name as it is";
    // Expected row texts, with the language names first and the stored paths after the tab.
    const std::vector<std::string> rows = { "Web Browser\t 1", " 2Mail\t", "Newsgroups\t/opt/a b 3 z ",
        "F T P\t" + D() + "/apps/a  4", "IRC\t/opt/ [31m  \xC2\xA0" };
    for (int i = 0; i < ProgramKindCount; ++i)
        EXPECT_EQ(Hex(Rows().Strings(i)), Hex(rows[static_cast<std::size_t>(i)])) << "row " << i;
    // Painted now, and again once events have run.
    RenderFormClient(*MainForm);
    TestProcessEvents();
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string> {});

    for (int i = 0; i < 10; ++i)
        AnswerNextModal(PressModalResult(mrOK));
    ClickApply();
    RenderFormClient(*MainForm);
    TestProcessEvents();
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string> {});
    EXPECT_EQ(Hex(Rows().Strings(3)), Hex(rows[3])) << "the window shows what is stored";
    stored[9] = picked;
    std::vector<std::string> after = StoredBytes();
    for (std::size_t i = 0; i < 15; ++i)
        EXPECT_EQ(Hex(after[i]), Hex(stored[i])) << Keys[i / 3][i % 3];
}

// A field never holds more than it can give back (255 bytes, each byte that is not UTF-8
// shown as a replacement character of three): typing into a full field is refused, and
// what the user typed and sees is what Apply stores, cut at no character.
TEST_F(MainFormTest, TypingIntoALongFieldIsStoredOrRefused)
{
    // "/ab" and 84 replacement characters fill the 255 bytes exactly.
    const std::string notUtf8 = "/ab" + std::string(100, '\xE9');
    // The working copy holds 255 bytes, the last the first of a two-byte letter.
    const std::string cutLetter = std::string(254, 'a') + "\xC3\xA9tail";
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        const char* What;
        std::string Stored;
        std::uint16_t Key;
        const char* Typed;
        std::string Expected; // the stored bytes after Apply
    };
    const Case cases[] = {
        { "bytes that are not UTF-8 fill the field: x at the end is refused", notUtf8, VK_END, "x", notUtf8 },
        { "bytes that are not UTF-8 fill the field: y at the start is refused", notUtf8, VK_HOME, "y", notUtf8 },
        { "a value cut inside a letter: x at the end is stored", cutLetter, VK_END, "x", std::string(254, 'a') + "x" },
        { "a value cut inside a letter: y at the start is stored", cutLetter, VK_HOME, "y", "y" + std::string(254, 'a') },
        { "a byte that is not UTF-8 with room: x is stored as shown", "/cal\xE9", VK_END, "x", "/cal" + replacement + "x" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        RawSet("DefaultBrowserExe", c.Stored);
        Start();
        TabTo("PathEdit");
        PressKey(c.Key);
        TypeKeys(c.Typed);
        // A case expects a refusal exactly when its expected bytes equal what was stored.
        const bool changed = c.Expected != c.Stored;
        EXPECT_EQ(MainForm->Modified(), changed) << "a refused key changes nothing";
        if (changed) {
            EXPECT_EQ(Hex(MainForm->PathEdit->Text().Str()), Hex(c.Expected)) << "the field shows what is stored";
        }
        for (int i = 0; i < 10; ++i)
            AnswerNextModal(PressModalResult(mrOK));
        ClickApply();
        EXPECT_EQ(Hex(StoredBytes()[0]), Hex(c.Expected));
        ClearModalAnswers();
        Stop();
    }
}

// Pasted control characters, C1 ones included, are stored as the blanks the field shows,
// and so are the characters other than CR and LF that could end a line: NEL and the
// Unicode line and paragraph separators. Nothing after them is lost.
TEST_F(MainFormTest, PastedControlCharactersAreStoredAsBlanks)
{
    struct Case {
        const char* What;
        std::string Pasted;
        std::string Expected;
    };
    const Case cases[] = {
        { "C0 characters and DEL", "-a\t\x1B[1m\x7F", "-a  [1m " },
        { "C1 characters", "-a\xC2\x80\xC2\x9B" "1m\xC2\x9F", "-a  1m " },
        { "a no-break space is no control character", "-a\xC2\xA0" "b", "-a\xC2\xA0" "b" },
        { "NEL", "-a\xC2\x85" "b", "-a b" },
        { "the Unicode line and paragraph separators", "-a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "-a b c" },
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TabTo("ParametersEdit");
        PressKey(VK_HOME);
        PressKey(VK_END, ssShift);
        TestPasteText(*MainForm->ParametersEdit, c.Pasted);
        TestProcessEvents();
        ClickApply();
        EXPECT_EQ(AskedQuestions(), std::vector<Question> {});
        EXPECT_EQ(Hex(StoredBytes()[2]), Hex(c.Expected));
    }
}

// Another program stored a value with a NUL inside it ("/bin/ls" and two NULs, read as
// "/bin/ls" and one; an option behind a NUL). Apply's question shows each NUL as the
// blank the row shows and keeps all three lines, at the size of any three-line
// question; the stored bytes stay as they are.
TEST_F(MainFormTest, ANulInsideAValueShowsAsABlankInApplysQuestion)
{
    const std::string nul(1, '\0');
    std::vector<std::string> stored(15, "");
    stored[0] = "/bin/ls" + nul + nul;
    stored[3] = "/bin/ls" + nul + "-x";
    stored[6] = "ls" + nul + "-l";
    stored[9] = "onpath";
    stored[10] = D() + "/apps" + nul + "x";
    stored[12] = D() + "/gone";
    for (std::size_t i = 0; i < 15; ++i)
        RawSet(Keys[i / 3][i % 3], stored[i]);
    Start();
    EXPECT_EQ(Rows().Strings(0), "Web Browser\t/bin/ls ");
    // Five answers, one per expected question, from the browser to IRC.
    for (int i = 0; i < 5; ++i)
        AnswerNextModal(PressModalResult(mrOK));
    TabTo("ApplyButton");
    // Apply is triggered from the keyboard: Tab to the button, then Space.
    PressKey(VK_SPACE);
    EXPECT_EQ(AskedQuestions(), (std::vector<Question> {
                                    { "Web Browser", { FileMissing, "/bin/ls ", SaveAnyway } },
                                    { "Email", { FileMissing, "/bin/ls -x", SaveAnyway } },
                                    { "Newsgroups", { NotInPath, "ls -l", SaveAnyway } },
                                    { "FTP", { DirMissing, D() + "/apps x", SaveAnyway } },
                                    { "IRC", { FileMissing, D() + "/gone", SaveAnyway } },
                                }));
    ASSERT_EQ(ModalCaptures().size(), 5u);
    const TModalCapture& plain = ModalCaptures()[4];
    for (const TModalCapture& asked : ModalCaptures()) {
        EXPECT_EQ(asked.ClientWidth, plain.ClientWidth) << asked.Caption.Str();
        EXPECT_EQ(asked.ClientHeight, plain.ClientHeight) << asked.Caption.Str();
    }
    EXPECT_FALSE(MainForm->Modified());
    std::vector<std::string> after = StoredBytes();
    for (std::size_t i = 0; i < 15; ++i)
        EXPECT_EQ(Hex(after[i]), Hex(stored[i])) << Keys[i / 3][i % 3];
}

// The directory dialog opens on the folder the working-directory field holds, as it was
// loaded or as the user has just typed it over what the dialog chose before, and lists
// the folders in it.
TEST_F(MainFormTest, TheDirectoryDialogOpensOnTheFolderTheFieldHolds)
{
    fs::create_directories(FDir.Path() / "apps" / "tools");
    SetUserProfileString(App, "DefaultMailWorkingDir", BoundedString(D() + "/apps"));
    Start();
    ClickRow(1);
    std::string opened;
    std::vector<std::string> listed;
    // Each answer records where the dialog opened and what it listed, then appends text to the
    // dialog's edit before the result is pressed.
    auto answer = [&](TModalResult result, std::string_view typed) {
        TModalAnswer a = PressModalResult(result);
        a.Inspect = [&opened, &listed, typed](TForm& form) {
            auto& dialog = static_cast<TChangeDirDialog&>(form);
            opened = dialog.DirectoryEdit()->Text().Str();
            listed.clear();
            TStrings& rows = dialog.DirectoryList()->Items();
            for (int i = 0; i < rows.Count(); ++i)
                listed.push_back(rows.Strings(i));
            TestVirtualKey(*dialog.DirectoryEdit(), VK_END, 0);
            TestTypeText(*dialog.DirectoryEdit(), typed);
        };
        AnswerNextModal(a);
    };

    // As loaded; the user goes on into "tools" there.
    answer(mrOK, "/tools");
    TabTo("SelectDirectoryButton");
    PressKey(VK_SPACE);
    ASSERT_EQ(ModalCaptures().size(), 1u);
    EXPECT_EQ(opened, D() + "/apps");
    EXPECT_EQ(listed, (std::vector<std::string> { "..", "tools", "work" }));
    EXPECT_EQ(MainForm->WorkingDirectoryEdit->Text().Str(), D() + "/apps/tools");

    // Typed over what the dialog chose; the user cancels.
    TabTo("WorkingDirectoryEdit");
    PressKey(VK_HOME);
    PressKey(VK_END, ssShift);
    TypeKeys(D() + "/apps/work");
    answer(mrCancel, "/elsewhere");
    TabTo("SelectDirectoryButton");
    PressKey(VK_SPACE);
    ASSERT_EQ(ModalCaptures().size(), 2u);
    EXPECT_EQ(opened, D() + "/apps/work");
    EXPECT_EQ(listed, (std::vector<std::string> { ".." }));
    EXPECT_EQ(MainForm->WorkingDirectoryEdit->Text().Str(), D() + "/apps/work");
}

// The window's font is the system's dialog font, so the face and size that the override
// variables name reach every control: the labels, which size themselves to their text,
// are as wide as their text in that font.
TEST_F(MainFormTest, TheFontOverrideReachesTheWindow)
{
    struct Case {
        const char* Face;
        const char* Size;
        int PointSize;
    };
    const Case cases[] = { { "DejaVu Sans", "20", 20 }, { "DejaVu Serif", "7", 7 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Face) + " " + c.Size);
        ScopedEnv name("RVK_OVERRIDE_FONT_NAME", c.Face);
        ScopedEnv size("RVK_OVERRIDE_FONT_SIZE", c.Size);
        Start();
        const TFont* measure = SharedFont(c.Face, c.PointSize);
        for (const TControl* control : std::initializer_list<const TControl*> { MainForm, MainForm->PathEdit,
                 MainForm->ItemsListbox, MainForm->ApplyButton, MainForm->PathLabel }) {
            EXPECT_EQ(control->Font()->FaceName().Str(), c.Face) << control->Name().Str();
            EXPECT_EQ(control->Font()->PointSize(), c.PointSize) << control->Name().Str();
        }
        EXPECT_EQ(MainForm->PathLabel->Width(), measure->TextWidth("Program Path:"));
        EXPECT_EQ(MainForm->WorkingDirectoryLabel->Width(), measure->TextWidth("Working Directory:"));
        Stop();
    }
}

// The user changes one value; another program has stored a newer value since the window
// loaded, and values of other types than text. Apply writes the one value, leaves the
// others as they are stored now, creates the keys that are missing, and the window then
// shows what is stored.
TEST_F(MainFormTest, ApplyWritesWhatTheUserChangedAndLeavesTheRestAsStoredNow)
{
    // Made by another program, with a table that also takes NULL.
    ASSERT_EQ(ProfileSql(FProfile,
                  "PRAGMA application_id = 1112689750;"
                  " CREATE TABLE profile (application TEXT NOT NULL, key TEXT NOT NULL, value BLOB,"
                  " PRIMARY KEY (application, key)) WITHOUT ROWID;"
                  " INSERT INTO profile VALUES ('WPURLDEFAULTSETTINGS', 'DefaultBrowserExe', CAST('onpath' AS BLOB)),"
                  " ('WPURLDEFAULTSETTINGS', 'DefaultParameters', 0.30000000000000004),"
                  " ('WPURLDEFAULTSETTINGS', 'DefaultNewsParameters', 42),"
                  " ('WPURLDEFAULTSETTINGS', 'DefaultFTPParameters', 'text'),"
                  " ('WPURLDEFAULTSETTINGS', 'DefaultIRCParameters', NULL)"),
        "");
    Start();
    EXPECT_EQ(Rows().Strings(0), "Web Browser\tonpath");
    // Changed after the window loaded, so the window holds the older value until Apply.
    RawSet("DefaultBrowserExe", "/bin/sh");
    ClickRow(1);
    TabTo("ParametersEdit");
    TypeKeys("-n");
    ClickApply();
    EXPECT_EQ(AskedQuestions(), std::vector<Question> {});
    EXPECT_FALSE(MainForm->Modified());
    EXPECT_EQ(ProfileSql(FProfile, "SELECT key, typeof(value), quote(value) FROM profile ORDER BY key"),
        "DefaultBrowserExe|blob|X'2F62696E2F7368'\n"
        "DefaultFTPExe|blob|X''\n"
        "DefaultFTPParameters|text|'text'\n"
        "DefaultFTPWorkingDir|blob|X''\n"
        "DefaultIRCExe|blob|X''\n"
        "DefaultIRCParameters|null|NULL\n"
        "DefaultIRCWorkingDir|blob|X''\n"
        "DefaultMailExe|blob|X''\n"
        "DefaultMailParameters|blob|X'2D6E'\n"
        "DefaultMailWorkingDir|blob|X''\n"
        "DefaultNewsExe|blob|X''\n"
        "DefaultNewsParameters|integer|42\n"
        "DefaultNewsWorkingDir|blob|X''\n"
        "DefaultParameters|real|3.00000000000000044408e-01\n"
        "DefaultWorkingDir|blob|X''\n");
    EXPECT_EQ(Rows().Strings(0), "Web Browser\t/bin/sh") << "the window shows what is stored";
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(Edits(), "||-n");
    ClickRow(0);
    // The real value stored under DefaultParameters shows as "0.3" in the edit.
    EXPECT_EQ(Edits(), "/bin/sh||0.3");
}

// The profile cannot be read at start-up. The window says so once and shows empty
// values; once the profile can be read again, Apply writes what the user typed and
// leaves the other fourteen values as they are stored.
TEST_F(MainFormTest, AProfileThatCannotBeReadIsSaidOnceAndLeftAsStored)
{
    struct Case {
        const char* What;
        const char* Access; // the profile's path as USER_INI names it, below the row's folder
        std::function<void(const fs::path& dir, const fs::path& profile)> Make;
        std::function<void(const fs::path& dir, const fs::path& profile)> Repair;
        const char* Error;
    };
    const std::string journalSuffix = "-journal";
    // Makes the given path a link to the "real" directory, so the USER_INI path reaches the real
    // profile.
    auto linkToProfile = [](const fs::path& at) { fs::create_directory_symlink("real", at); };
    const Case cases[] = {
        { "a symlink loop for the profile's folder", "loop/p.db",
            [](const fs::path& dir, const fs::path&) { fs::create_symlink("loop", dir / "loop"); },
            [&](const fs::path& dir, const fs::path&) {
                fs::remove(dir / "loop");
                linkToProfile(dir / "loop");
            },
            "0000000E" },
        { "a regular file for the profile's folder", "plain/p.db",
            [](const fs::path& dir, const fs::path&) { std::ofstream(dir / "plain") << "x"; },
            [&](const fs::path& dir, const fs::path&) {
                fs::remove(dir / "plain");
                linkToProfile(dir / "plain");
            },
            "0000000E" },
        { "a hot journal of another user", "real/p.db",
            [&](const fs::path&, const fs::path& profile) {
                std::string tool = (HelperDir() / "profile_tool").string();
                ASSERT_NE(RunChild(ShellCommand({ tool, "diemidwrite", profile.string(), App })).ExitCode, 0);
                ASSERT_EQ(::chown((profile.string() + journalSuffix).c_str(), 65534, 65534), 0);
            },
            [&](const fs::path&, const fs::path& profile) {
                ASSERT_EQ(::chown((profile.string() + journalSuffix).c_str(), 0, 0), 0);
            },
            "00000308" },
        { "a FIFO at the journal's path", "real/p.db",
            [&](const fs::path&, const fs::path& profile) {
                ASSERT_EQ(::mkfifo((profile.string() + journalSuffix).c_str(), 0600), 0);
            },
            [&](const fs::path&, const fs::path& profile) { fs::remove(profile.string() + journalSuffix); },
            "0000000E" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TempDir dir;
        // RawSet writes to FProfile, so it must name this case's real profile before the values
        // are stored.
        FProfile = dir.Path() / "real" / "p.db";
        std::vector<std::string> values;
        {
            // Scoped, so this USER_INI applies only while the values are stored.
            ScopedEnv userIni("USER_INI", FProfile.c_str());
            values = StoreFifteenValues();
        }
        ScopedEnv userIni("USER_INI", (dir.Path() / c.Access).c_str());
        c.Make(dir.Path(), FProfile);
        GoOnAfterTheErrorBox();
        // Watches the journal's path for 20 seconds; Finish must return false after start-up.
        TFifoDeadline deadline(FProfile.string() + journalSuffix, std::chrono::seconds(20));
        Start();
        EXPECT_FALSE(deadline.Finish()) << "start-up waited on the journal's path";
        EXPECT_EQ(ErrorBoxes(), std::vector<std::string> { std::string("Critical Error: Error reading INI [WPURLDEFAULTSETTINGS] rc = ")
                              + c.Error
                              + "\r\nThe values that could not be read are shown empty. Apply leaves them as they are"
                                " stored unless you change them." });
        EXPECT_EQ(Edits(), "||");
        EXPECT_EQ(Rows().Strings(1), "Email\t");

        c.Repair(dir.Path(), FProfile);
        ClickRow(1);
        TabTo("ParametersEdit");
        TypeKeys("-n");
        ClickApply();
        EXPECT_EQ(AskedQuestions(), std::vector<Question> {}) << "no path was read, so none was checked";
        // Flat index 5 is DefaultMailParameters, the value typed on row 1.
        values[5] = "-n";
        // Reads the stored bytes through the real path, independent of the case's USER_INI.
        ScopedEnv readable("USER_INI", FProfile.c_str());
        EXPECT_EQ(StoredBytes(), values);
        EXPECT_EQ(ErrorBoxes().size(), 1u);
        EXPECT_EQ(Edits(), values[3] + "|" + values[4] + "|-n") << "the window shows what is stored";
        EXPECT_EQ(Rows().Strings(0), "Web Browser\t" + values[0]);
        ClearModalAnswers();
        Stop();
    }
}

// Runs the units' start-up as the program does and answers the name of every class it
// registers, in order, with what Note adds to them before each class and once at the end.
std::vector<std::string> WatchStartUp(const std::function<void(std::vector<std::string>& names)>& note)
{
    std::vector<std::string> seen;
    SetClassRegistrationObserver([&](const BoundedString& name) {
        note(seen);
        seen.push_back(name.Str());
    });
    InitializeUnits();
    note(seen);
    SetClassRegistrationObserver(nullptr);
    RunExitProcedures();
    return seen;
}

// The initialisations as they run, seen from inside: every class a unit registers and
// every exit procedure it chains, in the order they happen.
TEST(MainProgramOrder, UnitsStartInTheModuleOrder)
{
    // Whenever the chain pointer differs from the last one seen, a unit has chained an exit
    // procedure, and a marker goes in before the next class.
    TExitProcedure chain = ExitProcedureChain;
    const std::vector<std::string> seen = WatchStartUp([&chain](std::vector<std::string>& names) {
        if (ExitProcedureChain != chain) {
            names.push_back("exit procedure");
            chain = ExitProcedureChain;
        }
    });

    // Header, list, cool bar, then the localisation and the font-and-pointer units (their exit
    // procedures), memo, icon, message form, dialog functions (an exit procedure), and
    // the main window's classes last.
    const std::vector<std::string> expected = { "TCustomHeaderControl", "TMultiColumnListBox", "TCoolBar2", "exit procedure",
        "TCustomMemo", "TSystemIcon", "TButton", "TImage", "TMessageForm", "TCustomMemo", "TListBox",
        "exit procedure", "TMainForm", "TEdit", "TButton", "TMultiColumnListBox", "TLabel", "TSystemOpenDialog",
        "TChangeDirDialog" };
    EXPECT_EQ(seen, expected);
}

// The program's start-up registers each sections editor right after its control class:
// seen from inside, between that class and the next one registered.
TEST(MainProgramOrder, EachSectionsEditorIsRegisteredRightAfterItsControlClass)
{
    // Instances whose registered editors are looked up while start-up runs.
    std::unique_ptr<TCustomHeaderSections> headerSections(Create<TCustomHeaderSections>(nullptr));
    std::unique_ptr<TCoolSections2> coolSections(Create<TCoolSections2>(nullptr));
    // Stand-ins, so that an editor an earlier test registered cannot pass for the start-up's.
    RegisterPropertyEditor<TCustomHeaderSections, TClassPropertyEditor>();
    RegisterPropertyEditor<TCoolSections2, TClassPropertyEditor>();
    std::vector<std::string> editors;
    const std::vector<std::string> seen = WatchStartUp([&](std::vector<std::string>& names) {
        for (const TObject* sections : std::initializer_list<const TObject*> { headerSections.get(), coolSections.get() }) {
            const TComponentClass* editor = FindPropertyEditor(sections);
            std::string name = editor ? editor->Name.Str() : "";
            if (name != "TClassPropertyEditor" && std::find(editors.begin(), editors.end(), name) == editors.end()) {
                editors.push_back(name);
                names.push_back(name);
            }
        }
    });

    // Only the first six names are compared: the two editors must sit right after their own
    // control classes.
    ASSERT_GE(seen.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 6),
        (std::vector<std::string> { "TCustomHeaderControl", "TCustomHeaderSectionsPropertyEditor", "TMultiColumnListBox",
            "TCoolBar2", "TCoolSectionsPropertyEditor", "TCustomMemo" }));
}

} // namespace
