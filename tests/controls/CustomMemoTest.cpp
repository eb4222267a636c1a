/*
 * Tests a memo control through its messages and keys: a recording subclass keeps each keyboard
 * record as received and as passed on, and a fixture puts a read-only, borderless memo on a shown
 * form. Table-driven cases check that Ctrl+PageUp and Ctrl+PageDown presses are rewritten as
 * Ctrl+Home and Ctrl+End, that other keys and releases pass unchanged, and where the selection
 * ends up. Other cases check the text height, the set-up defaults, that lines survive a window
 * re-creation only when StoreLines is on, the palette bitmap's layout and the class registration.
 * The fixture cases each build their own form.
 */
#include "controls/CustomMemo.h"
#include "platform/core/Components.h"
#include "platform/graphics/Pointers.h"
#include "platform/testing/ModalTestHooks.h"
#include "platform/widgets/Forms.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <string>
#include <vector>

namespace {

// A memo that keeps each keyboard record as it came and as its handling left it. The
// handling rewrites the record in place before passing it on, so what it leaves is what
// the inherited handling was handed.
class TRecordingMemo : public TCustomMemo {
public:
    using TCustomMemo::TCustomMemo;

    // Received is pushed before the inherited handling and Passed after it, so index 0 of each
    // holds the same key before and after any rewrite.
    void CharMessage(TMessage& message) override
    {
        Received.push_back(message);
        TCustomMemo::CharMessage(message);
        Passed.push_back(message);
    }

    std::vector<TMessage> Received;
    std::vector<TMessage> Passed;
};

// A read-only, borderless memo 300 wide on a shown form, as the message form has it.
struct TMemoFixture {
    // The form is shown and pending events are processed before any test sends a message, so the
    // memo's window is up for the Perform queries and key records below.
    TMemoFixture()
    {
        Form.reset(Create<TForm>(nullptr));
        Form->SetBounds(20, 20, 420, 320);
        Memo = Create<TRecordingMemo>(Form.get());
        Memo->SetParent(Form.get());
        Memo->SetBounds(55, 10, 300, 250);
        Memo->SetBorderStyle(bsNone);
        Memo->SetReadOnly(true);
        Form->Show();
        ModalProcessEvents();
    }

    // These read the selection ends and the text length back through Perform, so they report what
    // the memo holds after a key.
    std::intptr_t Anchor() { return Memo->Perform(MLM_QUERYSEL, MLFQS_ANCHORSEL, 0); }
    std::intptr_t Cursor() { return Memo->Perform(MLM_QUERYSEL, MLFQS_CURSORSEL, 0); }
    std::intptr_t Length() { return Memo->Perform(MLM_QUERYTEXTLENGTH, 0, 0); }

