/*
 * Drives the header sections dialog through a THeaderEditor fixture, both with simulated mouse and
 * keys and by calling its handlers directly from a table of cases. Each test fills the control's
 * sections with AddSections, then runs an action inside Edit while the modal dialog is open, then
 * compares what the dialog showed with the sections the control ends with. THeaderEditor::Shown
 * reads the dialog's fields as text/width/min/max/alignment name/style name/flags. Describe reads
 * a section in the same order, but gives alignment and style as numbers. In both, the flags are C
 * when clicking is allowed and S when sizing is allowed, with - for each one that is off.
 */
#include "SectionsEditorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// What only the header sections editor does: the text, the widths, the style and the
// alignment apply as they are typed or picked, and its list is kept row by row.

namespace {

using TDialogClass = TCustomHeaderSectionsPropEditDialog;
using HeaderSectionsEditorTest = SectionsEditorTest<THeaderEditor>;

TEST_F(HeaderSectionsEditorTest, AUserEditsTheSecondSectionWithMouseAndKeys)
{
    // The second section starts untitled and right-justified (alignment 1), with both flags on.
    // The third has alignment 2, style 1 and both flags off, so the final comparison shows that
    // only the second section changed.
    AddSections({ { "Item", 120 }, { "", 80, 0, 10000, 1, 0, true, true }, { "Path", 200, 0, 10000, 2, 1, false, false } });
    std::vector<std::string> firstShown, rowsAfterTyping, rowsAfterUpdate;
    std::string shownSecond, textWhileTyping, afterUpdate;
    // Starts at -1, which no alignment takes, so a read that never happened cannot pass as a pick.
    std::int32_t alignmentPicked = -1;
    bool allowSizeBeforeUpdate = false;
    std::int32_t result = Edit(
        [&](TDialogClass& d) {
            firstShown = { THeaderEditor::Shown(d), std::to_string(d.SectionsListBox->ItemIndex()) };
            TListBox& list = *d.SectionsListBox;
            ClickRow(list, 1);
            shownSecond = THeaderEditor::Shown(d);
            Click(*d.TextEdit);
            TestTypeText(*d.TextEdit, "Size");
            // This reads the control's own section while the dialog is still open, so it shows
            // that the text reached the section before any Update.
            textWhileTyping = Control->Sections()->Items(1)->Text().Str();
            rowsAfterTyping = Rows(list);
            // One step down from Right justify (1) picks alignment 2.
            TestVirtualKey(*d.AlignmentComboBox, VK_DOWN, 0);
            alignmentPicked = Control->Sections()->Items(1)->Alignment();
            // This unticks allow-size. The section keeps S until Update stores it, after which its
            // flags read C-.
            Tick(*d.AllowSizeCheckBox);
            allowSizeBeforeUpdate = Control->Sections()->Items(1)->AllowSize();
            // Update is what rewrites the row label from the section's text, turning 1 -
            // (Untitled) into 1 - Size.
            Click(*FindButton(d, "Update"));
            rowsAfterUpdate = Rows(list);
            afterUpdate = THeaderEditor::Describe(Control->Sections()->Items(1));
            Click(*FindButton(d, "OK"));
        },
        PressEscape());
    // When the dialog opens, it selects row 0 and shows that row's section.
    EXPECT_EQ(firstShown, (std::vector<std::string> { "Item/120/0/10000/Left justify/Text/CS", "0" }));
    EXPECT_EQ(shownSecond, "/80/0/10000/Right justify/Text/CS");
    EXPECT_EQ(textWhileTyping, "Size") << "the text applies at every keystroke";
    EXPECT_EQ(rowsAfterTyping, (std::vector<std::string> { "0 - Item", "1 - (Untitled)", "2 - Path" }))
        << "typing does not rewrite the row";
    EXPECT_EQ(alignmentPicked, 2) << "the pick applies at once";
    EXPECT_TRUE(allowSizeBeforeUpdate) << "a check box applies only when the section is stored";
    EXPECT_EQ(rowsAfterUpdate, (std::vector<std::string> { "0 - Item", "1 - Size", "2 - Path" }));
    EXPECT_EQ(afterUpdate, "Size/80/0/10000/2/0/C-");
    // 0 follows the OK clicked inside the action; the table's Escape cases end with 1.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Sections(), (std::vector<std::string> { "Item/120/0/10000/0/0/CS", "Size/80/0/10000/2/0/C-",
                              "Path/200/0/10000/2/1/--" }));
}

