/*
 * Checks the cool-bar sections editor dialog by comparing three things as strings: the list's
 * rows, the values its controls show and the sections the bar stores. Scripted tests click rows,
 * type and press buttons, capturing the state after each step. A table of cases drives the same
 * dialog through its button handlers directly and runs through one parameterised test. The last
 * two tests hook painting: rebuilding the list must repaint the bar once, and the list must paint
 * nothing until the rebuild is done.
 */
#include "SectionsEditorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// What only the cool-bar sections editor does: the controls apply only when the section
// is stored, sections move up and down, and the list is rebuilt whole.

namespace {

using TDialogClass = TCoolSectionsPropEditDialog;
using CoolSectionsEditorTest = SectionsEditorTest<TCoolEditor>;

// The three starting sections A, B and C, shared by the scripted tests and the table; their stored
// forms are spelled out as SectionA, SectionB and SectionC below.
const auto& ThreeSections = TCoolEditor::ThreeSections;

// Shown reads what the dialog's controls hold now, and Describe reads what a section actually
// stores; comparing the two is how the tests tell typing from storing. In both, the
// slash-separated parts start with text, width, minimum, maximum, image, hot image and disabled
// image, as the empty-number case below bears out with 100/0/10000/10000/10000/10000.
std::string Shown(TDialogClass& d) { return TCoolEditor::Shown(d); }

// Where Shown writes the names the controls show, such as Center/Text, Describe writes the
// section's numbers, 2/0. Both end with a flag group that reads C-D once Disabled is set and C--
// while it is clear.
std::string Describe(const TCoolSection2* s) { return TCoolEditor::Describe(s); }

// One user session through the real controls: open, pick B, type over three fields, press Up, then
// OK. The state is captured after each step so that a failing expectation names the step that went
// wrong.
TEST_F(CoolSectionsEditorTest, AUserChangesTheSecondSectionAndMovesItUp)
{
    AddSections(ThreeSections);
    std::vector<std::string> opened, rowsAfterUp;
    std::string shownSecond, sectionWhileTyping, shownAfterUp;
    bool rowsCarrySections = false;
    int indexAfterUp = -1;
    // The lambda runs while the dialog is open, so every read of the list or the controls sees the
    // dialog's live state. The value returned is the dialog's result, which is checked as 0 below.
    std::int32_t result = Edit(
        [&](TDialogClass& d) {
            TListBox& list = *d.SectionsListBox;
            opened = Rows(list);
            opened.push_back(Shown(d));
            // Each row's object is the bar's own section pointer, so the rows point at the stored
            // sections themselves.
            rowsCarrySections = list.Items().Objects(0) == Control->Sections()->Items(0)
                && list.Items().Objects(2) == Control->Sections()->Items(2);
            // Selecting row 1 fills the controls from B, so shownSecond holds B's stored values in
            // the dialog's form.
            ClickRow(list, 1);
            shownSecond = Shown(d);
            TypeOver(*d.TextEdit, "Bee");
            TypeOver(*d.HotImageEdit, "7");
            Tick(*d.DisabledCheckBox);
            // Read straight from the bar after the typing and the tick. The expectation below
            // shows B unchanged, because the controls reach a section only when it is stored.
            sectionWhileTyping = Describe(Control->Sections()->Items(1));
            // Up first stores the edited controls into B and then moves B above A. The rows are
            // renumbered and renamed from the stored text, giving 0 - Bee, 1 - A, 2 - C.
            Click(*FindButton(d, "&Up"));
            rowsAfterUp = Rows(list);
            indexAfterUp = list.ItemIndex();
            shownAfterUp = Shown(d);
            Click(*FindButton(d, "~Ok"));
        },
        PressEscape());
    // Opening selects the first row, so the extra entry after the rows is A as the controls show
    // it.
    EXPECT_EQ(opened, (std::vector<std::string> { "0 - A", "1 - B", "2 - C", "A/50/0/10000/0/1/2/Center/Text/C--" }));
    EXPECT_TRUE(rowsCarrySections);
    EXPECT_EQ(shownSecond, "B/70/0/300/3/-1/-1/Center/Text/C-D");
    EXPECT_EQ(sectionWhileTyping, "B/70/0/300/3/-1/-1/2/0/C-D") << "nothing applies before the section is stored";
    EXPECT_EQ(rowsAfterUp, (std::vector<std::string> { "0 - Bee", "1 - A", "2 - C" }));
    EXPECT_EQ(indexAfterUp, 0) << "the moved section stays focused";
    // Tick toggled Disabled, so B's C-D became C--, and HotImageEdit turned the hot image from -1
    // into 7. The disabled image stays -1.
    EXPECT_EQ(shownAfterUp, "Bee/70/0/300/3/7/-1/Center/Text/C--");
    EXPECT_EQ(result, 0);
    // OK keeps both the moved order and the stored edits.
    EXPECT_EQ(Sections(), (std::vector<std::string> { "Bee/70/0/300/3/7/-1/2/0/C--", "A/50/0/10000/0/1/2/2/0/C--",
                              "C/80/0/10000/4/5/6/2/0/C--" }));
}

TEST_F(CoolSectionsEditorTest, NewFocusesTheTextEditForTyping)
{
    AddSections({ { "A" } });
    std::string typedInto;
    std::int32_t result = Edit(
        [&](TDialogClass& d) {
            Click(*FindButton(d, "&New"));
            // After New, keyboard focus must sit in the text edit at every level: the screen's
            // active control, the dialog's active control and the edit's own focus.
            EXPECT_EQ(Screen().ActiveControl(), d.TextEdit);
            EXPECT_EQ(d.ActiveControl(), d.TextEdit);
            EXPECT_TRUE(d.TextEdit->Focused());
            TestTypeText(*d.TextEdit, "Z");
            typedInto = d.TextEdit->Text().Str();
        },
        PressModalResult(mrOK));
    EXPECT_EQ(typedInto, "Z");
    EXPECT_EQ(result, 0);
    // The new section takes the cool defaults: width 60 and every image -1. The typed Z reaches it
    // because OK stores the current section, while A keeps the same defaults it started with.
    EXPECT_EQ(Sections(), (std::vector<std::string> { "A/60/0/10000/-1/-1/-1/2/0/C--", "Z/60/0/10000/-1/-1/-1/2/0/C--" }));
}

using TCase = TEditorCase<TCoolEditor>;

// Shown and stored forms of the three starting sections, used as expectations across the table.
const std::string ShownA = "A/50/0/10000/0/1/2/Center/Text/C--";
const std::string SectionA = "A/50/0/10000/0/1/2/2/0/C--";
const std::string SectionB = "B/70/0/300/3/-1/-1/2/0/C-D";
const std::string SectionC = "C/80/0/10000/4/5/6/2/0/C--";

// Each case gives a name and the starting sections, then an action run inside the dialog and how
// the dialog is ended. It then lists the rows, the shown controls and the stored sections expected
// afterwards. The last field is the result: 0 where the dialog ends by a result press and 1 where
// it ends by Escape.
const TCase CoolCases[] = {
    { "empty collection: Update, Up, Down and Delete do nothing, OK stores nothing", {},
        [](TDialogClass& d) {
            // The handlers are called directly with a null sender on an empty collection. They
            // must act on nothing, and the shown string is made only of empty parts and the flag
            // group.
            d.UpdateButtonOnClick(nullptr);
            d.UpButtonOnClick(nullptr);
            d.DownButtonOnClick(nullptr);
            d.DeleteButtonOnClick(nullptr);
        },
        TModalAnswerKind::PressResult, {}, "/////////---", {}, 0 },
    { "New on an empty collection adds the cool defaults and shows them", {},
        [](TDialogClass& d) { d.NewButtonOnClick(nullptr); }, TModalAnswerKind::PressResult, { "0 - " },
        "/60/0/10000/-1/-1/-1/Center/Text/C--", { "/60/0/10000/-1/-1/-1/2/0/C--" }, 0 },
    { "Up on the second section makes it the first, renumbered", ThreeSections,
        [](TDialogClass& d) {
            // Up stores the controls into the selected section before moving it. The moved section
            // stays selected at its new index 0.
            d.SectionsListBox->SetItemIndex(1);
            d.UpButtonOnClick(nullptr);
            EXPECT_EQ(d.SectionsListBox->ItemIndex(), 0);
        },
        TModalAnswerKind::PressResult, { "0 - B", "1 - A", "2 - C" }, "B/70/0/300/3/-1/-1/Center/Text/C-D",
        { SectionB, SectionA, SectionC }, 0 },
    { "Down on the last section only stores; Up and Down then bring it back", ThreeSections,
        [](TDialogClass& d) {
            // Worked trace: image 9 is typed for C. Down on the last row has nowhere to go and
            // only stores the image. Up then moves C to index 1, and Down moves it back to 2, so
            // the rows end as they began with C holding image 9.
            d.SectionsListBox->SetItemIndex(2);
            d.ImageEdit->SetText("9");
            d.DownButtonOnClick(nullptr);
            d.UpButtonOnClick(nullptr);
            d.DownButtonOnClick(nullptr);
            EXPECT_EQ(d.SectionsListBox->ItemIndex(), 2);
        },
        TModalAnswerKind::PressResult, { "0 - A", "1 - B", "2 - C" }, "C/80/0/10000/9/5/6/Center/Text/C--",
        { SectionA, SectionB, "C/80/0/10000/9/5/6/2/0/C--" }, 0 },
    { "Up on the first section only stores", ThreeSections,
        [](TDialogClass& d) {
            // Up on the first row cannot move, but it stores the ticked Disabled into A at once.
            // The check on Items(0) sees this while the dialog is still open.
            d.DisabledCheckBox->SetChecked(true);
            d.UpButtonOnClick(nullptr);
            EXPECT_EQ(d.Sections->Items(0)->Disabled(), true);
        },
        TModalAnswerKind::PressResult, { "0 - A", "1 - B", "2 - C" }, "A/50/0/10000/0/1/2/Center/Text/C-D",
        { "A/50/0/10000/0/1/2/2/0/C-D", SectionB, SectionC }, 0 },
    { "deleting the last section focuses the new last one", ThreeSections,
        [](TDialogClass& d) {
            // After index 2 is deleted, the selection moves to the row that is now last, index 1,
            // and the controls show B.
            d.SectionsListBox->SetItemIndex(2);
            d.DeleteButtonOnClick(nullptr);
            EXPECT_EQ(d.SectionsListBox->ItemIndex(), 1);
        },
        TModalAnswerKind::PressResult, { "0 - A", "1 - B" }, "B/70/0/300/3/-1/-1/Center/Text/C-D", { SectionA, SectionB },
        0 },
    { "deleting the first section focuses the one now first; its unstored changes go with it", ThreeSections,
        [](TDialogClass& d) {
            // The text typed for A is never stored: deleting A drops it, and the controls show B,
            // now at index 0.
            d.TextEdit->SetText("lost");
            d.DeleteButtonOnClick(nullptr);
            EXPECT_EQ(d.SectionsListBox->ItemIndex(), 0);
        },
        TModalAnswerKind::PressResult, { "0 - B", "1 - C" }, "B/70/0/300/3/-1/-1/Center/Text/C-D", { SectionB, SectionC },
        0 },
    { "a new width is cut by the old limit, a second Update widens it", { { "A", 200, 300 } },
        [](TDialogClass& d) {
            // Worked trace: A starts at width 200 with maximum 300. The first Update applies width
            // 500 against the old maximum, giving 300, and only then raises the maximum to 1000.
            // The second Update applies 500 again, now inside the limit. Escape then restores A as
            // it was, 200 and 300, and the result is 1.
            d.WidthEdit->SetText("500");
            d.MaxWidthEdit->SetText("1000");
            d.UpdateButtonOnClick(nullptr);
            EXPECT_EQ(d.Sections->Items(0)->Width(), 300);
            EXPECT_EQ(d.Sections->Items(0)->MaxWidth(), 1000);
            d.UpdateButtonOnClick(nullptr);
        },
        TModalAnswerKind::Escape, { "0 - A" }, "A/500/0/1000/-1/-1/-1/Center/Text/C--", { "A/200/0/300/-1/-1/-1/2/0/C--" },
        1 },
    { "texts that are no numbers give width 100, minimum 0, maximum 10000 and 10000 for every image", { { "A", 50, 10000, 1, 2, 3 } },
        [](TDialogClass& d) {
            // Every number field is emptied and x is typed into the image field. Each text that is
            // no number falls back: the width to 100, the minimum to 0, and the maximum and all
            // three images to 10000. The shown string keeps the typed texts as they are.
            for (TEdit* edit : { d.WidthEdit, d.MinWidthEdit, d.MaxWidthEdit, d.ImageEdit, d.HotImageEdit, d.DisabledImageEdit })
                edit->SetText("");
            d.ImageEdit->SetText("x");
            d.UpdateButtonOnClick(nullptr);
        },
        TModalAnswerKind::PressResult, { "0 - A" }, "A////x///Center/Text/C--",
        { "A/100/0/10000/10000/10000/10000/2/0/C--" }, 0 },
    { "-1 in HotImageEdit takes the hot image away again", { { "A", 50, 10000, 1, 2, 3 } },
        [](TDialogClass& d) {
            // A hot image of -1 is stored as -1, which removes it; image 1 and disabled image 3
            // stay.
            d.HotImageEdit->SetText("-1");
            d.UpdateButtonOnClick(nullptr);
        },
        TModalAnswerKind::PressResult, { "0 - A" }, "A/50/0/10000/1/-1/3/Center/Text/C--", { "A/50/0/10000/1/-1/3/2/0/C--" },
        0 },
    { "OK keeps a Disabled changed without Update", { { "A" } },
        [](TDialogClass& d) { d.DisabledCheckBox->SetChecked(true); }, TModalAnswerKind::PressResult, { "0 - A" },
        "A/60/0/10000/-1/-1/-1/Center/Text/C-D", { "A/60/0/10000/-1/-1/-1/2/0/C-D" }, 0 },
    { "an empty text is listed as its number and \" - \" without an untitled mark", { { "A" } },
        [](TDialogClass& d) {
            // The text is emptied and stored, so the row reads "0 - " with nothing after the dash.
            d.TextEdit->SetText("");
            d.UpdateButtonOnClick(nullptr);
        },
        TModalAnswerKind::PressResult, { "0 - " }, "/60/0/10000/-1/-1/-1/Center/Text/C--", { "/60/0/10000/-1/-1/-1/2/0/C--" },
        0 },
    { "Cancel after New, Delete, Up, Down and changes restores images and disabled states", ThreeSections,
        [](TDialogClass& d) {
            // Worked trace from A, B, C: New appends an empty section at index 3. D is typed, and
            // Up stores it and moves it to 2, giving A, B, D, C. Selecting A and deleting it
            // leaves B, D, C with B selected. Down stores Disabled and image 8 into B and moves B
            // below D. Escape restores A, B and C as they started, images and Disabled included.
            d.NewButtonOnClick(nullptr);
            d.TextEdit->SetText("D");
            d.UpButtonOnClick(nullptr);
            d.SectionsListBox->SetItemIndex(0);
            d.DeleteButtonOnClick(nullptr);
            d.DisabledCheckBox->SetChecked(true);
            d.ImageEdit->SetText("8");
            d.DownButtonOnClick(nullptr);
        },
        TModalAnswerKind::Escape, { "0 - D", "1 - B", "2 - C" }, "B/70/0/300/8/-1/-1/Center/Text/C-D",
        { SectionA, SectionB, SectionC }, 1 },
};

using CoolSectionsEditorCases = SectionsEditorCases<TCoolEditor>;

// Runs each case of the table through the fixture's RunCase.
TEST_P(CoolSectionsEditorCases, EndsWithTheseRowsControlsAndSections) { RunCase(); }

// CaseName turns each case's description into its test name.
INSTANTIATE_TEST_SUITE_P(Table, CoolSectionsEditorCases, ::testing::ValuesIn(CoolCases), CaseName<TCoolEditor>);

TEST_F(CoolSectionsEditorTest, TheBarRepaintsWhenTheListIsRebuilt)
{
    AddSections(ThreeSections);
    // Only a bar on the screen paints at once.
    Form->Show();
    int repaints = 0;
    Edit(
        [&](TDialogClass& d) {
            // A full repaint of the bar draws every section; count the draws of section C.
            Control->Sections()->Items(2)->SetStyle(1);
            // Section C was made owner-drawn, so every full repaint of the bar calls this handler
            // once for C.
            Control->OnDrawSection = [&](TObject*, TCoolSection2*, TRect&, bool, bool, bool) { ++repaints; };
            // Flushes the paint already pending, so that after the reset only the paint that
            // follows the rebuild is counted.
            Control->Update();
            repaints = 0;
            // After the rebuild, the next Update must draw C exactly once. The rebuild therefore
            // invalidates the bar, and for a single repaint.
            d.RefreshSectionList();
            Control->Update();
        },
        PressEscape());
    EXPECT_EQ(repaints, 1);
}

// The list is rebuilt under LockUpdate: while its rows are cleared and added again it
// paints nothing and reports no focus, and afterwards it paints and reports again. At
// every change of the rows the toolkit runs its pending events, so that an unlocked list
// would paint its half-built rows there.
TEST_F(CoolSectionsEditorTest, TheListPaintsNothingWhileItIsRebuilt)
{
    AddSections(ThreeSections);
    int rowsPainted = 0, paintedWhileRebuilt = 0, rebuildSteps = 0;
    std::vector<int> focused;
    Edit(
        [&](TDialogClass& d) {
            TListBox& list = *d.SectionsListBox;
            // Owner-drawn, the list tells which rows it paints.
            list.SetStyle(lbOwnerDrawFixed);
            list.OnDrawItem = [&](TObject*, int, const TRect&, TOwnerDrawState) { ++rowsPainted; };
            // Each change of the rows runs the pending events and counts any rows painted
            // meanwhile. With the list locked during the rebuild, none may appear.
            list.Items().OnChange = [&](TStrings*) {
                ++rebuildSteps;
                int before = rowsPainted;
                ModalProcessEvents();
                paintedWhileRebuilt += rowsPainted - before;
            };
            // The dialog's own focus handler is kept and called after recording, so the dialog
            // still reacts to focus while the test counts it.
            TItemFocusEvent focus = list.OnItemFocus;
            list.OnItemFocus = [&, focus](TObject* sender, int index) {
                focused.push_back(index);
                focus(sender, index);
            };
            ClickRow(list, 1);
            // The focus and the paints caused by selecting row 1 are dropped, so only the Up press
            // is measured.
            focused.clear();
            rowsPainted = 0;
            Click(*FindButton(d, "&Up"));
            // Unhooked before the dialog ends, so later changes of the rows no longer run the
            // event loop or add to rebuildSteps.
            list.Items().OnChange = nullptr;
        },
        PressEscape());
    EXPECT_EQ(rebuildSteps, 4) << "cleared, then three rows added";
    EXPECT_EQ(paintedWhileRebuilt, 0);
    EXPECT_GT(rowsPainted, 0) << "the rebuilt list paints once it is unlocked";
    EXPECT_EQ(focused, (std::vector<int> { 0 })) << "only the moved section's row is focused";
}

} // namespace
