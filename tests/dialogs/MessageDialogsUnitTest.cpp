/*
 * Tests the message-dialog functions and the language captions they show, through the modal test
 * hooks rather than a person. A test queues answers with AnswerNextModal, each optionally with an
 * Inspect step that runs on the open form, then calls ConfirmOKCancel or ShowMessageForm and reads
 * back what ModalCaptures recorded: caption, text lines, button captions and list rows. Every
 * fixture first runs the units' start-up once for the whole program, and TearDown clears leftover
 * answers and calls both language callbacks so later tests see the default captions. Language
 * tests write a temporary language file and apply it before showing a dialog.
 */
#include "dialogs/MessageDialogsUnit.h"
#include "dialogs/RVKMessageForm.h"
#include "language/RVKLanguageUnit.h"
#include "platform/core/Components.h"
#include "platform/core/ExitChain.h"
#include "platform/graphics/ResourceBlocks.h"
#include "platform/testing/ModalTestHooks.h"
#include "resources/ProgramIconResource.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts calls to the exit procedure that stands in the chain before the dialog units start, so
// the chain test can prove the dialog unit's own procedure does not call it.
int EarlierExitCalls = 0;
void EarlierExitProcedure() { ++EarlierExitCalls; }

// The two units' start-up, once per test program, after the language unit's.
void InitialiseUnits()
{
    // gtest builds a new fixture for each test, so without this flag the units would start once
    // per test; the chain and callback-count checks expect the state after exactly one start-up.
    static bool done = false;
    if (done)
        return;
    done = true;
    RVKLanguageUnitInitialization();
    // Installed before the message units start, so whatever they chain in front of it can be
    // checked to restore exactly this procedure.
    ExitProcedureChain = EarlierExitProcedure;
    RVKMessageFormInitialization();
    MessageDialogsUnitInitialization();
}

struct TDialogFixture : ::testing::Test {
    void SetUp() override { InitialiseUnits(); }
    void TearDown() override
    {
        // Clears queued answers and captures, so each test's ModalCaptures starts empty.
        ClearModalAnswers();
        // Calls the language callbacks with no file; later tests expect the default captions, not
        // those a language row loaded.
        MessageFormLanguageProc(nullptr, true);
        TextInputFormLanguageProc(nullptr, true);
    }
};

using MessageDialogsTest = TDialogFixture;

TEST_F(MessageDialogsTest, DefaultsBeforeAnyLanguageIsLoaded)
{
    // The defaults are only checked while no language file has been applied.
    ASSERT_EQ(CurrentLanguageFile(), nullptr);
    EXPECT_EQ(OKButtonCaption, "~OK");
    EXPECT_EQ(CancelButtonCaption, "~Cancel");
    EXPECT_EQ(HelpButtonCaption, "~Help");
    EXPECT_EQ(YesButtonCaption, "~Yes");
    EXPECT_EQ(NoButtonCaption, "~No");
    EXPECT_EQ(TextInputOKButtonCaption, "~OK");
    EXPECT_EQ(TextInputCancelButtonCaption, "~Cancel");
}

TEST_F(MessageDialogsTest, TheUnitsStartInTheirOrder)
{
    const TList* callbacks = LanguageCallbacks();
    ASSERT_NE(callbacks, nullptr);
    // Exactly two callbacks, in start-up order: message form first, text-input form second.
    ASSERT_EQ(callbacks->Count(), 2);
    EXPECT_EQ(static_cast<TLanguageCallback*>(callbacks->Items(0))->FCALLBACKPROC, &MessageFormLanguageProc);
    EXPECT_EQ(static_cast<TLanguageCallback*>(callbacks->Items(1))->FCALLBACKPROC, &TextInputFormLanguageProc);
    for (const char* name : { "TButton", "TImage", "TMessageForm", "TCustomMemo", "TListBox" })
        EXPECT_NE(GetClass(name), nullptr) << name;
    for (const char* name : { "ERRORBITMAP", "questionbitmap", "InfoBitmap" })
        EXPECT_EQ(FindBitmapResource(name).size(), 586u) << name;

    // The dialog functions' exit procedure is the last installed, so it runs first; it
    // puts back the one installed before it and does nothing else.
    TExitProcedure head = ExitProcedureChain;
    ASSERT_NE(head, nullptr);
    ASSERT_NE(head, &EarlierExitProcedure);
    head();
    EXPECT_EQ(ExitProcedureChain, &EarlierExitProcedure);
    EXPECT_EQ(EarlierExitCalls, 0);
    // Puts the chain back as start-up left it, so the procedures still run at program exit.
    ExitProcedureChain = head;
}

// One scripted answer and whether ConfirmOKCancel must return true for it.
struct TConfirmRow {
    const char* What;
    TModalAnswer Answer;
    bool Expected;
};

