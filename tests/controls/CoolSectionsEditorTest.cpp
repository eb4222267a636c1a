#include "SectionsEditorTestSupport.h"
#include "TestSupport.h"
#include "controls/CoolSectionsEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using TDialogClass = TCoolSectionsPropEditDialog;

struct TCoolSectionValues {
    const char* Text;
    std::int32_t Width = 60;
    std::int32_t MaxWidth = 10000;
    std::int32_t Image = -1;
    std::int32_t HotImage = -1;
    std::int32_t DisabledImage = -1;
    bool Disabled = false;
};

// A section as "Text/Width/MinWidth/MaxWidth/Image/HotImage/DisabledImage/Alignment/
// Style/AllowClick AllowSize Disabled".
std::string Describe(const TCoolSection2* s)
{
    return s->Text().Str() + "/" + std::to_string(s->Width()) + "/" + std::to_string(s->MinWidth()) + "/"
        + std::to_string(s->MaxWidth()) + "/" + std::to_string(s->Image()) + "/" + std::to_string(s->HotImage()) + "/"
        + std::to_string(s->DisabledImage()) + "/" + std::to_string(s->Alignment()) + "/" + std::to_string(s->Style())
        + "/" + (s->AllowClick() ? "C" : "-") + (s->AllowSize() ? "S" : "-") + (s->Disabled() ? "D" : "-");
}

// What the dialog's controls show, in the same order as Describe.
std::string Shown(TDialogClass& d)
{
    return d.TextEdit->Text().Str() + "/" + d.WidthEdit->Text().Str() + "/" + d.MinWidthEdit->Text().Str() + "/"
        + d.MaxWidthEdit->Text().Str() + "/" + d.ImageEdit->Text().Str() + "/" + d.HotImageEdit->Text().Str() + "/"
        + d.DisabledImageEdit->Text().Str() + "/" + d.AlignmentComboBox->Text().Str() + "/" + d.StyleComboBox->Text().Str()
        + "/" + (d.AllowClickCheckBox->Checked() ? "C" : "-") + (d.AllowSizeCheckBox->Checked() ? "S" : "-")
        + (d.DisabledCheckBox->Checked() ? "D" : "-");
}

// A cool bar on a form, whose sections the editor is run on as a designer runs it.
class CoolSectionsEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoolBar2Initialization();
        CoolSectionsEditorInitialization();
        Form.reset(Create<TForm>(nullptr));
        Form->SetBounds(0, 0, 400, 200);
        Bar = Create<TCoolBar2>(Form.get());
        Bar->SetParent(Form.get());
    }

    void TearDown() override { ClearModalAnswers(); }

    void AddSections(const std::vector<TCoolSectionValues>& values)
    {
        for (const TCoolSectionValues& v : values) {
            auto* s = static_cast<TCoolSection2*>(Bar->Sections()->Add());
            s->SetText(v.Text);
            s->SetMaxWidth(v.MaxWidth);
            s->SetWidth(v.Width);
            s->SetImage(v.Image);
            s->SetHotImage(v.HotImage);
            s->SetDisabledImage(v.DisabledImage);
            s->SetDisabled(v.Disabled);
        }
    }

    std::vector<std::string> Sections() const { return DescribeAll(*Bar->Sections(), Describe); }

    std::int32_t Edit(std::function<void(TDialogClass&)> inside, TModalAnswer answer)
    {
        return RunEditor<TDialogClass>(Bar->Sections(), std::move(inside), std::move(answer));
    }

    std::unique_ptr<TForm> Form;
    TCoolBar2* Bar = nullptr;
};

const std::vector<TCoolSectionValues> ThreeSections = { { "A", 50, 10000, 0, 1, 2 }, { "B", 70, 300, 3, -1, -1, true },
    { "C", 80, 10000, 4, 5, 6 } };

TEST_F(CoolSectionsEditorTest, TheEditorIsRegisteredForCoolSections)
{
    const TComponentClass* editorClass = FindPropertyEditor(Bar->Sections());
    ASSERT_NE(editorClass, nullptr);
    EXPECT_EQ(editorClass->Name, "TCoolSectionsPropertyEditor");
    EXPECT_NE(GetClass("TCoolBar2"), nullptr);
}

