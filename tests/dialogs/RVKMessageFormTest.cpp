/*
 * Tests TMessageForm on its own, without the dialog functions. Creation places the children at
 * fixed set-up bounds; the tests then set MessageText, ShowList, ShowCancel, ShowHelp,
 * YesNoButtons and IconKind and call HandleNeeded, which runs the layout they check. The layout
 * sizes the icon and text band from the icon and the memo's wrapped lines, puts the list under the
 * band, and centres the visible buttons along the bottom. Further tests cover word wrap by
 * comparing rendered ink rows, the help callback's argument, focus while shown modally, and when
 * captions are read.
 */
#include "dialogs/RVKMessageForm.h"
#include "platform/core/Components.h"
#include "platform/testing/ModalTestHooks.h"
#include "platform/testing/TestHooks.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Form width 375 minus a 4-pixel frame on each side: 367.
constexpr int ClientWidth = 375 - 2 * 4;

struct TIconSize {
    int Width;
    int Height;
};

// Asks a standalone system icon for its size, so expected positions follow the real icon instead
// of fixed numbers.
TIconSize IconSize(std::int32_t id)
{
    std::unique_ptr<TSystemIcon> icon(Create<TSystemIcon>(nullptr));
    icon->SetID(id);
    return { icon->Width(), icon->Height() };
}

// Form with only its text set and no handle yet; tests set the other fields before HandleNeeded,
// which lays the form out.
std::unique_ptr<TMessageForm> NewForm(const char* text)
{
    std::unique_ptr<TMessageForm> form(Create<TMessageForm>(nullptr));
    form->MessageText = text;
    return form;
}

TEST(MessageFormTest, SetUpCreatesAndPlacesTheChildren)
{
    std::unique_ptr<TMessageForm> form(Create<TMessageForm>(nullptr));
    EXPECT_EQ(form->Width(), 375);
    EXPECT_EQ(form->Height(), 300);
    EXPECT_EQ(form->BorderStyle(), bsDialog);
    EXPECT_EQ(form->BorderIcons(), biSystemMenu);
    EXPECT_FALSE(form->Showing());
    struct TRow {
        const char* What;
        TButton* Button;
        const char* Caption;
    };
    for (const TRow& row : { TRow { "OK", form->OKBUTTON, "~OK" }, TRow { "Cancel", form->CANCELBUTTON, "~Cancel" },
             TRow { "Help", form->HELPBUTTON, "~Help" } }) {
        EXPECT_EQ(row.Button->Parent(), form.get()) << row.What;
        EXPECT_EQ(row.Button->Owner(), form.get()) << row.What;
        // TRect here is left, bottom, width and height; all three buttons share the same set-up
        // place until the layout moves them.
        EXPECT_EQ(TRect({ row.Button->Left(), row.Button->Bottom(), row.Button->Width(), row.Button->Height() }),
            TRect({ 0, 10, 80, 30 }))
            << row.What;
        EXPECT_EQ(row.Button->Caption(), row.Caption) << row.What;
        EXPECT_TRUE(row.Button->TabStop()) << row.What;
        EXPECT_TRUE(row.Button->Hint().Empty()) << row.What;
    }
    EXPECT_TRUE(static_cast<bool>(form->HELPBUTTON->OnClick));
    EXPECT_EQ(form->IMAGE->Left(), 10);
    EXPECT_EQ(form->IMAGE->Bottom(), 220);
    // Set-up shows icon 10 and a visible list; the layout changes both by the flags.
    EXPECT_EQ(form->IMAGE->ID(), 10);
    TCustomMemo* memo = form->MESSAGEMEMO;
    EXPECT_EQ(TRect({ memo->Left(), memo->Bottom(), memo->Width(), memo->Height() }), TRect({ 55, 160, 300, 105 }));
    EXPECT_TRUE(memo->ParentColor());
    EXPECT_EQ(memo->BorderStyle(), bsNone);
    EXPECT_TRUE(memo->ReadOnly());
    EXPECT_TRUE(memo->WordWrap());
    EXPECT_TRUE(memo->StoreLines());
    TListBox* list = form->LISTBOX;
    EXPECT_EQ(TRect({ list->Left(), list->Bottom(), list->Width(), list->Height() }), TRect({ 50, 50, 275, 110 }));
    EXPECT_TRUE(list->Visible());
}

// One flag set, the icon ID and button positions the layout must give it, and which button answers
// Esc.
struct TLayoutRow {
    const char* What;
    bool ShowList;
    bool ShowCancel;
    bool ShowHelp;
    bool YesNo;
    std::uint32_t IconKind;
    std::int32_t ID;
    // Left of Help, OK and Cancel.
    int HelpLeft;
    int OKLeft;
    int CancelLeft;
    // The button whose Cancel is set: 'O' OK, 'C' Cancel.
    char EscButton;
};

