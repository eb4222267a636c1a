#include "SectionsEditorTestSupport.h"
#include "TestSupport.h"
#include "controls/HeaderSectionsEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using TDialogClass = TCustomHeaderSectionsPropEditDialog;

struct TSectionValues {
    const char* Text;
    std::int32_t Width = 100;
    std::int32_t MinWidth = 0;
    std::int32_t MaxWidth = 10000;
    std::int32_t Alignment = 0;
    std::int32_t Style = 0;
    bool AllowClick = true;
    bool AllowSize = true;
};

// A section as "Text/Width/MinWidth/MaxWidth/Alignment/Style/AllowClick/AllowSize".
std::string Describe(const TCustomHeaderSection* s)
{
    return s->Text().Str() + "/" + std::to_string(s->Width()) + "/" + std::to_string(s->MinWidth()) + "/"
        + std::to_string(s->MaxWidth()) + "/" + std::to_string(s->Alignment()) + "/" + std::to_string(s->Style()) + "/"
        + (s->AllowClick() ? "C" : "-") + (s->AllowSize() ? "S" : "-");
}

// What the dialog's controls show, in the same order as Describe.
std::string Shown(TDialogClass& d)
{
    return d.TextEdit->Text().Str() + "/" + d.WidthEdit->Text().Str() + "/" + d.MinWidthEdit->Text().Str() + "/"
        + d.MaxWidthEdit->Text().Str() + "/" + d.AlignmentComboBox->Text().Str() + "/" + d.StyleComboBox->Text().Str() + "/"
        + (d.AllowClickCheckBox->Checked() ? "C" : "-") + (d.AllowSizeCheckBox->Checked() ? "S" : "-");
}

// A header on a form, whose sections the editor is run on as a designer runs it.
class HeaderSectionsEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CustomHeaderControlInitialization();
        HeaderSectionsEditorInitialization();
        Form.reset(Create<TForm>(nullptr));
        Form->SetBounds(0, 0, 400, 200);
        Header = Create<TCustomHeaderControl>(Form.get());
        Header->SetParent(Form.get());
    }

    void TearDown() override { ClearModalAnswers(); }

    void AddSections(const std::vector<TSectionValues>& values)
    {
        for (const TSectionValues& v : values) {
            TCustomHeaderSection* s = Header->Sections()->Add();
            s->SetText(v.Text);
            s->SetMaxWidth(v.MaxWidth);
            s->SetMinWidth(v.MinWidth);
            s->SetWidth(v.Width);
            s->SetAlignment(v.Alignment);
            s->SetStyle(v.Style);
            s->SetAllowClick(v.AllowClick);
            s->SetAllowSize(v.AllowSize);
        }
    }

    std::vector<std::string> Sections() const { return DescribeAll(*Header->Sections(), Describe); }

    std::int32_t Edit(std::function<void(TDialogClass&)> inside, TModalAnswer answer)
    {
        return RunEditor<TDialogClass>(Header->Sections(), std::move(inside), std::move(answer));
    }

    std::unique_ptr<TForm> Form;
    TCustomHeaderControl* Header = nullptr;
};

TEST_F(HeaderSectionsEditorTest, TheEditorIsRegisteredForHeaderSections)
{
    const TComponentClass* editorClass = FindPropertyEditor(Header->Sections());
    ASSERT_NE(editorClass, nullptr);
    EXPECT_EQ(editorClass->Name, "TCustomHeaderSectionsPropertyEditor");
    EXPECT_NE(GetClass("TCustomHeaderControl"), nullptr);
}