TEST_F(CoolSectionsEditorTest, AUserChangesTheSecondSectionAndMovesItUp)
{
    AddSections(ThreeSections);
    std::vector<std::string> opened, rowsAfterUp;
    std::string shownSecond, sectionWhileTyping, shownAfterUp;
    bool rowsCarrySections = false;
    int indexAfterUp = -1;
    std::int32_t result = Edit(
        [&](TDialogClass& d) {
            TListBox& list = *d.SectionsListBox;
            opened = Rows(list);
            opened.push_back(Shown(d));
            rowsCarrySections = list.Items().Objects(0) == Bar->Sections()->Items(0)
                && list.Items().Objects(2) == Bar->Sections()->Items(2);
            ClickRow(list, 1);
            shownSecond = Shown(d);
            TypeOver(*d.TextEdit, "Bee");
            TypeOver(*d.HotImageEdit, "7");
            Tick(*d.DisabledCheckBox);
            sectionWhileTyping = Describe(Bar->Sections()->Items(1));
            Click(*FindButton(d, "&Up"));
            rowsAfterUp = Rows(list);
            indexAfterUp = list.ItemIndex();
            shownAfterUp = Shown(d);
            Click(*FindButton(d, "~Ok"));
        },
        PressEscape());
    EXPECT_EQ(opened, (std::vector<std::string> { "0 - A", "1 - B", "2 - C", "A/50/0/10000/0/1/2/Center/Text/C--" }));
    EXPECT_TRUE(rowsCarrySections);
    EXPECT_EQ(shownSecond, "B/70/0/300/3/-1/-1/Center/Text/C-D");
    EXPECT_EQ(sectionWhileTyping, "B/70/0/300/3/-1/-1/2/0/C-D") << "nothing applies before the section is stored";
    EXPECT_EQ(rowsAfterUp, (std::vector<std::string> { "0 - Bee", "1 - A", "2 - C" }));
    EXPECT_EQ(indexAfterUp, 0) << "the moved section stays focused";
    EXPECT_EQ(shownAfterUp, "Bee/70/0/300/3/7/-1/Center/Text/C--");
    EXPECT_EQ(result, 0);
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
            EXPECT_EQ(Screen().ActiveControl(), d.TextEdit);
            EXPECT_EQ(d.ActiveControl(), d.TextEdit);
            EXPECT_TRUE(d.TextEdit->Focused());
            TestTypeText(*d.TextEdit, "Z");
            typedInto = d.TextEdit->Text().Str();
        },
        PressModalResult(mrOK));
    EXPECT_EQ(typedInto, "Z");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Sections(), (std::vector<std::string> { "A/60/0/10000/-1/-1/-1/2/0/C--", "Z/60/0/10000/-1/-1/-1/2/0/C--" }));
}

// One run of the dialog: what is done inside, how it ends, and what the list, the
// controls and the collection then hold.
struct TCoolCase {
    const char* What;
    std::vector<TCoolSectionValues> Before;
    std::function<void(TDialogClass&)> Act;
    TModalAnswerKind End;
    std::vector<std::string> Rows;
    std::string Shown;
    std::vector<std::string> After;
    std::int32_t Result;
};

void PrintTo(const TCoolCase& c, std::ostream* out) { *out << c.What; }

const std::string ShownA = "A/50/0/10000/0/1/2/Center/Text/C--";
const std::string SectionA = "A/50/0/10000/0/1/2/2/0/C--";
const std::string SectionB = "B/70/0/300/3/-1/-1/2/0/C-D";
const std::string SectionC = "C/80/0/10000/4/5/6/2/0/C--";