void PrintTo(const TLayoutRow& row, std::ostream* out) { *out << row.What; }

class MessageLayoutTest : public ::testing::TestWithParam<TLayoutRow> { };

TEST_P(MessageLayoutTest, SetupShowLaysTheDialogOut)
{
    const TLayoutRow& row = GetParam();
    std::unique_ptr<TMessageForm> form = NewForm("One line.");
    form->ShowList = row.ShowList;
    form->ShowCancel = row.ShowCancel;
    form->ShowHelp = row.ShowHelp;
    form->YesNoButtons = row.YesNo;
    // Rows map kind 0 to 10, 1 to 11, 2 to 12, 3 to 13, and both 4 and 0xFFFFFFFF to 10.
    form->IconKind = row.IconKind;
    form->HandleNeeded();

    TCustomMemo* memo = form->MESSAGEMEMO;
    TSystemIcon* image = form->IMAGE;
    EXPECT_EQ(image->ID(), row.ID);
    TIconSize icon = IconSize(row.ID);
    EXPECT_EQ(image->Width(), icon.Width);
    EXPECT_EQ(image->Height(), icon.Height);
    int textHeight = memo->Font()->Height() + 10;
    // Band height, e.g. icon 32 and text 26 give 32; the memo takes the whole band.
    int band = std::max(icon.Height, textHeight);
    EXPECT_EQ(memo->Height(), band);
    // 60 below the band for the buttons, or 180 when the list must fit too.
    EXPECT_EQ(form->ClientHeight(), row.ShowList ? band + 180 : band + 60);
    // With the list, the memo sits at 170, above the list's top at 50 + 110 = 160.
    EXPECT_EQ(memo->Bottom(), row.ShowList ? 170 : 50);
    // The icon is centred in the band: band 40 and icon 32 put it 4 above the memo's bottom.
    EXPECT_EQ(image->Bottom(), memo->Bottom() + (band - icon.Height) / 2);
    EXPECT_EQ(image->Left(), 10);
    // Icon at 10 plus its width and a 10-pixel gap.
    EXPECT_EQ(memo->Left(), icon.Width + 20);
    EXPECT_EQ(memo->Width(), 300);

    TListBox* list = form->LISTBOX;
    EXPECT_EQ(list->Visible(), row.ShowList);
    EXPECT_EQ(list->Left(), memo->Left());
    // Same margin on both sides: 367 − 2 × memo left.
    EXPECT_EQ(list->Width(), ClientWidth - 2 * memo->Left());
    EXPECT_EQ(list->Bottom(), 50);
    EXPECT_EQ(list->Height(), 110);

    EXPECT_EQ(form->ClientWidth(), ClientWidth);
    EXPECT_EQ(form->HELPBUTTON->Left(), row.HelpLeft);
    EXPECT_EQ(form->OKBUTTON->Left(), row.OKLeft);
    EXPECT_EQ(form->CANCELBUTTON->Left(), row.CancelLeft);
    for (TButton* button : { form->HELPBUTTON, form->OKBUTTON, form->CANCELBUTTON }) {
        EXPECT_EQ(button->Bottom(), 10);
        EXPECT_EQ(button->Width(), 80);
        EXPECT_EQ(button->Height(), 30);
    }
    EXPECT_EQ(form->HELPBUTTON->Visible(), row.ShowHelp);
    EXPECT_EQ(form->CANCELBUTTON->Visible(), row.ShowCancel);
    // Esc goes to Cancel when it is shown, otherwise to OK, which then also answers Yes.
    EXPECT_EQ(form->OKBUTTON->Cancel(), row.EscButton == 'O');
    EXPECT_EQ(form->CANCELBUTTON->Cancel(), row.EscButton == 'C');
    EXPECT_EQ(form->OKBUTTON->Caption(), row.YesNo ? "~Yes" : "~OK");
    // Help keeps mrNone, so clicking it never closes the form.
    EXPECT_EQ(form->OKBUTTON->ModalResult(), row.YesNo ? 0x8035u : 0x8032u);
    EXPECT_EQ(form->CANCELBUTTON->Caption(), row.YesNo ? "~No" : "~Cancel");
    EXPECT_EQ(form->CANCELBUTTON->ModalResult(), row.YesNo ? 0x8036u : 0x8033u);
    EXPECT_EQ(form->HELPBUTTON->Caption(), "~Help");
    EXPECT_EQ(form->HELPBUTTON->ModalResult(), mrNone);
}

