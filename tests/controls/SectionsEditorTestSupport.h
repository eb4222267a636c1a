#pragma once

#include "TestSupport.h"
#include "controls/CoolSectionsEditor.h"
#include "controls/HeaderSectionsEditor.h"
#include "platform/core/Collections.h"
#include "platform/core/PropertyEditors.h"
#include "platform/testing/ModalTestHooks.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckControls.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/Labels.h"
#include "platform/widgets/Memo.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Helpers for driving the section editors' dialogs as a designer and a user do, and a
// fixture that runs either editor on its control: THeaderEditor and TCoolEditor say what
// differs between the two.

inline std::vector<std::string> Rows(TListBox& list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list.Items().Count(); ++i)
        rows.push_back(list.Items().Strings(i));
    return rows;
}

// Every section of the collection, described one by one.
template <class Collection, class Describe>
std::vector<std::string> DescribeAll(const Collection& sections, Describe describe)
{
    std::vector<std::string> all;
    for (int i = 0; i < sections.Count(); ++i)
        all.push_back(describe(sections.Items(i)));
    return all;
}

// Clicks the middle of a control with the primary button.
inline void Click(TControl& control)
{
    TestMousePress(control, mbLeft, 0, control.Width() / 2, control.Height() / 2);
    TestMouseRelease(control, mbLeft, 0, control.Width() / 2, control.Height() / 2);
    ModalProcessEvents();
}

// Clicks a check box on its box, at its left end.
inline void Tick(TControl& box)
{
    TestMousePress(box, mbLeft, 0, 6, box.Height() / 2);
    TestMouseRelease(box, mbLeft, 0, 6, box.Height() / 2);
    ModalProcessEvents();
}

// Clicks row Index of a list, counted from its top edge.
inline void ClickRow(TListBox& list, int index)
{
    int y = list.Height() - 1 - index * list.ItemHeight() - list.ItemHeight() / 2;
    TestMousePress(list, mbLeft, 0, 20, y);
    TestMouseRelease(list, mbLeft, 0, 20, y);
    ModalProcessEvents();
}

// Selects the whole text of an edit with the keyboard and types over it.
inline void TypeOver(TEdit& edit, const std::string& text)
{
    Click(edit);
    TestVirtualKey(edit, VK_HOME, 0);
    TestVirtualKey(edit, VK_END, ssShift);
    TestTypeText(edit, text);
}

// The dialog's button with that caption.
inline TButton* FindButton(TForm& form, const std::string& caption)
{
    for (int i = 0; i < form.ControlCount(); ++i)
        if (auto* button = dynamic_cast<TButton*>(form.Controls(i)); button && button->Caption() == caption)
            return button;
    ADD_FAILURE() << "no button " << caption;
    return nullptr;
}

// Looks the editor of Value up as a designer does and runs its Edit; Inside runs while
// the dialog is up, then Answer ends it (unless Inside did).
template <class Dialog>
std::int32_t RunEditor(TObject* value, std::function<void(Dialog&)> inside, TModalAnswer answer)
{
    const TComponentClass* editorClass = FindPropertyEditor(value);
    if (!editorClass) {
        ADD_FAILURE() << "no editor registered";
        return -1;
    }
    std::unique_ptr<TComponent> component(CreateComponent(*editorClass, nullptr));
    auto* editor = dynamic_cast<TClassPropertyEditor*>(component.get());
    answer.Inspect = [inside](TForm& form) {
        auto* dialog = dynamic_cast<Dialog*>(&form);
        ASSERT_NE(dialog, nullptr);
        inside(*dialog);
    };
    AnswerNextModal(answer);
    TObject* before = value;
    std::int32_t result = editor->Edit(value);
    EXPECT_EQ(value, before) << "Edit never replaces the object";
    return result;
}

// What a run of a dialog left: its list's rows and what its controls showed just before
// it ended, and Edit's result.
struct TEditorOutcome {
    std::vector<std::string> Rows;
    std::string Shown;
    std::int32_t Result = -1;
};

