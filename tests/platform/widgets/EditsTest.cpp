#include "platform/testing/ModalTestHooks.h"
#include "platform/widgets/ControlsPrivate.h"
#include "platform/widgets/Memo.h"
#include "platform/widgets/Edits.h"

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
        EXPECT_EQ(sender, edit.get());
        ++changes;
    };
    edit->SetText("C:\\OS2\\NETSCAPE.EXE");
    EXPECT_EQ(changes, 1);
    edit->SetText("");
    EXPECT_EQ(changes, 2);
    // Typing goes through the same signal.
    static_cast<QLineEdit*>(edit->Private().Widget)->insert(QStringLiteral("x"));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(edit->Text(), "x");
}

struct TMaxLengthRow {
    const char* What;
    int MaxLength;
    std::string Text;
    std::string Expected;
};

class EditMaxLength : public ::testing::TestWithParam<TMaxLengthRow> { };

TEST_P(EditMaxLength, CutsAtBytesOnWholeCharacters)
{
    const TMaxLengthRow& row = GetParam();
    std::unique_ptr<TEdit> edit(Create<TEdit>(nullptr));
    edit->SetMaxLength(row.MaxLength);
    edit->SetText(BoundedString(row.Text));
    EXPECT_EQ(edit->Text().Str(), row.Expected) << row.What;
}

INSTANTIATE_TEST_SUITE_P(Rows, EditMaxLength,
    ::testing::Values(TMaxLengthRow { "ASCII within the limit", 5, "abcde", "abcde" },
        TMaxLengthRow { "ASCII over the limit", 3, "abcde", "abc" },
        TMaxLengthRow { "two-byte letters count twice", 4, "\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\xA4\xC3\xB6" },
        TMaxLengthRow { "a letter split by the limit is left out", 3, "\xC3\xA4\xC3\xB6", "\xC3\xA4" },
        TMaxLengthRow { "three-byte character at the edge", 5, "ab\xE2\x82\xAC" "c", "ab\xE2\x82\xAC" },
        TMaxLengthRow { "0 means the bound of every text", 0, std::string(300, 'a'), std::string(255, 'a') }));

TEST(Edit, TypingBeyondMaxLengthIsRefused)
{
    std::unique_ptr<TEdit> edit(Create<TEdit>(nullptr));
    edit->SetMaxLength(3);
    auto* line = static_cast<QLineEdit*>(edit->Private().Widget);
    line->insert(QStringLiteral("a\u00E4"));
    EXPECT_EQ(edit->Text(), "a\xC3\xA4");
    line->insert(QStringLiteral("b"));
    EXPECT_EQ(edit->Text(), "a\xC3\xA4");
}

TEST(Edit, LowerMaxLengthCutsThePresentText)
{
    std::unique_ptr<TEdit> edit(Create<TEdit>(nullptr));
    edit->SetText("abcdef");
    edit->SetMaxLength(2);
    EXPECT_EQ(edit->Text(), "ab");
}

TEST(Edit, NumbersOnlyTakesDigits)
{
    std::unique_ptr<TEdit> edit(Create<TEdit>(nullptr));
    edit->SetNumbersOnly(true);
    auto* line = static_cast<QLineEdit*>(edit->Private().Widget);
    line->insert(QStringLiteral("12"));
    line->insert(QStringLiteral("a"));
    EXPECT_EQ(edit->Text(), "12");
    line->setCursorPosition(0);
    line->insert(QStringLiteral("-"));
    EXPECT_EQ(edit->Text(), "12") << "the user cannot type a minus";
    // The program's number keeps its sign and can be typed on.
    edit->SetText("-1");
    EXPECT_EQ(edit->Text(), "-1");
    line->end(false);
    line->insert(QStringLiteral("5"));
    EXPECT_EQ(edit->Text(), "-15");
    line->insert(QStringLiteral("-"));
    EXPECT_EQ(edit->Text(), "-15");
}

TEST(ComboBox, PicksItemsByTextAndReportsTheUsersChoice)
{
    std::unique_ptr<TComboBox> combo(Create<TComboBox>(nullptr));
    combo->Items().Add(std::string_view("EN_US"));
    combo->Items().Add(std::string_view("DE_DE"));
    EXPECT_EQ(combo->Text(), "");
    combo->SetText("DE_DE");
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "DE_DE");
    combo->SetText("FR_FR");
    EXPECT_EQ(combo->ItemIndex(), -1);
    int selected = -2;
    combo->OnItemSelect = [&](TObject*, int index) { selected = index; };
    auto* box = static_cast<QComboBox*>(combo->Private().Widget);
    EXPECT_FALSE(box->isEditable());
    emit box->activated(0);
    EXPECT_EQ(selected, 0);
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
    combo->SetText("Right justify");
    EXPECT_TRUE(picks.empty());
    combo->Show();
    TestVirtualKey(*combo, VK_DOWN, 0);
    EXPECT_EQ(combo->Text(), "Center");
    TestVirtualKey(*combo, VK_UP, 0);
    TestVirtualKey(*combo, VK_UP, 0);
    EXPECT_EQ(combo->Text(), "Left justify");
    EXPECT_EQ(picks, (std::vector<int> { 2, 1, 0 }));
}

} // namespace