// ClientWidth 367: one button starts at 183 - 40, two at 183 - 85, three at 183 - 130.
INSTANTIATE_TEST_SUITE_P(Rows, MessageLayoutTest,
    ::testing::Values(TLayoutRow { "question, OK and Cancel", false, true, false, false, 1, 11, 98, 98, 188, 'C' },
        TLayoutRow { "only OK: centred, Esc answers OK", false, false, false, false, 0, 10, 143, 143, 233, 'O' },
        TLayoutRow { "all three buttons: W = 260", false, true, true, false, 2, 12, 53, 143, 233, 'C' },
        TLayoutRow { "Help and OK", false, false, true, false, 3, 13, 98, 188, 278, 'O' },
        TLayoutRow { "Yes and No", false, true, false, true, 1, 11, 98, 98, 188, 'C' },
        TLayoutRow { "Yes alone: Esc answers Yes", false, false, false, true, 1, 11, 143, 143, 233, 'O' },
        TLayoutRow { "with the list", true, true, false, false, 2, 12, 98, 98, 188, 'C' },
        TLayoutRow { "with the list and Help", true, true, true, false, 0, 10, 53, 143, 233, 'C' },
        TLayoutRow { "icon kind 4: information", false, true, false, false, 4, 10, 98, 98, 188, 'C' },
        TLayoutRow { "icon kind far out: information", true, true, false, false, 0xFFFFFFFFu, 10, 98, 98, 188, 'C' }),
    [](const auto& info) { return TestNameOf(info.param.What); });

// The rows of a picture that hold anything but the background of its top-left corner:
// the highest and the lowest (PM coordinates), or (-1, -1) for none.
std::pair<int, int> InkRows(const TTestImage& image)
{
    // PM counts y from the bottom, so Height() − 1 is the top row and its first pixel the top-left
    // corner.
    TColor background = image.Pixel(0, image.Height() - 1);
    int top = -1, bottom = -1;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.Pixel(x, y) != background) {
                // The loop rises from y = 0, so the first inked row is the lowest and the last one
                // kept is the highest.
                if (bottom < 0)
                    bottom = y;
                top = y;
                break;
            }
    return { top, bottom };
}

// 24 copies of a 30-character sentence, 720 characters, far wider than the 300-pixel memo.
TEST(MessageFormTest, ALongMessageIsWrappedAndTheDialogGrowsWithIt)
{
    std::string text;
    for (int i = 0; i < 24; ++i)
        text += "This message goes on and on. ";
    BoundedString message(text);
    std::unique_ptr<TMessageForm> form = NewForm(message.Data());
    form->ShowCancel = true;
    form->IconKind = 1;
    form->HandleNeeded();
    TCustomMemo* memo = form->MESSAGEMEMO;
    // More than three lines' height shows the text was wrapped, not left on one line.
    EXPECT_GT(memo->Height(), 3 * memo->Font()->Height() + 10) << "word wrap at the memo width";
    EXPECT_EQ(form->ClientHeight(), memo->Height() + 60);

    // The same text in a memo of the same width with room to spare shows all of it: the
    // dialog's memo must show as much, from its first line to its last.
    std::unique_ptr<TCustomMemo> roomy(Create<TCustomMemo>(nullptr));
    roomy->SetBounds(0, 0, memo->Width(), memo->Height() + 20 * memo->Font()->Height());
    roomy->SetFont(memo->Font());
    roomy->SetBorderStyle(bsNone);
    roomy->SetColor(memo->Color());
    roomy->SetReadOnly(true);
    roomy->Lines().Add(message.View());
    auto [roomyTop, roomyBottom] = InkRows(RenderControl(*roomy));
    auto [top, bottom] = InkRows(RenderControl(*memo));
    ASSERT_GE(roomyBottom, 0) << "the text is drawn";
    ASSERT_GE(top, 0) << "the text is drawn";
    // If lines were cut off at the top, the last line would lie less deep under the top edge than
    // in the roomy memo.
    EXPECT_EQ(memo->Height() - 1 - bottom, roomy->Height() - 1 - roomyBottom)
        << "the last line lies as deep under the top as with room to spare: every line shows";
    // A lowest ink row of 0 would mean the text ran into the memo's lower edge.
    EXPECT_GT(bottom, 0) << "and it is not cut at the memo's lower edge";
}

TEST(MessageFormTest, TheMessageIsSplitAtCrLfIntoTheMemo)
{
    std::unique_ptr<TMessageForm> form = NewForm("File does not exist: \r\n/usr/bin/mail\r\nSave anyway?");
    form->HandleNeeded();
    TCustomMemo* memo = form->MESSAGEMEMO;
    ASSERT_EQ(memo->Lines().Count(), 3);
    EXPECT_EQ(memo->Lines().Strings(1), "/usr/bin/mail");
    // Default icon kind 0 gives ID 10; three CR LF lines set the text height.
    int band = std::max(IconSize(10).Height, 3 * memo->Font()->Height() + 10);
    EXPECT_EQ(memo->Height(), band);
}