// Runs the editor on Sections with Act inside the dialog, then ends it with OK or Esc.
template <class Dialog>
TEditorOutcome RunEditorCase(TObject* sections, const std::function<void(Dialog&)>& act, TModalAnswerKind end,
    std::string (*shown)(Dialog&))
{
    TEditorOutcome outcome;
    TModalAnswer answer = end == TModalAnswerKind::Escape ? PressEscape() : PressModalResult(mrOK);
    outcome.Result = RunEditor<Dialog>(
        sections,
        [&](Dialog& d) {
            act(d);
            outcome.Rows = Rows(*d.SectionsListBox);
            outcome.Shown = shown(d);
        },
        answer);
    return outcome;
}

// Edit on sections that no control owns answers 3 without a dialog and leaves them be.
inline void ExpectNoEditWithoutOwner(TCollection& loose)
{
    loose.Add();
    std::size_t dialogs = ModalCaptures().size();
    TObject* value = &loose;
    const TComponentClass* editorClass = FindPropertyEditor(value);
    ASSERT_NE(editorClass, nullptr);
    std::unique_ptr<TComponent> editor(CreateComponent(*editorClass, nullptr));
    EXPECT_EQ(dynamic_cast<TClassPropertyEditor*>(editor.get())->Edit(value), 3);
    EXPECT_EQ(ModalCaptures().size(), dialogs) << "no dialog was shown";
    EXPECT_EQ(loose.Count(), 1);
}

// One control of a dialog: its class, place and size, caption, hint and, for a combo
// box, its items.
struct TPlacedControl {
    const char* Class;
    int Left, Bottom, Width, Height;
    const char* Caption;
    const char* Hint;
    std::vector<std::string> Items = {};
};

inline std::vector<std::string> ItemsOf(TControl* control)
{
    std::vector<std::string> items;
    if (auto* combo = dynamic_cast<TComboBox*>(control))
        for (int i = 0; i < combo->Items().Count(); ++i)
            items.push_back(combo->Items().Strings(i));
    return items;
}

inline BoundedString CaptionOf(TControl* control)
{
    if (auto* c = dynamic_cast<TButton*>(control))
        return c->Caption();
    if (auto* c = dynamic_cast<TButtonControl*>(control))
        return c->Caption();
    if (auto* c = dynamic_cast<TGroupBox*>(control))
        return c->Caption();
    if (auto* c = dynamic_cast<TLabel*>(control))
        return c->Caption();
    return {};
}

// Every control of the dialog, in creation order, as the table gives it: owned by the
// dialog, its direct child (the group boxes hold nothing), inside the client area.
inline void ExpectLayout(TForm& dialog, const std::vector<TPlacedControl>& layout)
{
    ASSERT_EQ(dialog.ControlCount(), static_cast<int>(layout.size()));
    for (int i = 0; i < dialog.ControlCount(); ++i) {
        const TPlacedControl& want = layout[static_cast<std::size_t>(i)];
        TControl* control = dialog.Controls(i);
        SCOPED_TRACE(std::to_string(i) + " " + want.Class + " " + want.Caption);
        EXPECT_EQ(control->ClassName(), want.Class);
        EXPECT_EQ(control->Owner(), &dialog);
        EXPECT_EQ(control->ControlCount(), 0);
        EXPECT_EQ((std::vector<int> { control->Left(), control->Bottom(), control->Width(), control->Height() }),
            (std::vector<int> { want.Left, want.Bottom, want.Width, want.Height }));
        EXPECT_EQ(CaptionOf(control), want.Caption);
        EXPECT_EQ(control->Hint(), want.Hint);
        EXPECT_EQ(ItemsOf(control), want.Items);
        EXPECT_LE(control->Left() + control->Width(), dialog.ClientWidth());
        EXPECT_LE(control->Bottom() + control->Height(), dialog.ClientHeight());
    }
}

