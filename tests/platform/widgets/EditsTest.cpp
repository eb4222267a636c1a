/*
 * Tests the edit and combo-box controls through the Qt widgets they wrap. The tests reach the
 * wrapped QLineEdit or QComboBox through Private().Widget to act as a user would, and use SetText,
 * SetMaxLength and the Items list to act as the program would. Together they check that OnChange
 * fires for both kinds of change and that a maximum length counts UTF-8 bytes but only ever cuts
 * between whole characters. They also cover how a paste is narrowed to one line and how a combo
 * box reports the user's picks but not the program's.
 */
#include "platform/testing/ModalTestHooks.h"
#include "platform/widgets/ControlsPrivate.h"
#include "platform/widgets/Memo.h"
#include "platform/widgets/Edits.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(Edit, OnChangeFiresForTheProgramsChangesToo)
{
    std::unique_ptr<TEdit> edit(Create<TEdit>(nullptr));
    int changes = 0;
    edit->OnChange = [&](TObject* sender) {
        // The handler receives the edit itself as sender, so one handler can serve several edits.
        EXPECT_EQ(sender, edit.get());
        ++changes;
    };
    edit->SetText("C:\\OS2\\WEBVIEW.EXE");
    EXPECT_EQ(changes, 1);
    // Clearing the text is a change too and counts as the second one.
    edit->SetText("");
    EXPECT_EQ(changes, 2);
    // Typing goes through the same signal.
    static_cast<QLineEdit*>(edit->Private().Widget)->insert(QStringLiteral("x"));
    EXPECT_EQ(changes, 3);
    // The insert went into the field the program had just emptied, so the typed letter is the
    // whole text.
    EXPECT_EQ(edit->Text(), "x");
}

// One row of the max-length table: What names the case and is also the failure message; Text goes
// in through SetText and Expected is what must be kept.
struct TMaxLengthRow {
    const char* What;
    int MaxLength;
    std::string Text;
    std::string Expected;
};

// gtest prints a parameter through this overload, so a failing row shows its description instead
// of a byte dump of the struct.
void PrintTo(const TMaxLengthRow& row, std::ostream* out) { *out << row.What; }

class EditMaxLength : public ::testing::TestWithParam<TMaxLengthRow> { };

TEST_P(EditMaxLength, CutsAtBytesOnWholeCharacters)
{
    const TMaxLengthRow& row = GetParam();
    std::unique_ptr<TEdit> edit(Create<TEdit>(nullptr));
    edit->SetMaxLength(row.MaxLength);
    edit->SetText(BoundedString(row.Text));
    EXPECT_EQ(edit->Text().Str(), row.Expected) << row.What;
    // What is shown for a text must equal what SetText stores, so the display and the stored value
    // are cut by the same rule.
    EXPECT_EQ(edit->TextShownFor(BoundedString(row.Text)).Str(), row.Expected) << row.What;
}

