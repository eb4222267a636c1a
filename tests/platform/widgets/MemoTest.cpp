/*
 * Tests the memo control against the toolkit text edit behind it. RecordingMemo keeps every
 * keyboard record that reaches CharMessage and can swap one virtual key for another before the
 * base handling runs. A test therefore sees both what arrived and what the entry field made of it.
 * TMemoOnForm shows the memo on a form and runs events, so layout-dependent answers such as
 * word-wrapped lines come from a laid-out widget. Parameterized suites cover text splitting, text
 * length per format, selection and key handling.
 */
#include "platform/testing/ModalTestHooks.h"
#include "platform/widgets/ControlsPrivate.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/Memo.h"

#include "TestSupport.h"

#include <QTextEdit>

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A memo whose keyboard records are kept, and which can rewrite the key it passes on.
class RecordingMemo : public TMemo {
public:
    using TMemo::TMemo;
    using TMemo::DestroyControlWindow;

    // Each record is stored before any rewrite, so Records holds the key as it came, and only the
    // base handling sees the rewritten one.
    void CharMessage(TMessage& message) override
    {
        Records.push_back(message);
        if (Rewrite && CharMsgVirtualKey(message) == Rewrite->first)
            SetCharMsgVirtualKey(message, Rewrite->second);
        TMemo::CharMessage(message);
    }

    std::vector<TMessage> Records;
    // When set, a record whose virtual key is first has it replaced by second.
    std::optional<std::pair<std::uint16_t, std::uint16_t>> Rewrite;
};

// A memo on a shown form, so the toolkit lays it out as a person sees it.
struct TMemoOnForm {
    TMemoOnForm()
    {
        Form.reset(Create<TForm>(nullptr));
        Form->SetBounds(50, 50, 400, 300);
        Memo = Create<RecordingMemo>(Form.get());
        Memo->SetParent(Form.get());
        Memo->SetBounds(10, 10, 300, 200);
        Form->Show();
        // Events run after Show so the memo is laid out before the test asks anything.
        ModalProcessEvents();
    }

    std::unique_ptr<TForm> Form;
    RecordingMemo* Memo;
};

std::vector<std::string> LinesOf(TMemo& memo)
{
    std::vector<std::string> lines;
    for (int i = 0; i < memo.Lines().Count(); ++i)
        lines.push_back(memo.Lines().Strings(i));
    return lines;
}

// These read the anchor and cursor positions of the selection through MLM_QUERYSEL.
std::intptr_t Anchor(TMemo& memo) { return memo.Perform(MLM_QUERYSEL, MLFQS_ANCHORSEL, 0); }
std::intptr_t Cursor(TMemo& memo) { return memo.Perform(MLM_QUERYSEL, MLFQS_CURSORSEL, 0); }

TEST(MemoTest, DefaultsOfThePlatformMemo)
{
    std::unique_ptr<TMemo> memo(Create<TMemo>(nullptr));
    EXPECT_EQ(memo->Name(), "Memo");
    EXPECT_EQ(memo->Width(), 100);
    EXPECT_EQ(memo->Height(), 100);
    EXPECT_TRUE(memo->WordWrap());
    EXPECT_EQ(memo->BorderStyle(), bsSingle);
    EXPECT_FALSE(memo->ReadOnly());
    // The toolkit widget can be read while WindowAllocated is still false; creating the window is
    // a separate step.
    auto* edit = static_cast<QTextEdit*>(memo->Private().Widget);
    EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(memo->WindowAllocated());
}

struct TTextRow {
    const char* What;
    const char* Text;
    std::vector<std::string> Lines;
};

void PrintTo(const TTextRow& row, std::ostream* out) { *out << row.What; }

class MemoTextTest : public ::testing::TestWithParam<TTextRow> { };

TEST_P(MemoTextTest, NulTerminatedTextIsSplitAtLineEnds)
{
    const TTextRow& row = GetParam();
    TMemoOnForm setup;
    setup.Memo->Lines().SetText(row.Text);
    EXPECT_EQ(LinesOf(*setup.Memo), row.Lines);
    auto* edit = static_cast<QTextEdit*>(setup.Memo->Private().Widget);
    std::string shown = edit->toPlainText().toStdString();
    std::string joined;
    // The edit's plain text is the lines joined with "\n", with no final line end.
    for (std::size_t i = 0; i < row.Lines.size(); ++i)
        joined += (i ? "\n" : "") + row.Lines[i];
    EXPECT_EQ(shown, joined);
}