// The three bit buttons at the end of the table: OK (default), Cancel (Esc), Help.
inline void ExpectBitButtons(TForm& dialog)
{
    int count = dialog.ControlCount();
    ASSERT_GE(count, 3);
    auto* ok = dynamic_cast<TBitBtn*>(dialog.Controls(count - 3));
    auto* cancel = dynamic_cast<TBitBtn*>(dialog.Controls(count - 2));
    auto* help = dynamic_cast<TBitBtn*>(dialog.Controls(count - 1));
    ASSERT_TRUE(ok && cancel && help);
    EXPECT_EQ((std::vector<int> { ok->Kind(), cancel->Kind(), help->Kind() }), (std::vector<int> { 1, 2, 3 }));
    EXPECT_TRUE(ok->Default());
    EXPECT_TRUE(cancel->Cancel());
    EXPECT_EQ(help->ModalResult(), mrNone);
}

// ---------------------------------------------------------------------------------
// The two editors

// The settings of a header section a test starts from.
struct THeaderSectionValues {
    const char* Text;
    std::int32_t Width = 100;
    std::int32_t MinWidth = 0;
    std::int32_t MaxWidth = 10000;
    std::int32_t Alignment = 0;
    std::int32_t Style = 0;
    bool AllowClick = true;
    bool AllowSize = true;
};

// The settings of a cool section a test starts from.
struct TCoolSectionValues {
    const char* Text;
    std::int32_t Width = 60;
    std::int32_t MaxWidth = 10000;
    std::int32_t Image = -1;
    std::int32_t HotImage = -1;
    std::int32_t DisabledImage = -1;
    bool Disabled = false;
};

// The header sections editor on a TCustomHeaderControl.
struct THeaderEditor {
    using Control = TCustomHeaderControl;
    using Dialog = TCustomHeaderSectionsPropEditDialog;
    using Collection = TCustomHeaderSections;
    using Section = TCustomHeaderSection;

    using Values = THeaderSectionValues;

    static constexpr const char* Name = "Header";
    static constexpr const char* New = "New";
    static constexpr const char* Delete = "Delete";
    static constexpr const char* Update = "Update";
    static constexpr const char* Ok = "OK";
    static constexpr const char* Cancel = "Cancel";

    static void Initialize()
    {
        CustomHeaderControlInitialization();
        HeaderSectionsEditorInitialization();
    }

    static void Add(Control& header, const Values& v)
    {
        Section* s = header.Sections()->Add();
        s->SetText(v.Text);
        s->SetMaxWidth(v.MaxWidth);
        s->SetMinWidth(v.MinWidth);
        s->SetWidth(v.Width);
        s->SetAlignment(v.Alignment);
        s->SetStyle(v.Style);
        s->SetAllowClick(v.AllowClick);
        s->SetAllowSize(v.AllowSize);
    }

    // A section as "Text/Width/MinWidth/MaxWidth/Alignment/Style/AllowClick AllowSize".
    static std::string Describe(const Section* s)
    {
        return s->Text().Str() + "/" + std::to_string(s->Width()) + "/" + std::to_string(s->MinWidth()) + "/"
            + std::to_string(s->MaxWidth()) + "/" + std::to_string(s->Alignment()) + "/" + std::to_string(s->Style())
            + "/" + (s->AllowClick() ? "C" : "-") + (s->AllowSize() ? "S" : "-");
    }

    // What the dialog's controls show, in the same order as Describe.
    static std::string Shown(Dialog& d)
    {
        return d.TextEdit->Text().Str() + "/" + d.WidthEdit->Text().Str() + "/" + d.MinWidthEdit->Text().Str() + "/"
            + d.MaxWidthEdit->Text().Str() + "/" + d.AlignmentComboBox->Text().Str() + "/"
            + d.StyleComboBox->Text().Str() + "/" + (d.AllowClickCheckBox->Checked() ? "C" : "-")
            + (d.AllowSizeCheckBox->Checked() ? "S" : "-");
    }

    // Notes the text of every owner-drawn section the header paints.
    static void RecordDraws(Control& header, std::vector<std::string>& drawn)
    {
        header.OnDrawSection = [&drawn](TObject*, Section* section, const TRect&, bool) {
            drawn.push_back(section->Text().Str());
        };
    }

    static std::vector<TEdit*> NumberEdits(Dialog& d) { return { d.WidthEdit, d.MinWidthEdit, d.MaxWidthEdit }; }

    static inline const std::vector<Values> ThreeSections = { { "A", 50 }, { "B", 60, 10, 500, 1 },
        { "C", 70, 0, 10000, 2, 1 } };