TEST_F(HeaderSectionsEditorTest, TypingANewMaximumClampsTheWidthAtEveryKeystroke)
{
    // Width 200 under a maximum of 300.
    AddSections({ { "Item", 200, 0, 300 } });
    std::vector<std::string> steps;
    auto step = [&](TDialogClass&) {
        TCustomHeaderSection* s = Control->Sections()->Items(0);
        steps.push_back(std::to_string(s->Width()) + "<=" + std::to_string(s->MaxWidth()));
    };
    std::int32_t result = Edit(
        [&](TDialogClass& d) {
            // With the width field emptied, typing 5, 0, 0 gives widths 5, 50 and 500, and 500 is
            // held at the maximum 300.
            TypeOver(*d.WidthEdit, "");
            for (const char* digit : { "5", "0", "0" }) {
                TestTypeText(*d.WidthEdit, digit);
                step(d);
            }
            // Emptying the maximum and typing 1 sets maximum 1, which pulls the width down to 1.
            // The later digits raise the maximum to 1000 but leave the width at 1.
            TypeOver(*d.MaxWidthEdit, "");
            for (const char* digit : { "1", "0", "0", "0" }) {
                TestTypeText(*d.MaxWidthEdit, digit);
                step(d);
            }
            // Update reads the width field, which still says 500, and 500 now fits under 1000.
            Click(*FindButton(d, "Update"));
            step(d);
        },
        PressButtonCaption("OK"));
    EXPECT_EQ(steps, (std::vector<std::string> { "5<=300", "50<=300", "300<=300", "1<=1", "1<=10", "1<=100", "1<=1000",
                         "500<=1000" }));
    EXPECT_EQ(result, 0);
}

using TCase = TEditorCase<THeaderEditor>;

const auto& ThreeSections = THeaderEditor::ThreeSections;