// Gives gtest the row's label instead of a byte dump in failure messages.
void PrintTo(const TConfirmRow& row, std::ostream* out) { *out << row.What; }

class ConfirmTest : public TDialogFixture, public ::testing::WithParamInterface<TConfirmRow> { };

TEST_P(ConfirmTest, TrueOnlyForOK)
{
    const TConfirmRow& row = GetParam();
    AnswerNextModal(row.Answer);
    // One dialog per call, with OK and Cancel and no list, whatever the answer.
    EXPECT_EQ(ConfirmOKCancel("Discard changes?", "Exit and discard changes?"), row.Expected);
    ASSERT_EQ(ModalCaptures().size(), 1u);
    const TModalCapture& shown = ModalCaptures()[0];
    EXPECT_TRUE(shown.Answered);
    EXPECT_EQ(shown.Caption, "Discard changes?");
    EXPECT_EQ(shown.Texts, (std::vector<std::string> { "Exit and discard changes?" }));
    EXPECT_EQ(shown.Buttons, (std::vector<std::string> { "~OK", "~Cancel" }));
    EXPECT_FALSE(shown.ListShown);
}

// Esc answers false because Cancel is the Esc button when it is shown; Enter presses the OK
// button, which has the focus.
INSTANTIATE_TEST_SUITE_P(Answers, ConfirmTest,
    ::testing::Values(TConfirmRow { "OK", PressModalResult(mrOK), true },
        TConfirmRow { "Cancel", PressModalResult(mrCancel), false },
        TConfirmRow { "Esc presses Cancel", PressEscape(), false },
        TConfirmRow { "Enter on the focused OK", PressEnter(), true }),
    [](const auto& info) { return TestNameOf(info.param.What); });

// Expected is the raw value ShowMessageForm returns for the answer; Buttons are the captions the
// dialog shows, in order.
struct TShowRow {
    const char* What;
    bool ShowCancel;
    bool YesNo;
    TModalAnswer Answer;
    std::uint32_t Expected;
    std::vector<std::string> Buttons;
};

void PrintTo(const TShowRow& row, std::ostream* out) { *out << row.What; }

class ShowMessageFormTest : public TDialogFixture, public ::testing::WithParamInterface<TShowRow> { };

TEST_P(ShowMessageFormTest, AnswersTheModalResult)
{
    const TShowRow& row = GetParam();
    AnswerNextModal(row.Answer);
    EXPECT_EQ(ShowMessageForm("Title", "Text", nullptr, row.ShowCancel, 2, false, row.YesNo, nullptr), row.Expected);
    ASSERT_EQ(ModalCaptures().size(), 1u);
    EXPECT_EQ(ModalCaptures()[0].Buttons, row.Buttons);
}

// With Cancel hidden, Esc answers the only button's result (0x8035 for Yes, 0x8032 for OK); with
// Cancel shown, Esc gives No, 0x8036.
INSTANTIATE_TEST_SUITE_P(Answers, ShowMessageFormTest,
    ::testing::Values(TShowRow { "Yes", true, true, PressModalResult(mrYes), 0x8035, { "~Yes", "~No" } },
        TShowRow { "No", true, true, PressModalResult(mrNo), 0x8036, { "~Yes", "~No" } },
        TShowRow { "Esc with Yes alone answers Yes", false, true, PressEscape(), 0x8035, { "~Yes" } },
        TShowRow { "Esc with OK alone answers OK", false, false, PressEscape(), 0x8032, { "~OK" } },
        TShowRow { "Esc presses No", true, true, PressEscape(), 0x8036, { "~Yes", "~No" } }),
    [](const auto& info) { return TestNameOf(info.param.What); });