const TCoolCase CoolCases[] = {
    { "empty collection: Update, Up, Down and Delete do nothing, OK stores nothing", {},
        [](TDialogClass& d) {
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
            d.SectionsListBox->SetItemIndex(1);
            d.UpButtonOnClick(nullptr);
            EXPECT_EQ(d.SectionsListBox->ItemIndex(), 0);
        },
        TModalAnswerKind::PressResult, { "0 - B", "1 - A", "2 - C" }, "B/70/0/300/3/-1/-1/Center/Text/C-D",
        { SectionB, SectionA, SectionC }, 0 },
    { "Down on the last section only stores; Up and Down then bring it back", ThreeSections,
        [](TDialogClass& d) {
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
            d.DisabledCheckBox->SetChecked(true);
            d.UpButtonOnClick(nullptr);
            EXPECT_EQ(d.Sections->Items(0)->Disabled(), true);
        },
        TModalAnswerKind::PressResult, { "0 - A", "1 - B", "2 - C" }, "A/50/0/10000/0/1/2/Center/Text/C-D",
        { "A/50/0/10000/0/1/2/2/0/C-D", SectionB, SectionC }, 0 },
    { "deleting the last section focuses the new last one", ThreeSections,
        [](TDialogClass& d) {
            d.SectionsListBox->SetItemIndex(2);
            d.DeleteButtonOnClick(nullptr);
            EXPECT_EQ(d.SectionsListBox->ItemIndex(), 1);
        },
        TModalAnswerKind::PressResult, { "0 - A", "1 - B" }, "B/70/0/300/3/-1/-1/Center/Text/C-D", { SectionA, SectionB },
        0 },
    { "deleting the first section focuses the one now first; its unstored changes go with it", ThreeSections,
        [](TDialogClass& d) {
            d.TextEdit->SetText("lost");
            d.DeleteButtonOnClick(nullptr);
            EXPECT_EQ(d.SectionsListBox->ItemIndex(), 0);
        },
        TModalAnswerKind::PressResult, { "0 - B", "1 - C" }, "B/70/0/300/3/-1/-1/Center/Text/C-D", { SectionB, SectionC },
        0 },
    { "a new width is cut by the old limit, a second Update widens it", { { "A", 200, 300 } },
        [](TDialogClass& d) {
            d.WidthEdit->SetText("500");
            d.MaxWidthEdit->SetText("1000");
            d.UpdateButtonOnClick(nullptr);
            EXPECT_EQ(d.Sections->Items(0)->Width(), 300);
            EXPECT_EQ(d.Sections->Items(0)->MaxWidth(), 1000);
            d.UpdateButtonOnClick(nullptr);
        },
        TModalAnswerKind::Escape, { "0 - A" }, "A/500/0/1000/-1/-1/-1/Center/Text/C--", { "A/200/0/300/-1/-1/-1/2/0/C--" },
        1 },
    { "texts that are no numbers: 100, 0, 10000 and 10000 for every image", { { "A", 50, 10000, 1, 2, 3 } },
        [](TDialogClass& d) {
            for (TEdit* edit : { d.WidthEdit, d.MinWidthEdit, d.MaxWidthEdit, d.ImageEdit, d.HotImageEdit, d.DisabledImageEdit })
                edit->SetText("");
            d.ImageEdit->SetText("x");
            d.UpdateButtonOnClick(nullptr);
        },
        TModalAnswerKind::PressResult, { "0 - A" }, "A////x///Center/Text/C--",
        { "A/100/0/10000/10000/10000/10000/2/0/C--" }, 0 },
    { "-1 in HotImageEdit takes the hot image away again", { { "A", 50, 10000, 1, 2, 3 } },
        [](TDialogClass& d) {
            d.HotImageEdit->SetText("-1");
            d.UpdateButtonOnClick(nullptr);
        },
        TModalAnswerKind::PressResult, { "0 - A" }, "A/50/0/10000/1/-1/3/Center/Text/C--", { "A/50/0/10000/1/-1/3/2/0/C--" },
        0 },
    { "OK keeps a Disabled changed without Update", { { "A" } },
        [](TDialogClass& d) { d.DisabledCheckBox->SetChecked(true); }, TModalAnswerKind::PressResult, { "0 - A" },
        "A/60/0/10000/-1/-1/-1/Center/Text/C-D", { "A/60/0/10000/-1/-1/-1/2/0/C-D" }, 0 },
    { "an empty text is listed as the number and \" - \"", { { "A" } },
        [](TDialogClass& d) {
            d.TextEdit->SetText("");
            d.UpdateButtonOnClick(nullptr);
        },
        TModalAnswerKind::PressResult, { "0 - " }, "/60/0/10000/-1/-1/-1/Center/Text/C--", { "/60/0/10000/-1/-1/-1/2/0/C--" },
        0 },
    { "Cancel after New, Delete, Up, Down and changes restores images and disabled states", ThreeSections,
        [](TDialogClass& d) {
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

class CoolSectionsEditorCases : public CoolSectionsEditorTest, public ::testing::WithParamInterface<TCoolCase> { };

TEST_P(CoolSectionsEditorCases, EndsWithTheseRowsControlsAndSections)
{
    const TCoolCase& c = GetParam();
    AddSections(c.Before);
    TEditorOutcome got = RunEditorCase<TDialogClass>(Bar->Sections(), c.Act, c.End, Shown);
    EXPECT_EQ(got.Rows, c.Rows);
    EXPECT_EQ(got.Shown, c.Shown);
    EXPECT_EQ(Sections(), c.After);
    EXPECT_EQ(got.Result, c.Result);
}

INSTANTIATE_TEST_SUITE_P(Table, CoolSectionsEditorCases, ::testing::ValuesIn(CoolCases),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(CoolSectionsEditorTest, ClosingTheFrameRestoresTheSections)
{
    AddSections(ThreeSections);
    std::int32_t result = Edit(
        [&](TDialogClass& d) {
            d.DownButtonOnClick(nullptr);
            d.DeleteButtonOnClick(nullptr);
            // The frame's close command, as its system menu sends it.
            d.Close();
        },
        PressModalResult(mrOK));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Sections(), (std::vector<std::string> { SectionA, SectionB, SectionC }));
}

TEST_F(CoolSectionsEditorTest, SectionsOfNoCoolBarAreNotEdited)
{
    std::unique_ptr<TCoolSections2> loose(Create<TCoolSections2>(nullptr));
    ExpectNoEditWithoutOwner(*loose);
}

TEST_F(CoolSectionsEditorTest, TheBarRepaintsWhenTheListIsRebuilt)
{
    AddSections(ThreeSections);
    // Only a bar on the screen paints at once.
    Form->Show();
    int repaints = 0;
    Edit(
        [&](TDialogClass& d) {
            // A full repaint of the bar draws every section; count the draws of section C.
            Bar->Sections()->Items(2)->SetStyle(1);
            Bar->OnDrawSection = [&](TObject*, TCoolSection2*, TRect&, bool, bool, bool) { ++repaints; };
            Bar->Update();
            repaints = 0;
            d.RefreshSectionList();
            Bar->Update();
        },
        PressEscape());
    EXPECT_EQ(repaints, 1);
}

const std::vector<TPlacedControl> CoolDialogLayout = {
    { "TGroupBox", 10, 50, 180, 290, "Sections", "" },
    { "TListBox", 20, 140, 160, 180, "", "" },
    { "TButton", 20, 60, 70, 30, "&New", "New Section" },
    { "TButton", 100, 60, 70, 30, "&Delete", "Delete Section" },
    { "TButton", 100, 100, 70, 30, "&Up", "Move Section Up" },
    { "TButton", 20, 100, 70, 30, "Do&wn", "Move Section Down" },
    { "TGroupBox", 200, 50, 230, 290, "Section Properties", "" },
    { "TLabel", 210, 290, 50, 20, "Text", "" },
    { "TEdit", 280, 295, 140, 20, "", "" },
    { "TLabel", 210, 260, 100, 20, "Width", "" },
    { "TEdit", 280, 265, 140, 20, "", "" },
    { "TLabel", 210, 230, 60, 20, "Min/Max", "" },
    { "TEdit", 280, 235, 65, 20, "", "" },
    { "TEdit", 355, 235, 65, 20, "", "" },
    { "TLabel", 210, 200, 100, 20, "Style", "" },
    { "TComboBox", 280, 205, 140, 20, "", "" },
    { "TLabel", 210, 170, 100, 20, "Alignment", "" },
    { "TComboBox", 280, 175, 140, 20, "", "" },
    { "TCheckBox", 210, 135, 100, 20, "Allow Click", "" },
    { "TCheckBox", 210, 115, 100, 20, "Allow Size", "" },
    { "TCheckBox", 210, 95, 100, 20, "Disabled", "" },
    { "TLabel", 300, 133, 100, 20, "Image", "" },
    { "TEdit", 400, 138, 20, 20, "", "" },
    { "TLabel", 300, 113, 100, 20, "HotImage", "" },
    { "TEdit", 400, 118, 20, 20, "", "" },
    { "TLabel", 300, 93, 100, 20, "DisabledImage", "" },
    { "TEdit", 400, 98, 20, 20, "", "" },
    { "TButton", 210, 60, 200, 30, "Update", "Update Section" },
    { "TBitBtn", 10, 10, 90, 30, "~Ok", "Click here to accept" },
    { "TBitBtn", 110, 10, 90, 30, "~Cancel", "Click here to cancel" },
    { "TBitBtn", 210, 10, 90, 30, "~Help", "Click here to get help" },
};

TEST_F(CoolSectionsEditorTest, TheDialogHoldsEveryControlWhereTheTablePutsIt)
{
    AddSections(ThreeSections);
    std::filesystem::create_directories(ArtifactDir());
    std::filesystem::path png = ArtifactDir() / "cool-sections-editor.png";
    Edit(
        [&](TDialogClass& d) {
            EXPECT_EQ(d.Caption(), "CoolBar sections editor");
            EXPECT_EQ(d.Width(), 445);
            EXPECT_EQ(d.Height(), 380);
            ExpectLayout(d, CoolDialogLayout);
            ExpectBitButtons(d);
            for (TEdit* edit : { d.WidthEdit, d.MinWidthEdit, d.MaxWidthEdit, d.ImageEdit, d.HotImageEdit, d.DisabledImageEdit })
                EXPECT_TRUE(edit->NumbersOnly());
            EXPECT_FALSE(d.TextEdit->NumbersOnly());
            EXPECT_TRUE(SaveImagePng(RenderForm(d), png.string()));
        },
        PressEscape());
    EXPECT_TRUE(std::filesystem::exists(png));
}

} // namespace
