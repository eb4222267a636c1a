/*
 * Tests the program's outer run block, its last-resort error text and how the toolkit's
 * translations are chosen. In the first test, each case runs a block through RunMainBlock while a
 * queued modal answer presses OK on any box that appears. The dialog inspector, the block and an
 * exit procedure spliced into the exit chain all append to one shared log. The expected log then
 * fixes the order: the block first, then any error box, then the exit procedure. Translations are
 * checked in child processes, because the locale is read from the environment a process starts
 * with.
 */
#include "platform/widgets/RunTime.h"

#include "platform/core/ExitChain.h"
#include "platform/core/SysUtils.h"
#include "platform/testing/ModalTestHooks.h"
#include "platform/widgets/Toolkit.h"

#include "ChildProcess.h"
#include "TestSupport.h"

#include <QLibraryInfo>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Shared by the block, the dialog inspector and the exit procedure, so one vector records their
// order; each case clears it first.
std::vector<std::string> Events;
TExitProcedure SavedExit = nullptr;

// Puts back the procedure that headed the chain when the block installed this one, so this one
// unlinks itself before logging.
void RecordingExitProcedure()
{
    ExitProcedureChain = SavedExit;
    Events.push_back("exit procedure");
}

struct LastResortCase {
    const char* What;
    void (*Raise)();
    int ExitCode;
    std::vector<std::string> Events;
};

TEST(RunTime, LastResortReportsAndEndsTheProgram)
{
    const LastResortCase cases[] = {
        { "a block that ends normally", [] {}, 0, { "block", "exit procedure" } },
        { "an exception escaping start-up", [] { throw Exception("no window"); }, 1,
            { "block", "box Exception occured: Exception occured: no window\nProgram is terminated.", "exit procedure" } },
        { "something thrown that is no exception class", [] { throw 42; }, 1,
            { "block", "box Exception occured: Exception occured: Unknown exception\nProgram is terminated.",
                "exit procedure" } },
    };
    for (const LastResortCase& c : cases) {
        SCOPED_TRACE(c.What);
        Events.clear();
        // The user reads the box and presses its OK; a block that ends normally shows none.
        TModalAnswer answer = PressModalResult(mrOK);
        answer.InspectDialog = [](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            Events.push_back("box " + dialog.windowTitle().toStdString() + ": " + (box ? box->text().toStdString() : std::string()));
        };
        AnswerNextModal(answer);
        int argc = 1;
        char name[] = "brelvanite";
        char* argv[] = { name, nullptr };
        int code = RunMainBlock(argc, argv, [&c] {
            Events.push_back("block");
            // Installed inside the block, so it is part of the run under test; the expected logs
            // show it running after any box.
            SavedExit = ExitProcedureChain;
            ExitProcedureChain = &RecordingExitProcedure;
            c.Raise();
        });
        // A block that ends normally shows no box, so its queued answer is still pending (1); a
        // failing block uses it up (0).
        EXPECT_EQ(PendingModalAnswers(), c.ExitCode == 0 ? 1 : 0);
        // Drops a leftover answer so it cannot press OK on a box in the next case.
        ClearModalAnswers();
        EXPECT_EQ(code, c.ExitCode);
        EXPECT_EQ(Events, c.Events);
        EXPECT_TRUE(ToolkitReady()) << "the toolkit the test brought up stays up";
    }
}

// The toolkit's standard dialogs speak the user's language where the system has the
// toolkit's translations for it.
TEST(RunTime, LoadsTheToolkitsTranslationsForTheUsersLocale)
{
    std::string translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
    SKIP_UNLESS_AVAILABLE(std::filesystem::exists(translations + "/qtbase_de.qm"),
        "the toolkit's German translations are not installed in " << translations);
    struct TLocaleRow {
        const char* What;
        const char* Lang;
        const char* Expected;
    };
    // A locale the toolkit has no translations for falls back to the untranslated English text.
    const TLocaleRow rows[] = {
        { "German", "de_DE.UTF-8", "Suchen in:\n" },
        { "a locale without translations", "QX_QY", "Look in:\n" },
    };
    for (const TLocaleRow& row : rows) {
        // Unsetting LC_ALL and LC_MESSAGES lets LANG alone choose the language, and the offscreen
        // platform lets the helper run without a display.
        TChildResult result = RunChild("env -u LC_ALL -u LC_MESSAGES LANG=" + std::string(row.Lang)
            + " QT_QPA_PLATFORM=offscreen " + ShellQuote((HelperDir() / "toolkit_texts").string()));
        EXPECT_EQ(result.Output, row.Expected) << row.What;
        EXPECT_EQ(result.ExitCode, 0) << row.What;
    }
}

TEST(RunTime, LastResortTextHasItsFixedStartAndEnd)
{
    std::string text = LastResortText("boom");
    EXPECT_TRUE(text.starts_with("Exception occured: "));
    EXPECT_TRUE(text.ends_with("Program is terminated."));
    EXPECT_NE(text.find("boom"), std::string::npos);
}

} // namespace