TEST_F(HeaderSectionsEditorTest, AUserEditsTheSecondSectionWithMouseAndKeys)
{
    AddSections({ { "Item", 120 }, { "", 80, 0, 10000, 1, 0, true, true }, { "Path", 200, 0, 10000, 2, 1, false, false } });
    std::vector<std::string> firstShown, rowsAfterTyping, rowsAfterUpdate;
    std::string shownSecond, textWhileTyping, afterUpdate;
    std::int32_t alignmentPicked = -1;
    bool allowSizeBeforeUpdate = false;
    std::int32_t result = Edit(
        [&](TDialogClass& d) {
            firstShown = { Shown(d), std::to_string(d.SectionsListBox->ItemIndex()) };
            TListBox& list = *d.SectionsListBox;
            ClickRow(list, 1);
            shownSecond = Shown(d);
            Click(*d.TextEdit);
            TestTypeText(*d.TextEdit, "Size");
            textWhileTyping = Header->Sections()->Items(1)->Text().Str();
            rowsAfterTyping = Rows(list);
            TestVirtualKey(*d.AlignmentComboBox, VK_DOWN, 0);
            alignmentPicked = Header->Sections()->Items(1)->Alignment();
            Tick(*d.AllowSizeCheckBox);
            allowSizeBeforeUpdate = Header->Sections()->Items(1)->AllowSize();
            Click(*FindButton(d, "Update"));
            rowsAfterUpdate = Rows(list);
            afterUpdate = Describe(Header->Sections()->Items(1));
            Click(*FindButton(d, "OK"));
        },
        PressEscape());
    EXPECT_EQ(firstShown, (std::vector<std::string> { "Item/120/0/10000/Left justify/Text/CS", "0" }));
    EXPECT_EQ(shownSecond, "/80/0/10000/Right justify/Text/CS");
    EXPECT_EQ(textWhileTyping, "Size") << "the text applies at every keystroke";
    EXPECT_EQ(rowsAfterTyping, (std::vector<std::string> { "0 - Item", "1 - (Untitled)", "2 - Path" }))
        << "typing does not rewrite the row";
    EXPECT_EQ(alignmentPicked, 2) << "the pick applies at once";
    EXPECT_TRUE(allowSizeBeforeUpdate) << "a check box applies only when the section is stored";
    EXPECT_EQ(rowsAfterUpdate, (std::vector<std::string> { "0 - Item", "1 - Size", "2 - Path" }));
    EXPECT_EQ(afterUpdate, "Size/80/0/10000/2/0/C-");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Sections(), (std::vector<std::string> { "Item/120/0/10000/0/0/CS", "Size/80/0/10000/2/0/C-",
                              "Path/200/0/10000/2/1/--" }));
}

TEST_F(HeaderSectionsEditorTest, TypingANewMaximumClampsTheWidthAtEveryKeystroke)
{
    AddSections({ { "Item", 200, 0, 300 } });
    std::vector<std::string> steps;
    auto step = [&](TDialogClass&) {
        TCustomHeaderSection* s = Header->Sections()->Items(0);
        steps.push_back(std::to_string(s->Width()) + "<=" + std::to_string(s->MaxWidth()));
    };
    std::string afterUpdate;
    std::int32_t result = Edit(
        [&](TDialogClass& d) {
            TypeOver(*d.WidthEdit, "");
            for (const char* digit : { "5", "0", "0" }) {
                TestTypeText(*d.WidthEdit, digit);
                step(d);
            }
            TypeOver(*d.MaxWidthEdit, "");
            for (const char* digit : { "1", "0", "0", "0" }) {
                TestTypeText(*d.MaxWidthEdit, digit);
                step(d);
            }
            Click(*FindButton(d, "Update"));
            step(d);
        },
        PressButtonCaption("OK"));
    EXPECT_EQ(steps, (std::vector<std::string> { "5<=300", "50<=300", "300<=300", "1<=1", "1<=10", "1<=100", "1<=1000",
                         "500<=1000" }));
    EXPECT_EQ(result, 0);
}

// One run of the dialog on a few sections: what is done inside, how it ends, and what
// the list, the controls and the collection then hold.
struct TEditorCase {
    const char* What;
    std::vector<TSectionValues> Before;
    std::function<void(TDialogClass&)> Act;
    TModalAnswerKind End;
    std::vector<std::string> Rows;
    std::string Shown;
    std::vector<std::string> After;
    std::int32_t Result;
};

void PrintTo(const TEditorCase& c, std::ostream* out) { *out << c.What; }

const std::vector<TSectionValues> ThreeSections = { { "A", 50 }, { "B", 60, 10, 500, 1 }, { "C", 70, 0, 10000, 2, 1 } };