// Three dialogs: an empty list still shows an empty list box, nullptr shows none, and two rows are
// shown with the object values they carry.
TEST_F(MessageDialogsTest, AGivenListIsCopiedWithItsObjectsAndNilShowsNone)
{
    TStringList empty;
    AnswerNextModal(PressEscape());
    ShowMessageForm("Title", "Text", &empty, true, 0, false, false, nullptr);
    AnswerNextModal(PressEscape());
    ShowMessageForm("Title", "Text", nullptr, true, 0, false, false, nullptr);
    TStringList rows;
    // The objects are integers cast to pointers; they are only read back as numbers.
    rows.AddObject("first", reinterpret_cast<TObject*>(std::uintptr_t { 11 }));
    rows.AddObject("second", reinterpret_cast<TObject*>(std::uintptr_t { 22 }));
    std::vector<std::uintptr_t> objects;
    TModalAnswer inspect = PressEscape();
    // Runs while the dialog is open, before Esc closes it, so the list box still holds the copied
    // rows.
    inspect.Inspect = [&](TForm& form) {
        TListBox* list = static_cast<TMessageForm&>(form).LISTBOX;
        for (int i = 0; i < list->Items().Count(); ++i)
            objects.push_back(reinterpret_cast<std::uintptr_t>(list->Items().Objects(i)));
    };
    AnswerNextModal(inspect);
    ShowMessageForm("Title", "Text", &rows, true, 0, false, false, nullptr);

    ASSERT_EQ(ModalCaptures().size(), 3u);
    EXPECT_TRUE(ModalCaptures()[0].ListShown);
    EXPECT_TRUE(ModalCaptures()[0].ListItems.empty());
    EXPECT_FALSE(ModalCaptures()[1].ListShown);
    EXPECT_EQ(ModalCaptures()[2].ListItems, (std::vector<std::string> { "first", "second" }));
    EXPECT_EQ(objects, (std::vector<std::uintptr_t> { 11, 22 }));
    // The caller's list still holds its two rows after the dialog is gone.
    EXPECT_EQ(rows.Count(), 2) << "the caller keeps its list";
}

TEST_F(MessageDialogsTest, EscInTheMessageTextStillAnswersCancel)
{
    TModalAnswer answer = PressModalResult(mrOK);
    answer.Inspect = [](TForm& form) {
        TCustomMemo* memo = static_cast<TMessageForm&>(form).MESSAGEMEMO;
        memo->SetFocus();
        // Esc is sent from the focused read-only memo; the false result shows it closed the dialog
        // as Cancel before the scripted OK press.
        TestVirtualKey(*memo, VK_ESC, 0);
    };
    AnswerNextModal(answer);
    EXPECT_FALSE(ConfirmOKCancel("Email", "File does not exist: "));
}

// Every data value the help callback received, in call order.
std::vector<std::uint32_t> HelpCalls;
void RecordHelp(std::uint32_t data) { HelpCalls.push_back(data); }

TEST_F(MessageDialogsTest, HelpCallsBackWithTheSelectedRowsValue)
{
    HelpCalls.clear();
    TStringList rows;
    rows.AddObject("a", reinterpret_cast<TObject*>(std::uintptr_t { 5 }));
    rows.AddObject("b", reinterpret_cast<TObject*>(std::uintptr_t { 6 }));
    TModalAnswer help = PressButtonCaption("Help");
    help.Inspect = [](TForm& form) { static_cast<TMessageForm&>(form).LISTBOX->SetItemIndex(1); };
    // Help keeps the dialog open, so one ShowMessageForm uses both answers: Help with row 1
    // selected calls back with 6, then OK closes it.
    AnswerNextModal(help);
    AnswerNextModal(PressModalResult(mrOK));
    EXPECT_EQ(ShowMessageForm("Title", "Text", &rows, false, 3, true, false, RecordHelp), mrOK);
    EXPECT_EQ(HelpCalls, (std::vector<std::uint32_t> { 6 }));
}

// Contents is written as the language file; Captions lists the five message-form captions,
// TextInput the two text-input ones.
struct TLanguageRow {
    const char* What;
    std::string Contents;
    std::vector<std::string> Captions; // OK, Cancel, Help, Yes, No
    std::vector<std::string> TextInput;
};

void PrintTo(const TLanguageRow& row, std::ostream* out) { *out << row.What; }

class LanguageTest : public TDialogFixture, public ::testing::WithParamInterface<TLanguageRow> { };

TEST_P(LanguageTest, CaptionsComeFromTheLanguageFileUnderTheirPrefix)
{
    const TLanguageRow& row = GetParam();
    TempDir dir;
    std::filesystem::path path = dir.Write("brelvan_XX.lng", row.Contents);
    ApplyLanguageFile(new TLanguageFile(BoundedString(path.string())));
    std::vector<std::string> captions = { OKButtonCaption.Str(), CancelButtonCaption.Str(), HelpButtonCaption.Str(),
        YesButtonCaption.Str(), NoButtonCaption.Str() };
    EXPECT_EQ(captions, row.Captions);
    EXPECT_EQ((std::vector<std::string> { TextInputOKButtonCaption.Str(), TextInputCancelButtonCaption.Str() }),
        row.TextInput);

    // Every later dialog shows them.
    AnswerNextModal(PressEscape());
    // A dialog shown after the file is applied uses the loaded OK and Cancel captions.
    ConfirmOKCancel("Email", "File does not exist: ");
    ASSERT_EQ(ModalCaptures().size(), 1u);
    EXPECT_EQ(ModalCaptures()[0].Buttons, (std::vector<std::string> { row.Captions[0], row.Captions[1] }));
}