    std::unique_ptr<TForm> Form;
    TRecordingMemo* Memo;
};

std::vector<std::string> LinesOf(TCustomMemo& memo)
{
    std::vector<std::string> lines;
    for (int i = 0; i < memo.Lines().Count(); ++i)
        lines.push_back(memo.Lines().Strings(i));
    return lines;
}

TEST(CustomMemoTest, SetUpKeepsTheMemoDefaultsAndStoresLines)
{
    std::unique_ptr<TCustomMemo> memo(Create<TCustomMemo>(nullptr));
    EXPECT_TRUE(memo->StoreLines());
    EXPECT_EQ(memo->Name(), "Memo");
    EXPECT_EQ(memo->Width(), 100);
    EXPECT_EQ(memo->Height(), 100);
    EXPECT_TRUE(memo->WordWrap());
    EXPECT_EQ(memo->BorderStyle(), bsSingle);
    EXPECT_FALSE(memo->ReadOnly());
}

// A word about two thirds as wide as the memo, so two never share a line.
std::string WideWord(TCustomMemo& memo)
{
    std::string word;
    // Grows the word one 'm' at a time to two thirds of the width. At width 300 it stops at 200
    // pixels or more, so two words and a space need at least 400, and word wrap puts each on its
    // own line.
    while (memo.Font()->TextWidth(word) < memo.Width() * 2 / 3)
        word += 'm';
    return word;
}

TEST(CustomMemoTest, TextHeightIsTheFontHeightTimesTheFormattedLines)
{
    TMemoFixture fixture;
    TCustomMemo& memo = *fixture.Memo;
    int font = memo.Font()->Height();
    ASSERT_GT(font, 0);
    std::string word = WideWord(memo);
    struct TRow {
        const char* What;
        std::string Text;
        int Lines;
    };
    // An empty memo still counts one line, and three words each wider than two thirds of the memo
    // wrap to three lines.
    const TRow rows[] = {
        { "empty memo: line 0, plus 1", "", 1 },
        { "one line", "File does not exist: ", 1 },
        { "three lines", "File does not exist: \r\n/usr/bin/mail\r\nSave anyway?", 3 },
        { "one line that word wrap breaks into three", word + " " + word + " " + word, 3 },
        { "a trailing empty line counts", "a\r\n\r\n", 2 },
    };
    for (const TRow& row : rows) {
        memo.Lines().SetText(row.Text);
        EXPECT_EQ(memo.TextHeight(), row.Lines * font) << row.What;
    }
}

struct TPageRow {
    const char* What;
    std::uint16_t Key;
    TShiftState Shift;
    std::intptr_t StartAnchor;
    std::intptr_t StartCursor;
    // -1: the end of the text.
    std::intptr_t Anchor;
    // Cursor also takes -1 for the end of the text, and -2 to check only that it moved past
    // StartCursor.
    std::intptr_t Cursor;
};

// Lets gtest print a failing row by its description instead of its bytes.
void PrintTo(const TPageRow& row, std::ostream* out) { *out << row.What; }

class PageKeyTest : public ::testing::TestWithParam<TPageRow> { };

TEST_P(PageKeyTest, CtrlJumpsToTheEndsAndShiftSelectsFromThePreviousAnchor)
{
    const TPageRow& row = GetParam();
    TMemoFixture fixture;
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    fixture.Memo->Lines().SetText(text);
    fixture.Memo->Perform(MLM_FORMAT, MLFIE_NOTRANS, 0);
    // The length is read after formatting, so the -1 rows compare against the end of the 60 lines
    // as the memo holds them.
    std::intptr_t end = fixture.Length();
    fixture.Memo->Perform(MLM_SETSEL, row.StartAnchor, row.StartCursor);
    TestVirtualKey(*fixture.Memo, row.Key, row.Shift);
    EXPECT_EQ(fixture.Anchor(), row.Anchor < 0 ? end : row.Anchor);
    // In the Shift+PageDown row the selection starts at anchor 5 and cursor 10; the anchor must
    // stay at 5 and the cursor must end beyond 10.
    if (row.Cursor == -2)
        EXPECT_GT(fixture.Cursor(), row.StartCursor) << "moved on by a page";
    else
        EXPECT_EQ(fixture.Cursor(), row.Cursor < 0 ? end : row.Cursor);
}

INSTANTIATE_TEST_SUITE_P(Keys, PageKeyTest,
    ::testing::Values(TPageRow { "Ctrl+PageDown: end of the text", VK_PAGEDOWN, ssCtrl, 20, 20, -1, -1 },
        TPageRow { "Ctrl+PageUp: start of the text", VK_PAGEUP, ssCtrl, 30, 30, 0, 0 },
        TPageRow { "Ctrl+Shift+PageUp selects from the anchor to the start", VK_PAGEUP, ssCtrl | ssShift, 25, 40, 25, 0 },
        TPageRow { "Ctrl+Shift+PageDown selects from the anchor to the end", VK_PAGEDOWN, ssCtrl | ssShift, 40, 25, 40, -1 },
        TPageRow { "Shift+PageDown: anchor kept, cursor a page on", VK_PAGEDOWN, ssShift, 5, 10, 5, -2 }),
    [](const auto& info) { return TestNameOf(info.param.What); });

struct TPassRow {
    const char* What;
    std::uint16_t Key;
    TShiftState Shift;
    bool Release;
    std::uint16_t PassedKey;
    std::intptr_t Start;
    // Where the entry field leaves the selection.
    std::intptr_t Anchor;
    std::intptr_t Cursor;
};

void PrintTo(const TPassRow& row, std::ostream* out) { *out << row.What; }

class PassedKeyTest : public ::testing::TestWithParam<TPassRow> { };

TEST_P(PassedKeyTest, OnlyAPressedCtrlPageKeyIsRewritten)
{
    const TPassRow& row = GetParam();
    TMemoFixture fixture;
    fixture.Memo->Lines().SetText("some text\r\nsome more");
    fixture.Memo->Perform(MLM_FORMAT, MLFIE_NOTRANS, 0);
    fixture.Memo->Perform(MLM_SETSEL, row.Start, row.Start);
    TestVirtualKey(*fixture.Memo, row.Key, row.Shift, row.Release);
    // Exactly one record must reach the inherited handling, whether the key is pressed or
    // released.
    ASSERT_EQ(fixture.Memo->Passed.size(), 1u);
    const TMessage& received = fixture.Memo->Received[0];
    const TMessage& passed = fixture.Memo->Passed[0];
    EXPECT_EQ(CharMsgVirtualKey(received), row.Key);
    EXPECT_EQ(CharMsgVirtualKey(passed), row.PassedKey);
    // Param1 must match, so a rewrite changes only the key code; the Ctrl and key-up flags then
    // follow the row's own Shift and Release.
    EXPECT_EQ(passed.Param1, received.Param1) << "flags left as they are";
    EXPECT_EQ((CharMsgFlags(passed) & KC_CTRL) != 0, (row.Shift & ssCtrl) != 0);
    EXPECT_EQ((CharMsgFlags(passed) & KC_KEYUP) != 0, row.Release);
    EXPECT_EQ(CharMsgChar(passed), CharMsgChar(received));
    // For example, Ctrl+PageUp from 12 passes on as Ctrl+Home and leaves both ends at 0, while
    // plain PageUp from 12 keeps column 2 and lands at 2 on the first line.
    EXPECT_EQ(fixture.Anchor(), row.Anchor) << "what the entry field made of the key";
    EXPECT_EQ(fixture.Cursor(), row.Cursor);
}

// "some text" ends at 9 and "some more" runs from 10 to 19: a page holds both lines, and
// a move up or down keeps the column, since both lines start alike. A release moves
// nothing, rewritten or not: its record shows what was passed on.
INSTANTIATE_TEST_SUITE_P(Keys, PassedKeyTest,
    ::testing::Values(TPassRow { "Ctrl+PageUp becomes Ctrl+Home", VK_PAGEUP, ssCtrl, false, VK_HOME, 12, 0, 0 },
        TPassRow { "Ctrl+PageDown becomes Ctrl+End", VK_PAGEDOWN, ssCtrl, false, VK_END, 2, 19, 19 },
        TPassRow { "PageUp alone unchanged", VK_PAGEUP, 0, false, VK_PAGEUP, 12, 2, 2 },
        TPassRow { "Shift+PageDown unchanged", VK_PAGEDOWN, ssShift, false, VK_PAGEDOWN, 2, 2, 12 },
        TPassRow { "release of Ctrl+PageUp unchanged", VK_PAGEUP, ssCtrl, true, VK_PAGEUP, 12, 12, 12 },
        TPassRow { "release of PageDown unchanged", VK_PAGEDOWN, 0, true, VK_PAGEDOWN, 2, 2, 2 },
        TPassRow { "another key pressed", VK_HOME, ssCtrl, false, VK_HOME, 12, 0, 0 },
        TPassRow { "another key released", VK_DOWN, ssShift, true, VK_DOWN, 2, 2, 2 }),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST(CustomMemoTest, AKeyReleaseRecordReachesTheEntryFieldUnchanged)
{
    TMemoFixture fixture;
    // The record goes straight to CharMessage rather than through TestVirtualKey, so both
    // parameters can be compared with exactly what was built.
    TMessage release = MakeCharMsg(KC_VIRTUALKEY | KC_CTRL | KC_KEYUP, VK_PAGEDOWN, 0);
    const TMessage sent = release;
    fixture.Memo->CharMessage(release);
    ASSERT_EQ(fixture.Memo->Passed.size(), 1u);
    EXPECT_EQ(fixture.Memo->Passed[0].Param1, sent.Param1);
    EXPECT_EQ(fixture.Memo->Passed[0].Param2, sent.Param2);
}

struct TStoreRow {
    const char* What;
    bool StoreLines;
    std::vector<std::string> AfterRecreation;
};

void PrintTo(const TStoreRow& row, std::ostream* out) { *out << row.What; }

class StoreLinesTest : public ::testing::TestWithParam<TStoreRow> { };

TEST_P(StoreLinesTest, ABorderChangeReCreatesTheWindow)
{
    const TStoreRow& row = GetParam();
    TMemoFixture fixture;
    fixture.Memo->SetStoreLines(row.StoreLines);
    fixture.Memo->Lines().SetText("first\r\nsecond");
    // Changing the border style re-creates the window. The lines set just before come back only
    // when StoreLines was set; otherwise the list is empty.
    fixture.Memo->SetBorderStyle(bsSingle);
    EXPECT_TRUE(fixture.Memo->WindowAllocated());
    EXPECT_EQ(LinesOf(*fixture.Memo), row.AfterRecreation);
}

INSTANTIATE_TEST_SUITE_P(Switch, StoreLinesTest,
    ::testing::Values(TStoreRow { "stored: the same text", true, { "first", "second" } },
        TStoreRow { "not stored: the text is gone", false, {} }),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST(CustomMemoTest, ThePaletteBitmapIsA24By24SixteenColourBitmap)
{
    std::span<const std::uint8_t> block = CustomMemoPaletteBitmap();
    // A four-byte little-endian length comes before the bitmap file and must say 362, the file's
    // size.
    ASSERT_EQ(block.size(), 4u + 362u);
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(block[at] | block[at + 1] << 8 | block[at + 2] << 16 | block[at + 3] << 24);
    };
    auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(block[at] | block[at + 1] << 8); };
    EXPECT_EQ(u32(0), 362u);
    TDecodedImage image;
    ASSERT_EQ(DecodeBitmapFile(block.subspan(4), image), TImageError::None);
    EXPECT_EQ(image.Width, 24);
    EXPECT_EQ(image.Height, 24);
    // The numbers agree: 362 minus the 74 bytes before the pixels leaves 288, which is 24 rows of
    // 12 bytes, since 24 pixels at 4 bits take 12 bytes.
    EXPECT_EQ(u32(4 + 10), 74u) << "pixel data offset";
    // The file header takes 14 bytes, so this reads offset 10 of the info header that follows it.
    EXPECT_EQ(u16(4 + 14 + 10), 4u) << "bits per pixel";
    EXPECT_EQ(image.Pixel(0, 0), 0xFFCCCCCCu) << "light grey corner";
    EXPECT_EQ(image.Pixel(2, 4), 0xFFFFFFFFu) << "the white page";
    EXPECT_EQ(image.Pixel(5, 5), 0xFF000000u) << "a line of text";
}

TEST(CustomMemoTest, TheUnitRegistersItsClass)
{
    // It is called twice, so a repeated initialization must still leave the class findable by
    // name.
    CustomMemoInitialization();
    CustomMemoInitialization();
    const TComponentClass* memoClass = GetClass("TCustomMemo");
    ASSERT_NE(memoClass, nullptr);
    std::unique_ptr<TComponent> made(CreateComponent(*memoClass, nullptr));
    auto* memo = dynamic_cast<TCustomMemo*>(made.get());
    ASSERT_NE(memo, nullptr);
    // A memo made from the registered class also starts with StoreLines on, as the one made by
    // Create does in the first test.
    EXPECT_TRUE(memo->StoreLines()) << "made through the set-up";
}

} // namespace