// Each case gives its name, the sections to start with, an action run in the open dialog, how the
// dialog is closed, the list's rows, the fields as Shown reads them, the control's sections at the
// end, and the dialog's result. "//////--" is every field empty with both flags off.
const TCase EditorCases[] = {
    { "empty collection: nothing shown, OK stores nothing", {}, [](TDialogClass&) {}, TModalAnswerKind::PressResult, {},
        "//////--", {}, 0 },
    { "empty collection: Update and Delete do nothing", {},
        [](TDialogClass& d) {
            // The handlers are called directly with a null sender while the list has no row.
            d.UpdateButtonOnClick(nullptr);
            d.DeleteButtonOnClick(nullptr);
        },
        TModalAnswerKind::PressResult, {}, "//////--", {}, 0 },
    { "New on an empty collection adds an untitled default section and shows it", {},
        [](TDialogClass& d) { d.NewButtonOnClick(nullptr); }, TModalAnswerKind::PressResult, { "0 - (Untitled)" },
        "/100/0/10000/Left justify/Text/CS", { "/100/0/10000/0/0/CS" }, 0 },
    { "a typed text and Update rewrite an untitled row", { { "" } },
        [](TDialogClass& d) {
            d.TextEdit->SetText("Name");
            d.UpdateButtonOnClick(nullptr);
        },
        TModalAnswerKind::PressResult, { "0 - Name" }, "Name/100/0/10000/Left justify/Text/CS", { "Name/100/0/10000/0/0/CS" },
        0 },
    { "deleting the middle section keeps the other rows' numbers and shows the first", ThreeSections,
        [](TDialogClass& d) {
            // Row labels keep the index each section had when it was listed. Deleting B therefore
            // leaves 0 - A and 2 - C instead of renumbering.
            d.SectionsListBox->SetItemIndex(1);
            d.DeleteButtonOnClick(nullptr);
        },
        TModalAnswerKind::PressResult, { "0 - A", "2 - C" }, "A/50/0/10000/Left justify/Text/CS",
        { "A/50/0/10000/0/0/CS", "C/70/0/10000/2/1/CS" }, 0 },
    { "deleting the last section shows the first", ThreeSections,
        [](TDialogClass& d) {
            d.SectionsListBox->SetItemIndex(2);
            d.DeleteButtonOnClick(nullptr);
        },
        TModalAnswerKind::PressResult, { "0 - A", "1 - B" }, "A/50/0/10000/Left justify/Text/CS",
        { "A/50/0/10000/0/0/CS", "B/60/10/500/1/0/CS" }, 0 },
    { "deleting the first section shows the one that is now first", ThreeSections,
        [](TDialogClass& d) { d.DeleteButtonOnClick(nullptr); }, TModalAnswerKind::PressResult, { "1 - B", "2 - C" },
        "B/60/10/500/Right justify/Text/CS", { "B/60/10/500/1/0/CS", "C/70/0/10000/2/1/CS" }, 0 },
    { "a maximum above 10000 is cut to 10000", { { "A" } },
        [](TDialogClass& d) {
            // The field keeps 20000, but the stored maximum is 10000.
            d.MaxWidthEdit->SetText("20000");
            d.UpdateButtonOnClick(nullptr);
        },
        TModalAnswerKind::PressResult, { "0 - A" }, "A/100/0/20000/Left justify/Text/CS", { "A/100/0/10000/0/0/CS" }, 0 },
    { "texts that are no numbers are ignored as they are set, and Update takes width 100, minimum 0 and maximum 10000", { { "A", 40, 20, 60 } },
        [](TDialogClass& d) {
            d.WidthEdit->SetText("");
            d.MinWidthEdit->SetText("x");
            d.MaxWidthEdit->SetText("");
            EXPECT_EQ(THeaderEditor::Describe(d.Sections->Items(0)), "A/40/20/60/0/0/CS") << "ignored while typing";
            d.UpdateButtonOnClick(nullptr);
            // The expectation shows that the width 100 met the old maximum 60 before the new
            // limits 0 and 10000 took hold.
            EXPECT_EQ(THeaderEditor::Describe(d.Sections->Items(0)), "A/60/0/10000/0/0/CS") << "100 cut by the old limit";
        },
        // OK stores once more, now within the new limits.
        TModalAnswerKind::PressResult, { "0 - A" }, "A//x//Left justify/Text/CS", { "A/100/0/10000/0/0/CS" }, 0 },
    // A text that failed to convert would leave the width at 40 while it is set and give
    // 100 on Update; converted, -5 is cut to the minimum.
    { "a negative width in the program's text is converted and cut to the minimum", { { "A", 40, 20, 60 } },
        [](TDialogClass& d) {
            // "-5" converts, so it applies at once and is raised to the minimum 20, while the
            // field still shows -5.
            d.WidthEdit->SetText("-5");
            EXPECT_EQ(d.Sections->Items(0)->Width(), 20) << "applied at once";
            d.UpdateButtonOnClick(nullptr);
        },
        TModalAnswerKind::PressResult, { "0 - A" }, "A/-5/20/60/Left justify/Text/CS", { "A/20/20/60/0/0/CS" }, 0 },
    { "OK stores a check box ticked without Update", { { "A", 100, 0, 10000, 0, 0, false, true } },
        [](TDialogClass& d) { d.AllowClickCheckBox->SetChecked(true); }, TModalAnswerKind::PressResult, { "0 - A" },
        "A/100/0/10000/Left justify/Text/CS", { "A/100/0/10000/0/0/CS" }, 0 },
    { "the style picked with the keyboard in its combo box applies at once", { { "A" } },
        [](TDialogClass& d) {
            // Style 0 is shown as Text; one step down picks 1, shown as OwnerDraw. Escape then
            // restores style 0 and gives result 1.
            TestVirtualKey(*d.StyleComboBox, VK_DOWN, 0);
            EXPECT_EQ(d.Sections->Items(0)->Style(), 1);
        },
        TModalAnswerKind::Escape, { "0 - A" }, "A/100/0/10000/Left justify/OwnerDraw/CS", { "A/100/0/10000/0/0/CS" }, 1 },
    { "Cancel after New, Delete and changes restores number, order and values", ThreeSections,
        [](TDialogClass& d) {
            // New adds a fourth section, listed as 3 - (Untitled), before B is deleted.
            d.NewButtonOnClick(nullptr);
            d.SectionsListBox->SetItemIndex(1);
            d.DeleteButtonOnClick(nullptr);
            d.TextEdit->SetText("changed");
            d.WidthEdit->SetText("5");
            d.AllowSizeCheckBox->SetChecked(false);
            // The width 5 is kept because A's minimum is 0.
            d.UpdateButtonOnClick(nullptr);
        },
        TModalAnswerKind::Escape, { "0 - changed", "2 - C", "3 - (Untitled)" }, "changed/5/0/10000/Left justify/Text/C-",
        { "A/50/0/10000/0/0/CS", "B/60/10/500/1/0/CS", "C/70/0/10000/2/1/CS" }, 1 },
};