// Several literals are split after a hex escape because a following b or c is itself a hex digit
// and would otherwise be read into the escape. Worked cases: a limit of 4 takes two of three
// two-byte letters. A limit of 3 keeps one two-byte letter, since the second would end at byte 4.
// A limit of 0 caps 300 letters at 255 bytes. With 254 letters and a stray lead byte, a three-byte
// replacement would end at byte 257, so nothing is added.
INSTANTIATE_TEST_SUITE_P(Rows, EditMaxLength,
    ::testing::Values(TMaxLengthRow { "ASCII within the limit", 5, "abcde", "abcde" },
        TMaxLengthRow { "ASCII over the limit", 3, "abcde", "abc" },
        TMaxLengthRow { "two-byte letters count twice", 4, "\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\xA4\xC3\xB6" },
        TMaxLengthRow { "a letter split by the limit is left out", 3, "\xC3\xA4\xC3\xB6", "\xC3\xA4" },
        TMaxLengthRow { "three-byte character at the edge", 5, "ab\xE2\x82\xAC" "c", "ab\xE2\x82\xAC" },
        TMaxLengthRow { "0 means the bound of every text", 0, std::string(300, 'a'), std::string(255, 'a') },
        TMaxLengthRow { "a byte that is not UTF-8 counts as its replacement character", 7, "a\xE9\xE9\xE9",
            "a\xEF\xBF\xBD\xEF\xBF\xBD" },
        TMaxLengthRow { "bytes that are not UTF-8 fill the field at three bytes each", 0, std::string(100, '\xE9'),
            [] {
                // With limit 0 the bound is 255 bytes, so 85 three-byte characters fill it exactly
                // and an 86th would need 258.
                std::string shown;
                for (int i = 0; i < 85; ++i)
                    shown += "\xEF\xBF\xBD";
                return shown;
            }() },
        TMaxLengthRow { "a text cut inside its last letter leaves the letter out", 0, std::string(254, 'a') + "\xC3",
            std::string(254, 'a') }),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST(Edit, TypingBeyondMaxLengthIsRefused)
{
    std::unique_ptr<TEdit> edit(Create<TEdit>(nullptr));
    edit->SetMaxLength(3);
    auto* line = static_cast<QLineEdit*>(edit->Private().Widget);
    // One byte plus one two-byte letter makes three bytes, which fills the limit exactly.
    line->insert(QStringLiteral("a\u00E4"));
    EXPECT_EQ(edit->Text(), "a\xC3\xA4");
    line->insert(QStringLiteral("b"));
    // The typed b would make four bytes, so it is refused and the text is unchanged.
    EXPECT_EQ(edit->Text(), "a\xC3\xA4");

    // Filled by the program with bytes that show wider than they are, the field is full
    // and refuses typing at either end.
    edit->SetMaxLength(0);
    // The 100 bytes become 85 three-byte characters, 255 bytes in all, so the field is full even
    // though fewer bytes were given.
    edit->SetText(BoundedString(std::string(100, '\xE9')));
    for (int at : { 85, 0 }) {
        line->setCursorPosition(at);
        line->insert(QStringLiteral("x"));
        // Each position 85 (the end) and 0 (the start) is tried, and the shown text must stay the
        // 85 replacement characters.
        EXPECT_EQ(line->text(), QString(85, QChar(0xFFFD))) << "typed at " << at;
    }
}

// One row of the paste table: Before is set by the program, then the selection given by Start and
// Length is made, and Pasted is offered as if from the clipboard.
struct TPasteRow {
    const char* What;
    int MaxLength;
    std::string Before;
    // The selection the paste replaces (Start, Length); Length 0 puts the cursor there.
    int Start;
    int Length;
    std::string Pasted;
    std::string Expected;
};

void PrintTo(const TPasteRow& row, std::ostream* out) { *out << row.What; }

class EditPaste : public ::testing::TestWithParam<TPasteRow> { };

// Pasting with Ctrl+V: a one-line field takes the first line, shows every character it
// stores, and takes what fits its limit.
TEST_P(EditPaste, TakesTheFirstLineAsShownAndWhatFits)
{
    const TPasteRow& row = GetParam();
    std::unique_ptr<TEdit> edit(Create<TEdit>(nullptr));
    // Limit 0 in a row means the general 255-byte bound of every text.
    edit->SetMaxLength(row.MaxLength);
    edit->SetText(BoundedString(row.Before));
    auto* line = static_cast<QLineEdit*>(edit->Private().Widget);
    line->setSelection(row.Start, row.Length);
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    TestPasteText(*edit, row.Pasted);
    EXPECT_EQ(edit->Text().Str(), row.Expected) << row.What;
    // A paste that changes the text fires OnChange exactly once, and one that leaves it as it was
    // fires nothing.
    EXPECT_EQ(changes, row.Expected == row.Before ? 0 : 1) << row.What;
}

// Worked cases: limit 5 with "ab" and the cursor at 2 leaves room for three bytes, so "cde" goes
// in. Limit 6 with "abEF" leaves room for two bytes, so "cd" goes in before "EF". Limit 4 with "a"
// leaves three bytes, so one two-byte letter fits and the second would end at byte 5. In the C1
// row, two blanks replace the first two sequences while the last two-byte sequence is kept as it
// is.
INSTANTIATE_TEST_SUITE_P(Rows, EditPaste,
    ::testing::Values(TPasteRow { "a line break ends the paste", 0, "", 0, 0, "/bin/sh\n", "/bin/sh" },
        TPasteRow { "only the first of several lines", 0, "", 0, 0, "first\r\nsecond\n", "first" },
        TPasteRow { "a carriage return alone ends it too", 0, "", 0, 0, "a\rb", "a" },
        TPasteRow { "the Unicode line and paragraph separators become blanks", 0, "", 0, 0,
            "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "a b c" },
        TPasteRow { "NEL becomes a blank like the other C1 characters", 0, "", 0, 0, "a\xC2\x85" "b", "a b" },
        TPasteRow { "a tab becomes a blank", 0, "", 0, 0, "a\tb", "a b" },
        TPasteRow { "other control characters become blanks", 0, "", 0, 0, "a\x01\x1B" "b", "a  b" },
        TPasteRow { "C1 control characters become blanks", 0, "", 0, 0, "a\xC2\x80\xC2\x9F\xC2\xA0" "b",
            "a  \xC2\xA0" "b" },
        TPasteRow { "a paste longer than the limit takes what fits", 5, "", 0, 0, "abcdefgh", "abcde" },
        TPasteRow { "what fits after the text there", 5, "ab", 2, 0, "cdefg", "abcde" },
        TPasteRow { "pasted in the middle, the text after it stays", 6, "abEF", 2, 0, "cdXYZ", "abcdEF" },
        TPasteRow { "a letter that does not fit whole is left out", 4, "a", 1, 0, "\xC3\xA4\xC3\xB6", "a\xC3\xA4" },
        TPasteRow { "a selection is replaced by the first line", 0, "abcdef", 2, 2, "XY\nZ", "abXYef" },
        TPasteRow { "a paste that starts with a line break puts nothing in", 0, "keep", 4, 0, "\nother", "keep" },
        TPasteRow { "a full field takes nothing", 3, "abc", 3, 0, "d", "abc" },
        TPasteRow { "the text the program set is shown as it is", 0, "a\tb", 3, 0, "c", "a\tbc" }),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST(Edit, LowerMaxLengthCutsThePresentText)
{
    std::unique_ptr<TEdit> edit(Create<TEdit>(nullptr));
    edit->SetText("abcdef");
    // Lowering the limit below the present length trims the stored text at once, not only later
    // typing.
    edit->SetMaxLength(2);
    EXPECT_EQ(edit->Text(), "ab");
}

TEST(Edit, NumbersOnlyTakesDigits)
{
    std::unique_ptr<TEdit> edit(Create<TEdit>(nullptr));
    edit->SetNumbersOnly(true);
    auto* line = static_cast<QLineEdit*>(edit->Private().Widget);
    // Digits typed by the user are taken.
    line->insert(QStringLiteral("12"));
    line->insert(QStringLiteral("a"));
    EXPECT_EQ(edit->Text(), "12");
    line->setCursorPosition(0);
    line->insert(QStringLiteral("-"));
    // A minus typed at the start is refused even though the text is a number.
    EXPECT_EQ(edit->Text(), "12") << "the user cannot type a minus";
    // The program's number keeps its sign and can be typed on.
    edit->SetText("-1");
    EXPECT_EQ(edit->Text(), "-1");
    // Moves the cursor to the end without selecting, so the digit typed next is appended after the
    // program's "-1".
    line->end(false);
    line->insert(QStringLiteral("5"));
    EXPECT_EQ(edit->Text(), "-15");
    line->insert(QStringLiteral("-"));
    // A second minus is refused even where a minus is already present.
    EXPECT_EQ(edit->Text(), "-15");
}

TEST(ComboBox, PicksItemsByTextAndReportsTheUsersChoice)
{
    std::unique_ptr<TComboBox> combo(Create<TComboBox>(nullptr));
    // Items are added in order, so EN_US has index 0 and DE_DE index 1.
    combo->Items().Add(std::string_view("EN_US"));
    combo->Items().Add(std::string_view("DE_DE"));
    // With items but nothing picked yet, the text is empty.
    EXPECT_EQ(combo->Text(), "");
    combo->SetText("DE_DE");
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "DE_DE");
    // A text that matches no item clears the pick to -1 instead of keeping the previous index.
    combo->SetText("FR_FR");
    EXPECT_EQ(combo->ItemIndex(), -1);
    // Starts at -2, a value neither a valid index nor -1, so the test can tell whether the handler
    // ran at all.
    int selected = -2;
    combo->OnItemSelect = [&](TObject*, int index) { selected = index; };
    auto* box = static_cast<QComboBox*>(combo->Private().Widget);
    // The box is a pick list, not editable, so its text can only be one of the items.
    EXPECT_FALSE(box->isEditable());
    // Emitting activated stands for the user's choice; the handler receives the index as it is.
    emit box->activated(0);
    EXPECT_EQ(selected, 0);
    // Replacing an item's string updates the visible entry in the wrapped box.
    combo->Items().SetStrings(0, "EN_GB");
    EXPECT_EQ(box->itemText(0), QStringLiteral("EN_GB"));
}

TEST(ComboBox, TheUsersPickByKeyIsReportedAndTheProgramsIsNot)
{
    std::unique_ptr<TComboBox> combo(Create<TComboBox>(nullptr));
    combo->SetBounds(0, 0, 140, 20);
    for (const char* item : { "Left justify", "Right justify", "Center" })
        combo->Items().Add(std::string_view(item));
    std::vector<int> picks;
    combo->OnItemSelect = [&](TObject*, int index) { picks.push_back(index); };
    // A pick made by the program through SetText is not reported.
    combo->SetText("Right justify");
    EXPECT_TRUE(picks.empty());
    combo->Show();
    // From index 1, Down moves to 2; the two Up presses then go to 1 and 0, and each key pick is
    // reported in order, giving 2, 1, 0.
    TestVirtualKey(*combo, VK_DOWN, 0);
    EXPECT_EQ(combo->Text(), "Center");
    TestVirtualKey(*combo, VK_UP, 0);
    TestVirtualKey(*combo, VK_UP, 0);
    EXPECT_EQ(combo->Text(), "Left justify");
    EXPECT_EQ(picks, (std::vector<int> { 2, 1, 0 }));
}

} // namespace