    static constexpr const char* Caption = "Header sections";
    static constexpr int Width = 435;
    static constexpr int Height = 350;
    static constexpr const char* Picture = "header-sections-editor.png";
    static inline const std::vector<TPlacedControl> Layout = {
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
        { "TComboBox", 280, 175, 130, 20, "", "", { "Text", "OwnerDraw" } },
        { "TLabel", 210, 140, 100, 20, "Alignment", "" },
        { "TComboBox", 280, 145, 130, 20, "", "", { "Left justify", "Right justify", "Center" } },
        { "TCheckBox", 210, 115, 180, 20, "Allow click", "" },
        { "TCheckBox", 210, 95, 180, 20, "Allow size", "" },
        { "TButton", 210, 60, 170, 30, "Update", "Update the section" },
        { "TBitBtn", 10, 10, 90, 30, "OK", "" },
        { "TBitBtn", 110, 10, 90, 30, "Cancel", "" },
        { "TBitBtn", 210, 10, 90, 30, "Help", "" },
    };
};

// The cool-bar sections editor on a TCoolBar2.
struct TCoolEditor {
    using Control = TCoolBar2;
    using Dialog = TCoolSectionsPropEditDialog;
    using Collection = TCoolSections2;
    using Section = TCoolSection2;

    using Values = TCoolSectionValues;

    static constexpr const char* Name = "CoolBar";
    static constexpr const char* New = "&New";
    static constexpr const char* Delete = "&Delete";
    static constexpr const char* Update = "Update";
    static constexpr const char* Ok = "~Ok";
    static constexpr const char* Cancel = "~Cancel";

    static void Initialize()
    {
        CoolBar2Initialization();
        CoolSectionsEditorInitialization();
    }

    static void Add(Control& bar, const Values& v)
    {
        auto* s = static_cast<Section*>(bar.Sections()->Add());
        s->SetText(v.Text);
        s->SetMaxWidth(v.MaxWidth);
        s->SetWidth(v.Width);
        s->SetImage(v.Image);
        s->SetHotImage(v.HotImage);
        s->SetDisabledImage(v.DisabledImage);
        s->SetDisabled(v.Disabled);
    }

    // A section as "Text/Width/MinWidth/MaxWidth/Image/HotImage/DisabledImage/Alignment/
    // Style/AllowClick AllowSize Disabled".
    static std::string Describe(const Section* s)
    {
        return s->Text().Str() + "/" + std::to_string(s->Width()) + "/" + std::to_string(s->MinWidth()) + "/"
            + std::to_string(s->MaxWidth()) + "/" + std::to_string(s->Image()) + "/" + std::to_string(s->HotImage())
            + "/" + std::to_string(s->DisabledImage()) + "/" + std::to_string(s->Alignment()) + "/"
            + std::to_string(s->Style()) + "/" + (s->AllowClick() ? "C" : "-") + (s->AllowSize() ? "S" : "-")
            + (s->Disabled() ? "D" : "-");
    }

    // What the dialog's controls show, in the same order as Describe.
    static std::string Shown(Dialog& d)
    {
        return d.TextEdit->Text().Str() + "/" + d.WidthEdit->Text().Str() + "/" + d.MinWidthEdit->Text().Str() + "/"
            + d.MaxWidthEdit->Text().Str() + "/" + d.ImageEdit->Text().Str() + "/" + d.HotImageEdit->Text().Str() + "/"
            + d.DisabledImageEdit->Text().Str() + "/" + d.AlignmentComboBox->Text().Str() + "/"
            + d.StyleComboBox->Text().Str() + "/" + (d.AllowClickCheckBox->Checked() ? "C" : "-")
            + (d.AllowSizeCheckBox->Checked() ? "S" : "-") + (d.DisabledCheckBox->Checked() ? "D" : "-");
    }

    // Notes the text of every owner-drawn section the bar paints.
    static void RecordDraws(Control& bar, std::vector<std::string>& drawn)
    {
        bar.OnDrawSection = [&drawn](TObject*, Section* section, TRect&, bool, bool, bool) {
            drawn.push_back(section->Text().Str());
        };
    }