// This file's own record of help calls, in its own unnamed namespace.
std::vector<std::uint32_t> HelpCalls;
void RecordHelp(std::uint32_t data) { HelpCalls.push_back(data); }

struct THelpRow {
    const char* What;
    std::vector<std::uint32_t> Objects;
    int Selected;
    bool ShowList;
    std::vector<std::uint32_t> Calls;
};

void PrintTo(const THelpRow& row, std::ostream* out) { *out << row.What; }

class HelpButtonTest : public ::testing::TestWithParam<THelpRow> { };

// The selected row's object goes to the callback as 32 bits; with no selection, an empty list or a
// hidden list it gets 0.
TEST_P(HelpButtonTest, HelpPassesTheSelectedRowsObject)
{
    const THelpRow& row = GetParam();
    HelpCalls.clear();
    std::unique_ptr<TMessageForm> form = NewForm("Help?");
    form->ShowHelp = true;
    form->ShowList = row.ShowList;
    form->HelpCallback = RecordHelp;
    for (std::uint32_t object : row.Objects)
        form->LISTBOX->Items().AddObject("row", reinterpret_cast<TObject*>(static_cast<std::uintptr_t>(object)));
    form->HandleNeeded();
    form->LISTBOX->SetItemIndex(row.Selected);
    form->HELPBUTTON->Click();
    EXPECT_EQ(HelpCalls, row.Calls);
}

INSTANTIATE_TEST_SUITE_P(Rows, HelpButtonTest,
    ::testing::Values(THelpRow { "selected row", { 7, 42, 9 }, 1, true, { 42 } },
        THelpRow { "the full 32 bits", { 0xFFFFFFFFu }, 0, true, { 0xFFFFFFFFu } },
        THelpRow { "no row selected", { 7, 42 }, -1, true, { 0 } },
        THelpRow { "empty list shown", {}, -1, true, { 0 } },
        THelpRow { "hidden list", {}, -1, false, { 0 } }),
    [](const auto& info) { return TestNameOf(info.param.What); });

// Without a callback the click does nothing and leaves ModalResult at mrNone, so the form would
// stay open.
TEST(MessageFormTest, HelpWithoutACallbackDoesNothing)
{
    std::unique_ptr<TMessageForm> form = NewForm("Help?");
    form->ShowHelp = true;
    form->HandleNeeded();
    form->HELPBUTTON->Click();
    EXPECT_EQ(form->ModalResult(), mrNone);
}

// Help is pressed first, with no list rows, so the callback gets 0 and the form stays open for the
// second answer, Esc, which gives mrCancel.
TEST(MessageFormTest, ShownModallyTheFocusIsOnOKAndHelpKeepsTheDialogOpen)
{
    HelpCalls.clear();
    std::unique_ptr<TMessageForm> form = NewForm("Which one?");
    form->ShowHelp = true;
    form->ShowCancel = true;
    form->HelpCallback = RecordHelp;
    bool okFocused = false;
    TModalAnswer help = PressButtonCaption("~Help");
    help.Inspect = [&](TForm&) {
        ModalProcessEvents();
        okFocused = form->OKBUTTON->Focused();
    };
    AnswerNextModal(help);
    AnswerNextModal(PressEscape());
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_TRUE(okFocused);
    EXPECT_EQ(HelpCalls, (std::vector<std::uint32_t> { 0 }));
    ASSERT_EQ(ModalCaptures().size(), 2u);
    EXPECT_EQ(ModalCaptures()[0].Buttons, (std::vector<std::string> { "~Help", "~OK", "~Cancel" }));
    // No fixture here clears the hooks, so the test clears its own answers and captures.
    ClearModalAnswers();
}

// Help's caption is read when the form is made and OK's when it is laid out; the globals are
// restored for later tests.
TEST(MessageFormTest, CaptionsAreReadWhenTheFormIsMadeAndWhenItIsLaidOut)
{
    BoundedString savedOK = OKButtonCaption;
    BoundedString savedHelp = HelpButtonCaption;
    HelpButtonCaption = "~Hilfe";
    std::unique_ptr<TMessageForm> form = NewForm("text");
    HelpButtonCaption = "~Later";
    OKButtonCaption = "~Jawohl";
    form->HandleNeeded();
    EXPECT_EQ(form->HELPBUTTON->Caption(), "~Hilfe") << "from the set-up";
    EXPECT_EQ(form->OKBUTTON->Caption(), "~Jawohl") << "from the layout";
    OKButtonCaption = savedOK;
    HelpButtonCaption = savedHelp;
}

} // namespace