const TEditorCase EditorCases[] = {
    { "empty collection: nothing shown, OK stores nothing", {}, [](TDialogClass&) {}, TModalAnswerKind::PressResult, {},
        "//////--", {}, 0 },
    { "empty collection: Update and Delete do nothing", {},
        [](TDialogClass& d) {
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
            d.SectionsListBox->SetItemIndex(1);
            d.DeleteButtonOnClick(nullptr);
        },
        TModalAnswerKind::PressResult, { "0 - A", "2 - C" }, "A/50/0/10000/Left justify/Text/CS",
        { "A/50/0/10000/0/0/CS", "C/70/0/10000/2/1/CS" }, 0 },
    { "deleting the last section", ThreeSections,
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
            d.MaxWidthEdit->SetText("20000");
            d.UpdateButtonOnClick(nullptr);
        },
        TModalAnswerKind::PressResult, { "0 - A" }, "A/100/0/20000/Left justify/Text/CS", { "A/100/0/10000/0/0/CS" }, 0 },
    { "texts that are no numbers: the handlers ignore them, Update takes 100, 0 and 10000", { { "A", 40, 20, 60 } },
        [](TDialogClass& d) {
            d.WidthEdit->SetText("");
            d.MinWidthEdit->SetText("x");
            d.MaxWidthEdit->SetText("");
            EXPECT_EQ(Describe(d.Sections->Items(0)), "A/40/20/60/0/0/CS") << "ignored while typing";
            d.UpdateButtonOnClick(nullptr);
            EXPECT_EQ(Describe(d.Sections->Items(0)), "A/60/0/10000/0/0/CS") << "100 cut by the old limit";
        },
        // OK stores once more, now within the new limits.
        TModalAnswerKind::PressResult, { "0 - A" }, "A//x//Left justify/Text/CS", { "A/100/0/10000/0/0/CS" }, 0 },
    { "a negative number in the program's text is converted", { { "A", 40, 20, 60 } },
        [](TDialogClass& d) {
            d.MinWidthEdit->SetText("-1");
            d.UpdateButtonOnClick(nullptr);
        },
        TModalAnswerKind::PressResult, { "0 - A" }, "A/40/-1/60/Left justify/Text/CS", { "A/40/0/60/0/0/CS" }, 0 },
    { "OK stores a check box ticked without Update", { { "A", 100, 0, 10000, 0, 0, false, true } },
        [](TDialogClass& d) { d.AllowClickCheckBox->SetChecked(true); }, TModalAnswerKind::PressResult, { "0 - A" },
        "A/100/0/10000/Left justify/Text/CS", { "A/100/0/10000/0/0/CS" }, 0 },
    { "the style pick applies at once", { { "A" } },
        [](TDialogClass& d) {
            d.StyleComboBox->SetText("OwnerDraw");
            d.StyleComboBoxOnItemSelect(d.StyleComboBox, 1);
            EXPECT_EQ(d.Sections->Items(0)->Style(), 1);
        },
        TModalAnswerKind::Escape, { "0 - A" }, "A/100/0/10000/Left justify/OwnerDraw/CS", { "A/100/0/10000/0/0/CS" }, 1 },
    { "Cancel after New, Delete and changes restores number, order and values", ThreeSections,
        [](TDialogClass& d) {
            d.NewButtonOnClick(nullptr);
            d.SectionsListBox->SetItemIndex(1);
            d.DeleteButtonOnClick(nullptr);
            d.TextEdit->SetText("changed");
            d.WidthEdit->SetText("5");
            d.AllowSizeCheckBox->SetChecked(false);
            d.UpdateButtonOnClick(nullptr);
        },
        TModalAnswerKind::Escape, { "0 - changed", "2 - C", "3 - (Untitled)" }, "changed/5/0/10000/Left justify/Text/C-",
        { "A/50/0/10000/0/0/CS", "B/60/10/500/1/0/CS", "C/70/0/10000/2/1/CS" }, 1 },
};

class HeaderSectionsEditorCases : public HeaderSectionsEditorTest, public ::testing::WithParamInterface<TEditorCase> { };

TEST_P(HeaderSectionsEditorCases, EndsWithTheseRowsControlsAndSections)
{
    const TEditorCase& c = GetParam();
    AddSections(c.Before);
    TEditorOutcome got = RunEditorCase<TDialogClass>(Header->Sections(), c.Act, c.End, Shown);
    EXPECT_EQ(got.Rows, c.Rows);
    EXPECT_EQ(got.Shown, c.Shown);
    EXPECT_EQ(Sections(), c.After);
    EXPECT_EQ(got.Result, c.Result);
}

INSTANTIATE_TEST_SUITE_P(Table, HeaderSectionsEditorCases, ::testing::ValuesIn(EditorCases),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(HeaderSectionsEditorTest, ClosingTheFrameRestoresTheSections)
{
    AddSections(ThreeSections);
    std::int32_t result = Edit(
        [&](TDialogClass& d) {
            d.NewButtonOnClick(nullptr);
            d.TextEdit->SetText("gone");
            // The frame's close command, as its system menu sends it.
            d.Close();
        },
        PressButtonCaption("OK"));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Sections(), (std::vector<std::string> { "A/50/0/10000/0/0/CS", "B/60/10/500/1/0/CS", "C/70/0/10000/2/1/CS" }));
}