    static std::vector<TEdit*> NumberEdits(Dialog& d)
    {
        return { d.WidthEdit, d.MinWidthEdit, d.MaxWidthEdit, d.ImageEdit, d.HotImageEdit, d.DisabledImageEdit };
    }

    static inline const std::vector<Values> ThreeSections = { { "A", 50, 10000, 0, 1, 2 },
        { "B", 70, 300, 3, -1, -1, true }, { "C", 80, 10000, 4, 5, 6 } };

    static constexpr const char* Caption = "CoolBar sections editor";
    static constexpr int Width = 445;
    static constexpr int Height = 380;
    static constexpr const char* Picture = "cool-sections-editor.png";
    static inline const std::vector<TPlacedControl> Layout = {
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
        { "TComboBox", 280, 205, 140, 20, "", "", { "Text", "OwnerDraw" } },
        { "TLabel", 210, 170, 100, 20, "Alignment", "" },
        { "TComboBox", 280, 175, 140, 20, "", "", { "Left justify", "Right justify", "Center" } },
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
};

// A control of the editor's kind on a form, whose sections the editor is run on as a
// designer runs it.
template <class Editor>
class SectionsEditorTest : public ::testing::Test {
protected:
    using Dialog = typename Editor::Dialog;

    void SetUp() override
    {
        Editor::Initialize();
        Form.reset(Create<TForm>(nullptr));
        Form->SetBounds(0, 0, 400, 200);
        Control = Create<typename Editor::Control>(Form.get());
        Control->SetParent(Form.get());
    }

    void TearDown() override { ClearModalAnswers(); }

    void AddSections(const std::vector<typename Editor::Values>& values)
    {
        for (const auto& v : values)
            Editor::Add(*Control, v);
    }

    std::vector<std::string> Sections() const { return DescribeAll(*Control->Sections(), Editor::Describe); }

    std::int32_t Edit(std::function<void(Dialog&)> inside, TModalAnswer answer)
    {
        return RunEditor<Dialog>(Control->Sections(), std::move(inside), std::move(answer));
    }

    std::unique_ptr<TForm> Form;
    typename Editor::Control* Control = nullptr;
};

// One run of the dialog on a few sections: what is done inside, how it ends, and what
// the list, the controls and the collection then hold.
template <class Editor>
struct TEditorCase {
    const char* What;
    std::vector<typename Editor::Values> Before;
    std::function<void(typename Editor::Dialog&)> Act;
    TModalAnswerKind End;
    std::vector<std::string> Rows;
    std::string Shown;
    std::vector<std::string> After;
    std::int32_t Result;
};

template <class Editor>
void PrintTo(const TEditorCase<Editor>& c, std::ostream* out)
{
    *out << c.What;
}

// A case's test name: its words run together, each capitalised; an apostrophe joins, and
// a minus sign before a digit is spelt out.
template <class Editor>
std::string CaseName(const ::testing::TestParamInfo<TEditorCase<Editor>>& info)
{
    std::string name;
    bool capital = true;
    for (const char* p = info.param.What; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\'')
            continue;
        if (c == '-' && std::isdigit(static_cast<unsigned char>(p[1]))) {
            name += "Minus";
            capital = true;
            continue;
        }
        if (!std::isalnum(c)) {
            capital = true;
            continue;
        }
        name.push_back(capital ? static_cast<char>(std::toupper(c)) : static_cast<char>(c));
        capital = false;
    }
    return name;
}

template <class Editor>
class SectionsEditorCases : public SectionsEditorTest<Editor>, public ::testing::WithParamInterface<TEditorCase<Editor>> {
protected:
    void RunCase()
    {
        const TEditorCase<Editor>& c = this->GetParam();
        this->AddSections(c.Before);
        TEditorOutcome got = RunEditorCase<typename Editor::Dialog>(this->Control->Sections(), c.Act, c.End, Editor::Shown);
        EXPECT_EQ(got.Rows, c.Rows);
        EXPECT_EQ(got.Shown, c.Shown);
        EXPECT_EQ(this->Sections(), c.After);
        EXPECT_EQ(got.Result, c.Result);
    }
};