// Keys match in any case; only the TextInputForm prefix sets text-input captions and a key without
// a prefix sets nothing; a quoted empty text gives an empty caption; a file that is no language
// file leaves every default.
INSTANTIATE_TEST_SUITE_P(Files, LanguageTest,
    ::testing::Values(TLanguageRow { "Cancel only; OK keeps its default",
                          "MessageForm.CancelButtonCaption \"~Abbrechen\"\n",
                          { "~OK", "~Abbrechen", "~Help", "~Yes", "~No" }, { "~OK", "~Cancel" } },
        TLanguageRow { "keys in any case",
            "messageform.okbuttoncaption ~Jawohl\nMESSAGEFORM.YESBUTTONCAPTION ~Ja\nMessageform.NoButtonCaption ~Nein\n",
            { "~Jawohl", "~Cancel", "~Help", "~Ja", "~Nein" }, { "~OK", "~Cancel" } },
        TLanguageRow { "the text-input prefix is its own",
            "TextInputForm.OKButtonCaption ~Gut\nOKButtonCaption ~Bare\nMessageForm.HelpButtonCaption ~Hilfe\n",
            { "~OK", "~Cancel", "~Hilfe", "~Yes", "~No" }, { "~Gut", "~Cancel" } },
        TLanguageRow { "a key with an empty text gives an empty caption", "MessageForm.OKButtonCaption \"\"\n",
            { "", "~Cancel", "~Help", "~Yes", "~No" }, { "~OK", "~Cancel" } },
        TLanguageRow { "bad input: not a language file", std::string("\x01\x02\xFF garbage\n", 13),
            { "~OK", "~Cancel", "~Help", "~Yes", "~No" }, { "~OK", "~Cancel" } }),
    [](const auto& info) { return TestNameOf(info.param.What); });

// Renders the real question dialog, saves it as a PNG artifact and checks that the system question
// icon appears at the image control's place.
TEST_F(MessageDialogsTest, TheFileDoesNotExistQuestionAsAPersonSeesIt)
{
    ASSERT_EQ(RegisterProgramIcon(), TImageError::None);
    std::uint32_t savedIcon = FrameIconId;
    // Frame icon is switched to the program icon for this dialog only; it is put back before any
    // ASSERT below could end the test early.
    FrameIconId = ProgramIconId;
    std::filesystem::path png = ArtifactDir() / "message-form-file-does-not-exist.png";
    std::filesystem::create_directories(ArtifactDir());
    TDecodedImage picture;
    int iconLeft = 0;
    int iconBottom = 0;
    TModalAnswer look = PressModalResult(mrCancel);
    look.Inspect = [&](TForm& form) {
        // Lets pending paints run so the rendering shows the laid-out form.
        ModalProcessEvents();
        picture = RenderForm(form);
        auto& message = static_cast<TMessageForm&>(form);
        // The image's position is in client coordinates; adding the frame border converts it to
        // the rendered picture, which includes the frame.
        iconLeft = message.IMAGE->Left() + form.FrameBorderWidth();
        iconBottom = message.IMAGE->Bottom() + form.FrameBorderWidth();
        // ID 11 is the icon the layout rows give icon kind 1, the question.
        EXPECT_EQ(message.IMAGE->ID(), 11);
        EXPECT_NE(form.FrameIcon(), 0u);
    };
    AnswerNextModal(look);
    // Each CR LF splits the text into its own memo line; the three lines are checked below.
    EXPECT_FALSE(ConfirmOKCancel("Email", "File does not exist: \r\n/usr/local/bin/mailreader\r\nSave anyway?"));
    FrameIconId = savedIcon;
    ASSERT_TRUE(SaveImagePng(picture, png.string()));
    ASSERT_EQ(ModalCaptures().size(), 1u);
    EXPECT_EQ(ModalCaptures()[0].Texts,
        (std::vector<std::string> { "File does not exist: ", "/usr/local/bin/mailreader", "Save anyway?" }));
    // 375 is the form's width from set-up, so the rendering includes the frame.
    EXPECT_EQ(picture.Width, 375);

    // The question icon stands where the layout put it.
    TDecodedImage question;
    ASSERT_TRUE(QueryPointerHandle(WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONQUESTION, false), question));
    int matched = 0;
    int opaque = 0;
    for (int y = 0; y < question.Height; ++y)
        for (int x = 0; x < question.Width; ++x)
            if (question.Pixel(x, y) >> 24 == 0xFF) {
                ++opaque;
                matched += (picture.Pixel(iconLeft + x, iconBottom + y) & 0xFFFFFFu) == (question.Pixel(x, y) & 0xFFFFFFu);
            }
    // At least one opaque pixel, so a match of zero out of zero cannot pass.
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(matched, opaque);
}

} // namespace