TEST_F(HeaderSectionsEditorTest, TheHeaderRepaintsAsTheDialogChangesItsSections)
{
    AddSections({ { "A", 50 }, { "B", 60, 0, 10000, 0, 1 } });
    Form->Show();
    std::vector<std::string> drawn;
    Header->OnDrawSection = [&](TObject*, TCustomHeaderSection* section, const TRect&, bool) {
        drawn.push_back(section->Text().Str());
    };
    std::vector<std::string> afterTyping, afterNew;
    Edit(
        [&](TDialogClass& d) {
            Header->Update();
            drawn.clear();
            ClickRow(*d.SectionsListBox, 1);
            TestTypeText(*d.TextEdit, "x");
            Header->Update();
            afterTyping = drawn;
            drawn.clear();
            Click(*FindButton(d, "New"));
            Header->Update();
            afterNew = drawn;
        },
        PressEscape());
    EXPECT_EQ(afterTyping, (std::vector<std::string> { "Bx" })) << "the typed text shows at once";
    EXPECT_FALSE(afterNew.empty()) << "New repaints the whole header";
}

TEST_F(HeaderSectionsEditorTest, SectionsOfNoHeaderAreNotEdited)
{
    std::unique_ptr<TCustomHeaderSections> loose(Create<TCustomHeaderSections>(nullptr));
    ExpectNoEditWithoutOwner(*loose);
}

TEST_F(HeaderSectionsEditorTest, ASectionDestroyedBehindTheDialogIsNotUsed)
{
    AddSections(ThreeSections);
    std::vector<std::string> rows;
    std::int32_t result = Edit(
        [&](TDialogClass& d) {
            d.SectionsListBox->SetItemIndex(1);
            delete Header->Sections()->Items(1);
            d.TextEdit->SetText("typed");
            d.UpdateButtonOnClick(nullptr);
            EXPECT_EQ(d.CurrentSection, nullptr);
            rows = Rows(*d.SectionsListBox);
        },
        PressModalResult(mrOK));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(rows, (std::vector<std::string> { "0 - A", "1 - B", "2 - C" }));
    EXPECT_EQ(Sections(), (std::vector<std::string> { "A/50/0/10000/0/0/CS", "C/70/0/10000/2/1/CS" }));
}

const std::vector<TPlacedControl> HeaderDialogLayout = {
    { "TGroupBox", 10, 50, 180, 260, "Sections", "" },
    { "TListBox", 20, 100, 160, 190, "", "" },
    { "TButton", 20, 60, 70, 30, "New", "Create a new section" },
    { "TButton", 100, 60, 70, 30, "Delete", "Delete section" },
    { "TGroupBox", 200, 50, 220, 260, "Section properties", "" },
    { "TLabel", 210, 260, 50, 20, "Text", "" },
    { "TEdit", 280, 265, 130, 20, "", "" },
    { "TLabel", 210, 230, 100, 20, "Width", "" },
    { "TEdit", 280, 235, 130, 20, "", "" },
    { "TLabel", 210, 200, 60, 20, "Min/max", "" },
    { "TEdit", 280, 205, 60, 20, "", "" },
    { "TEdit", 350, 205, 60, 20, "", "" },
    { "TLabel", 210, 170, 100, 20, "Style", "" },
    { "TComboBox", 280, 175, 130, 20, "", "" },
    { "TLabel", 210, 140, 100, 20, "Alignment", "" },
    { "TComboBox", 280, 145, 130, 20, "", "" },
    { "TCheckBox", 210, 115, 180, 20, "Allow click", "" },
    { "TCheckBox", 210, 95, 180, 20, "Allow size", "" },
    { "TButton", 210, 60, 170, 30, "Update", "Update the section" },
    { "TBitBtn", 10, 10, 90, 30, "OK", "" },
    { "TBitBtn", 110, 10, 90, 30, "Cancel", "" },
    { "TBitBtn", 210, 10, 90, 30, "Help", "" },
};

TEST_F(HeaderSectionsEditorTest, TheDialogHoldsEveryControlWhereTheTablePutsIt)
{
    AddSections(ThreeSections);
    std::filesystem::create_directories(ArtifactDir());
    std::filesystem::path png = ArtifactDir() / "header-sections-editor.png";
    Edit(
        [&](TDialogClass& d) {
            EXPECT_EQ(d.Caption(), "Header sections");
            EXPECT_EQ(d.Width(), 435);
            EXPECT_EQ(d.Height(), 350);
            ExpectLayout(d, HeaderDialogLayout);
            ExpectBitButtons(d);
            EXPECT_TRUE(d.WidthEdit->NumbersOnly() && d.MinWidthEdit->NumbersOnly() && d.MaxWidthEdit->NumbersOnly());
            EXPECT_FALSE(d.TextEdit->NumbersOnly());
            EXPECT_TRUE(SaveImagePng(RenderForm(d), png.string()));
        },
        PressEscape());
    EXPECT_TRUE(std::filesystem::exists(png));
}

} // namespace