using HeaderSectionsEditorCases = SectionsEditorCases<THeaderEditor>;

// RunCase fills the sections, runs the case's action, closes the dialog the case's way, and checks
// every listed outcome.
TEST_P(HeaderSectionsEditorCases, EndsWithTheseRowsControlsAndSections) { RunCase(); }

INSTANTIATE_TEST_SUITE_P(Table, HeaderSectionsEditorCases, ::testing::ValuesIn(EditorCases), CaseName<THeaderEditor>);

// Typing repaints the section typed into; New and Update repaint the whole header. New
// adds its section first, which repaints the whole header as well: the focus handler,
// which runs between the adding and New's own repaint, takes that repaint away, so that
// what is drawn afterwards is New's.
TEST_F(HeaderSectionsEditorTest, TheHeaderRepaintsAsTheDialogChangesItsSections)
{
    // Both sections use style 1, the style Shown names OwnerDraw; the draws recorded below are the
    // section texts.
    AddSections({ { "A", 50, 0, 10000, 0, 1 }, { "B", 60, 0, 10000, 0, 1 } });
    Form->Show();
    std::vector<std::string> drawn;
    THeaderEditor::RecordDraws(*Control, drawn);
    std::vector<std::string> afterTyping, afterNew;
    Edit(
        [&](TDialogClass& d) {
            // Repaints and clears first, so draws left over from opening the dialog do not count.
            Control->Update();
            drawn.clear();
            ClickRow(*d.SectionsListBox, 1);
            TestTypeText(*d.TextEdit, "x");
            Control->Update();
            afterTyping = drawn;
            TItemFocusEvent focus = d.SectionsListBox->OnItemFocus;
            // The old handler is captured by value because the member is about to be replaced. It
            // runs first, so the dialog still shows the new row before the header repaints and the
            // record is cleared.
            d.SectionsListBox->OnItemFocus = [&, focus](TObject* sender, int index) {
                focus(sender, index);
                Control->Update();
                drawn.clear();
            };
            Click(*FindButton(d, "New"));
            Control->Update();
            afterNew = drawn;
        },
        PressEscape());
    EXPECT_EQ(afterTyping, (std::vector<std::string> { "Bx" })) << "the typed text shows at once";
    EXPECT_EQ(afterNew, (std::vector<std::string> { "A", "Bx" })) << "New repaints the whole header";
}

} // namespace