// A trailing CR LF ends the last line without adding an empty one, while CR LF twice inside the
// text keeps the empty line between.
INSTANTIATE_TEST_SUITE_P(Texts, MemoTextTest,
    ::testing::Values(TTextRow { "empty", "", {} }, TTextRow { "one line", "File does not exist: ", { "File does not exist: " } },
        TTextRow { "CR LF", "a\r\nb\r\nc", { "a", "b", "c" } },
        TTextRow { "trailing line end ends the last line", "a\r\n", { "a" } },
        TTextRow { "empty line kept", "a\r\n\r\nb", { "a", "", "b" } }),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST(MemoTest, LinesMoveBetweenTheListAndTheWindow)
{
    std::unique_ptr<RecordingMemo> memo(Create<RecordingMemo>(nullptr));
    memo->Lines().Add("before");
    memo->Lines().Add("window");
    // Lines added before the window exists go into it when it is created, and later changes read
    // back the same through Lines.
    memo->HandleNeeded();
    ASSERT_TRUE(memo->WindowAllocated());
    auto* edit = static_cast<QTextEdit*>(memo->Private().Widget);
    EXPECT_EQ(edit->toPlainText().toStdString(), "before\nwindow");
    memo->Lines().SetStrings(1, "typed");
    memo->Lines().Insert(0, "first");
    EXPECT_EQ(LinesOf(*memo), (std::vector<std::string> { "first", "before", "typed" }));

    // DestroyWindow copies the lines out first, so they survive; RecreateWnd then does nothing
    // because no window exists.
    memo->DestroyWindow();
    EXPECT_FALSE(memo->WindowAllocated());
    EXPECT_EQ(LinesOf(*memo), (std::vector<std::string> { "first", "before", "typed" })) << "copied out";
    memo->RecreateWnd();
    EXPECT_FALSE(memo->WindowAllocated()) << "only a window that exists is re-created";
}

TEST(MemoTest, TheControlsDestroyWindowDoesNotCopyTheLinesOut)
{
    std::unique_ptr<RecordingMemo> memo(Create<RecordingMemo>(nullptr));
    memo->Lines().Add("old");
    memo->HandleNeeded();
    // SetText goes to the existing window. The base DestroyControlWindow then drops the window
    // without copying, so Lines falls back to "old".
    memo->Lines().SetText("new");
    memo->DestroyControlWindow();
    EXPECT_EQ(LinesOf(*memo), (std::vector<std::string> { "old" }));
}

TEST(MemoTest, ABorderChangeReCreatesTheWindowWithItsText)
{
    TMemoOnForm setup;
    setup.Memo->Lines().SetText("kept\r\ntext");
    // Changing the border re-creates the window; the text comes through, and the new edit has no
    // frame.
    setup.Memo->SetBorderStyle(bsNone);
    EXPECT_TRUE(setup.Memo->WindowAllocated());
    EXPECT_EQ(LinesOf(*setup.Memo), (std::vector<std::string> { "kept", "text" }));
    auto* edit = static_cast<QTextEdit*>(setup.Memo->Private().Widget);
    EXPECT_EQ(edit->frameWidth(), 0);
}

struct TLengthRow {
    const char* What;
    const char* Text;
    std::intptr_t Format;
    std::intptr_t Length;
};

void PrintTo(const TLengthRow& row, std::ostream* out) { *out << row.What; }

class TextLengthTest : public ::testing::TestWithParam<TLengthRow> { };

TEST_P(TextLengthTest, LineEndsCountAsTheFormatSays)
{
    const TLengthRow& row = GetParam();
    TMemoOnForm setup;
    setup.Memo->Lines().SetText(row.Text);
    setup.Memo->Perform(MLM_FORMAT, row.Format, 0);
    EXPECT_EQ(setup.Memo->Perform(MLM_QUERYTEXTLENGTH, 0, 0), row.Length);
}

// For "ab\r\ncd", MLFIE_NOTRANS counts 2 + 1 + 2 = 5, and MLFIE_CFTEXT counts 2 + 2 + 2 = 6.
INSTANTIATE_TEST_SUITE_P(Formats, TextLengthTest,
    ::testing::Values(TLengthRow { "empty text is 0", "", MLFIE_NOTRANS, 0 },
        TLengthRow { "untranslated a line end counts as LF alone", "ab\r\ncd", MLFIE_NOTRANS, 5 },
        TLengthRow { "as text a line end counts as CR LF", "ab\r\ncd", MLFIE_CFTEXT, 6 },
        TLengthRow { "one line counts its characters", "abc", MLFIE_CFTEXT, 3 }),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST(MemoTest, WithoutAWindowTheMessagesAnswerZero)
{
    std::unique_ptr<TMemo> memo(Create<TMemo>(nullptr));
    memo->Lines().Add("text");
    // Without a window each query answers 0, even with text in Lines.
    EXPECT_EQ(memo->Perform(MLM_QUERYTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(memo->Perform(MLM_LINEFROMCHAR, 3, 0), 0);
    EXPECT_EQ(memo->Perform(MLM_QUERYSEL, MLFQS_CURSORSEL, 0), 0);
}

TEST(MemoTest, LineFromCharCountsTheLinesWordWrapMakes)
{
    TMemoOnForm setup;
    TMemo& memo = *setup.Memo;
    memo.Perform(MLM_FORMAT, MLFIE_NOTRANS, 0);
    memo.Lines().SetText("one\r\ntwo\r\nthree");
    EXPECT_EQ(memo.Perform(MLM_LINEFROMCHAR, 0, 0), 0);
    EXPECT_EQ(memo.Perform(MLM_LINEFROMCHAR, 4, 0), 1);
    EXPECT_EQ(memo.Perform(MLM_LINEFROMCHAR, memo.Perform(MLM_QUERYTEXTLENGTH, 0, 0), 0), 2);
    EXPECT_EQ(memo.Perform(MLM_LINEFROMCHAR, 1000, 0), 2) << "past the end is the end";

    // A word as wide as two thirds of the memo: two never share a line.
    std::string word;
    while (memo.Font()->TextWidth(word) < memo.Width() * 2 / 3)
        word += 'm';
    memo.Lines().SetText(word + " " + word + " " + word);
    std::intptr_t end = memo.Perform(MLM_QUERYTEXTLENGTH, 0, 0);
    EXPECT_EQ(memo.Perform(MLM_LINEFROMCHAR, end, 0), 2);
    EXPECT_EQ(memo.Perform(MLM_LINEFROMCHAR, static_cast<std::intptr_t>(word.size()) + 2, 0), 1);
    memo.SetWordWrap(false);
    EXPECT_EQ(memo.Perform(MLM_LINEFROMCHAR, end, 0), 0);
    memo.SetWordWrap(true);
    // Four times the width holds all three words on one line, each little more than two thirds of
    // the old width.
    memo.SetWidth(memo.Width() * 4);
    EXPECT_EQ(memo.Perform(MLM_LINEFROMCHAR, end, 0), 0) << "a wider memo wraps later";
}

struct TSelRow {
    const char* What;
    std::intptr_t Anchor;
    std::intptr_t Cursor;
    std::intptr_t ExpectAnchor;
    std::intptr_t ExpectCursor;
};

void PrintTo(const TSelRow& row, std::ostream* out) { *out << row.What; }

class SelectionTest : public ::testing::TestWithParam<TSelRow> { };

TEST_P(SelectionTest, SetSelThenQuerySel)
{
    const TSelRow& row = GetParam();
    TMemoOnForm setup;
    setup.Memo->Lines().SetText("0123456789");
    // MLM_SETSEL answers 1. The anchor may lie after the cursor, and out-of-range values are
    // clamped to 0 and to the text length, 10.
    EXPECT_EQ(setup.Memo->Perform(MLM_SETSEL, row.Anchor, row.Cursor), 1);
    EXPECT_EQ(Anchor(*setup.Memo), row.ExpectAnchor);
    EXPECT_EQ(Cursor(*setup.Memo), row.ExpectCursor);
    EXPECT_EQ(setup.Memo->Perform(MLM_QUERYSEL, MLFQS_MINSEL, 0), std::min(row.ExpectAnchor, row.ExpectCursor));
    EXPECT_EQ(setup.Memo->Perform(MLM_QUERYSEL, MLFQS_MAXSEL, 0), std::max(row.ExpectAnchor, row.ExpectCursor));
}

INSTANTIATE_TEST_SUITE_P(Selections, SelectionTest,
    ::testing::Values(TSelRow { "forwards", 2, 5, 2, 5 }, TSelRow { "backwards keeps the anchor after the cursor", 7, 3, 7, 3 },
        TSelRow { "empty selection", 4, 4, 4, 4 }, TSelRow { "bad input clamped to the text", -5, 500, 0, 10 }),
    [](const auto& info) { return TestNameOf(info.param.What); });

// Three lines of six characters: a line starts every seven positions, the text ends at
// 20, and a page holds all of it.
constexpr const char* ThreeLines = "line 0\r\nline 1\r\nline 2";
// Each key starts on the middle line, after its second character.
constexpr std::intptr_t KeyStart = 9;

// Flags is the expected record flags apart from KC_SCANCODE, which the test masks off.
struct TKeyRow {
    const char* What;
    std::uint16_t VirtualKey;
    TShiftState Shift;
    bool Release;
    std::uint16_t Flags;
    // The selection the entry field leaves: what it made of the key it was handed.
    std::intptr_t Anchor;
    std::intptr_t Cursor;
};

void PrintTo(const TKeyRow& row, std::ostream* out) { *out << row.What; }

class CharMessageTest : public ::testing::TestWithParam<TKeyRow> { };

TEST_P(CharMessageTest, EachKeyEventBecomesAKeyboardRecordThatReachesTheEntryField)
{
    const TKeyRow& row = GetParam();
    TMemoOnForm setup;
    setup.Memo->Lines().SetText(ThreeLines);
    // MLFIE_NOTRANS makes each line end one position, so the lines start at 0, 7 and 14, as the
    // counts above assume.
    setup.Memo->Perform(MLM_FORMAT, MLFIE_NOTRANS, 0);
    setup.Memo->Perform(MLM_SETSEL, KeyStart, KeyStart);
    TestVirtualKey(*setup.Memo, row.VirtualKey, row.Shift, row.Release);
    // One key event gives exactly one WM_CHAR record.
    ASSERT_EQ(setup.Memo->Records.size(), 1u);
    const TMessage& record = setup.Memo->Records[0];
    EXPECT_EQ(record.Msg, WM_CHAR);
    EXPECT_EQ(CharMsgVirtualKey(record), row.VirtualKey);
    EXPECT_EQ(CharMsgFlags(record) & ~KC_SCANCODE, row.Flags);
    // From position 9, Right gives 10, and PageDown keeps column 2 on the last line, 14 + 2 = 16.
    // Ctrl+End gives 20, and Shift+End selects from 9 to the line's end at 13.
    EXPECT_EQ(Anchor(*setup.Memo), row.Anchor) << "the memo's own handling passes the key on, once";
    EXPECT_EQ(Cursor(*setup.Memo), row.Cursor);
}

// Where the field does nothing with a key, the row shows that the key came with its
// modifier or as a release: without them it would move the cursor.
INSTANTIATE_TEST_SUITE_P(Keys, CharMessageTest,
    ::testing::Values(TKeyRow { "Right one character on", VK_RIGHT, 0, false, KC_VIRTUALKEY, 10, 10 },
        TKeyRow { "PageDown to the last line in the same column", VK_PAGEDOWN, 0, false, KC_VIRTUALKEY, 16, 16 },
        TKeyRow { "Ctrl+PageUp is no PageUp", VK_PAGEUP, ssCtrl, false, KC_VIRTUALKEY | KC_CTRL, 9, 9 },
        TKeyRow { "Ctrl+End to the end of the text", VK_END, ssCtrl, false, KC_VIRTUALKEY | KC_CTRL, 20, 20 },
        TKeyRow { "Shift+End selects to the end of the line", VK_END, ssShift, false, KC_VIRTUALKEY | KC_SHIFT, 9, 13 },
        TKeyRow { "Alt+Home is no Home", VK_HOME, ssAlt, false, KC_VIRTUALKEY | KC_ALT, 9, 9 },
        TKeyRow { "release of PageUp is no press", VK_PAGEUP, 0, true, KC_VIRTUALKEY | KC_KEYUP | KC_PREVDOWN, 9, 9 },
        TKeyRow { "F12", VK_F12, 0, false, KC_VIRTUALKEY, 9, 9 }),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST(MemoTest, TheEntryFieldGetsTheRewrittenKey)
{
    TMemoOnForm setup;
    setup.Memo->Lines().SetText("0123456789");
    setup.Memo->Perform(MLM_SETSEL, 3, 3);
    // Right from 3 is handed on as End, so the cursor goes to the text's end at 10 instead of 4;
    // without the rewrite, Left then gives 9.
    setup.Memo->Rewrite = std::make_pair(VK_RIGHT, VK_END);
    TestVirtualKey(*setup.Memo, VK_RIGHT, 0);
    EXPECT_EQ(Cursor(*setup.Memo), 10);
    setup.Memo->Rewrite.reset();
    TestVirtualKey(*setup.Memo, VK_LEFT, 0);
    EXPECT_EQ(Cursor(*setup.Memo), 9);
}

TEST(MemoTest, ARecordWithoutAKeyEventTypesItsCharacter)
{
    TMemoOnForm setup;
    // A record built with KC_CHAR and no key event goes straight to CharMessage and types its
    // character into the empty memo. Once the memo is read-only, the same kind of record changes
    // nothing.
    TMessage message = MakeCharMsg(KC_CHAR, 0, 'x');
    setup.Memo->CharMessage(message);
    EXPECT_EQ(LinesOf(*setup.Memo), (std::vector<std::string> { "x" }));
    TMessage typed = MakeCharMsg(KC_CHAR, 0, 'y');
    setup.Memo->SetReadOnly(true);
    setup.Memo->CharMessage(typed);
    EXPECT_EQ(LinesOf(*setup.Memo), (std::vector<std::string> { "x" })) << "read-only";
}

} // namespace
