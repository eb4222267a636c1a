/*
 * Tests how text form definitions are read into components, written back and parsed. A fixture
 * registers the test classes, a published block property and the form's published handler methods.
 * It then creates an empty TDefinitionTestForm for each test to read into. The tests check several
 * things: a canonical definition builds the expected components and writes back byte for byte; tab
 * order, forward references and block properties resolve once the whole text is read; the bare
 * parser keeps every value kind. Each malformed text must raise EFormDefinitionError naming the
 * file, the line and the item, and must not leave the form loading.
 */
#include "platform/core/FormDefinition.h"
#include "platform/core/FormReader.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/Labels.h"
#include "platform/widgets/StdCtrls.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A component that keeps the named blocks it is given and writes them back.
class TBlockHolder : public TComponent {
public:
    using TComponent::TComponent;

    // Stores each named block as raw bytes in arrival order. A block named rnBroken throws
    // instead, and the error table expects the reader to report it with the block's name and line.
    void ReadPropertyResource(const BoundedString& name, const void* data, std::size_t length) override
    {
        if (name == "rnBroken")
            throw Exception("block rejected");
        Blocks.emplace_back(name.Str(), std::string(static_cast<const char*>(data), length));
    }
    // Writes the stored blocks back in the order they were read. It stops at the first one the
    // writer refuses and returns false, so the caller can give up on the output.
    bool WritePropertyResources(TResourceWriter& writer) override
    {
        for (const auto& [name, data] : Blocks)
            if (!writer.WriteResource(BoundedString(name), data.data(), data.size()))
                return false;
        return true;
    }

    // Name and bytes of each block passed to ReadPropertyResource. The bytes are kept with their
    // length because they may contain zero bytes.
    std::vector<std::pair<std::string, std::string>> Blocks;
    // Kept by the table in a block of the property's name; "bad" is refused.
    std::string Picture;
};

// Describes Picture as a block property. Reading a block of that name calls SetBlock rather than
// the component's ReadPropertyResource, and writing asks GetBlock for the bytes.
TPublishedProperty PictureProperty()
{
    TPublishedProperty p;
    p.Name = "Picture";
    p.Kind = TPublishedProperty::pkBlock;
    p.SetBlock = [](TComponent* c, const void* data, std::size_t length) {
        std::string bytes(static_cast<const char*>(data), length);
        // This refused value lets a test check that the reader turns EPropertyValueError into a
        // definition error naming the property.
        if (bytes == "bad")
            throw EPropertyValueError("not a picture");
        static_cast<TBlockHolder*>(c)->Picture = bytes;
    };
    p.GetBlock = [](const TComponent* c, std::string& data) {
        data = static_cast<const TBlockHolder*>(c)->Picture;
        // Reports whether there is a picture to write. Holder in the canonical definition has
        // none, and the expected output has no Picture block.
        return !data.empty();
    };
    return p;
}

// The class every definition here names at its root. Events in the text are bound by name to its
// published methods, and the fields record each call so a test can see that a handler ran.
class TDefinitionTestForm : public TForm {
public:
    using TForm::TForm;

    void FormOnCreate(TObject*) { ++Created; }
    // Hands back AllowClose, so a test can tell the bound handler apart from anything that leaves
    // canClose as it was.
    void FormOnCloseQuery(TObject*, bool& canClose) { canClose = AllowClose; }
    void OkButtonOnClick(TObject* sender) { Clicks.push_back(sender); }
    void NameEditOnChange(TObject*) { ++Changes; }

    int Created = 0;
    bool AllowClose = true;
    int Changes = 0;
    std::vector<TObject*> Clicks;
};

// Runs before every test that reads a definition, so it runs many times in one process. A class a
// definition names must be listed here; the unknown class row shows what happens otherwise.
void RegisterTestClasses()
{
    RegisterClasses<TDefinitionTestForm, TEdit, TButton, TBitBtn, TLabel, TCheckBox, TRadioButton, TGroupBox,
        TRadioGroup, TListBox, TSystemOpenDialog, TChangeDirDialog, TBlockHolder>();
    RegisterPublished<TBlockHolder, TComponent>({ PictureProperty() });
    // Handlers are found by these names. The table's handler of another kind row binds
    // FormOnCloseQuery, with its extra bool& argument, to OnChange and expects that to be refused.
    RegisterPublishedMethod<TDefinitionTestForm>("FormOnCreate", &TDefinitionTestForm::FormOnCreate);
    RegisterPublishedMethod<TDefinitionTestForm>("FormOnCloseQuery", &TDefinitionTestForm::FormOnCloseQuery);
    RegisterPublishedMethod<TDefinitionTestForm>("OkButtonOnClick", &TDefinitionTestForm::OkButtonOnClick);
    RegisterPublishedMethod<TDefinitionTestForm>("NameEditOnChange", &TDefinitionTestForm::NameEditOnChange);
}

// Written in the writer's own form: properties in table order (a base's first), only
// those that differ from a new component's, then the events, then the blocks.
const char* const CanonicalDefinition = R"(object TestForm: TDefinitionTestForm
  Left = 329
  Bottom = 262
  Width = 400
  Height = 342
  Caption = 'Definition '' test'
  BorderStyle = bsDialog
  BorderIcons = [biSystemMenu, biMinimize]
  ClientWidth = 392
  ClientHeight = 312
  OnCreate = FormOnCreate
  OnCloseQuery = FormOnCloseQuery
  object NameEdit: TEdit
    Left = 5
    Bottom = 145
    Width = 291
    TabOrder = 1
    MaxLength = 20
    Text = 'first'#9'second'
    OnChange = NameEditOnChange
  end
  object OkButton: TButton
    Left = 305
    Bottom = 140
    Width = 86
    Height = 31
    TabOrder = 0
    Caption = '~Browse...'
    OnClick = OkButtonOnClick
  end
  object CloseButton: TButton
    Left = 215
    Bottom = 5
    Width = 100
    TabOrder = 2
    Caption = '~Close'
    Cancel = True
    Command = cmClose
  end
  object NameLabel: TLabel
    Left = 5
    Bottom = 170
    Color = clRed
    ZOrder = zoBottom
    Caption = '~Name:'
    Alignment = taRightJustify
    FocusControl = NameEdit
  end
  object Choices: TGroupBox
    Left = 10
    Bottom = 200
    Caption = 'Choices'
    object FirstChoice: TRadioButton
      Left = 4
      Bottom = 4
      TabOrder = 0
      Caption = 'One'
      Checked = True
    end
  end
  object Kinds: TRadioGroup
    Left = 200
    Bottom = 200
    Caption = 'Kinds'
    Items = (
      'Web'
      'It''s'
      #13#10)
    ItemIndex = 1
  end
  object OpenDialog: TSystemOpenDialog
    Title = 'Select program'
    OkName = 'Select'
    Filter = 'Programs (*.exe)|*.exe|All files (*)|*'
    FileName = '*.exe'
    DefaultExt = 'exe'
  end
  object Holder: TBlockHolder
    Resource rnHeaders = {
      000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
      20FF}
    Resource rnEmpty = {}
  end
end
)";

// Gives each test a fresh form with no owner, so the unique_ptr alone deletes it.
class FormDefinitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestClasses();
        Form.reset(Create<TDefinitionTestForm>(nullptr));
    }

    std::unique_ptr<TDefinitionTestForm> Form;
};

// The canonical text is already in the writer's own form, so reading it and writing it back must
// give identical text. A reordered property, a written default or changed quoting shows up as a
// difference.
TEST_F(FormDefinitionTest, RoundTripGivesTheSameText)
{
    ReadFormDefinitionText(Form.get(), CanonicalDefinition, "Test.def");
    EXPECT_EQ(WriteFormDefinition(Form.get()), CanonicalDefinition);
}

// A control's TabOrder is read before its later siblings exist; the order stored is the
// one that holds once the whole definition is read.
TEST_F(FormDefinitionTest, StoredTabOrderHoldsWhateverTheOrderOfTheObjects)
{
    // The objects are out of tab order: when Second reads TabOrder = 1, no sibling holds 0 yet.
    // The check below shows that the final orders follow the stored values, not the order of
    // reading.
    ReadFormDefinitionText(Form.get(), R"(object F: TDefinitionTestForm
  object Second: TEdit
    TabOrder = 1
  end
  object Third: TButton
    TabOrder = 2
  end
  object Fifth: TButton
    TabOrder = 4
  end
  object Fourth: TEdit
    TabOrder = 3
  end
  object First: TEdit
    TabOrder = 0
  end
  object Unordered: TLabel
  end
  object Last: TEdit
    TabOrder = 9
  end
end
)", "Order.def");
    // The five stated values 0 to 4 stand. The label, which has no TabOrder, takes the next place,
    // 5. Last asks for 9 but ends at 6, the highest of seven controls.
    const std::pair<const char*, int> expected[] = { { "First", 0 }, { "Second", 1 }, { "Third", 2 }, { "Fourth", 3 },
        { "Fifth", 4 }, { "Unordered", 5 }, { "Last", 6 } };
    for (const auto& [name, order] : expected) {
        auto* control = dynamic_cast<TControl*>(Form->FindComponent(name));
        // ASSERT ends this test at a missing control rather than dereferencing null below.
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->TabOrder(), order) << name;
    }
}

TEST_F(FormDefinitionTest, ReaderBuildsTheComponentsAsWritten)
{
    ReadFormDefinitionText(Form.get(), CanonicalDefinition, "Test.def");
    EXPECT_EQ(Form->Name(), "TestForm");
    // The doubled quote in 'Definition '' test' reads as one apostrophe.
    EXPECT_EQ(Form->Caption(), "Definition ' test");
    EXPECT_EQ(Form->ClientWidth(), 392);
    EXPECT_EQ(Form->BorderIcons(), biSystemMenu | biMinimize);

    auto* edit = dynamic_cast<TEdit*>(Form->FindComponent("NameEdit"));
    auto* label = dynamic_cast<TLabel*>(Form->FindComponent("NameLabel"));
    auto* button = dynamic_cast<TButton*>(Form->FindComponent("OkButton"));
    auto* radio = dynamic_cast<TRadioButton*>(Form->FindComponent("FirstChoice"));
    auto* group = dynamic_cast<TGroupBox*>(Form->FindComponent("Choices"));
    auto* kinds = dynamic_cast<TRadioGroup*>(Form->FindComponent("Kinds"));
    auto* holder = dynamic_cast<TBlockHolder*>(Form->FindComponent("Holder"));
    ASSERT_TRUE(edit && label && button && radio && group && kinds && holder);

    // Every component is the form's; a nested control stands on its container.
    EXPECT_EQ(radio->Owner(), Form.get());
    EXPECT_EQ(radio->Parent(), group);
    EXPECT_EQ(edit->Parent(), Form.get());
    // The #9 between the two quoted parts is a character code, so the text holds a tab.
    EXPECT_EQ(edit->Text(), "first\tsecond");
    EXPECT_EQ(edit->MaxLength(), 20);
    EXPECT_EQ(label->FocusControl(), edit);
    EXPECT_EQ(label->Color(), clRed);
    // The three items come from 'Web', 'It''s' with its doubled quote, and the character codes
    // #13#10, a carriage return and line feed.
    EXPECT_EQ(kinds->Items().Count(), 3);
    EXPECT_EQ(kinds->Items().Strings(1), "It's");
    EXPECT_EQ(kinds->Items().Strings(2), "\r\n");
    EXPECT_EQ(kinds->ItemIndex(), 1);

    // Events call the form's published methods.
    ASSERT_TRUE(button->OnClick);
    // Calling the event directly must reach OkButtonOnClick on the form, with the button as
    // sender.
    button->OnClick(button);
    ASSERT_EQ(Form->Clicks.size(), 1u);
    EXPECT_EQ(Form->Clicks[0], button);
    int changes = Form->Changes;
    // Changing the text fires OnChange, bound to NameEditOnChange, so the count rises by exactly
    // one.
    edit->SetText("x");
    EXPECT_EQ(Form->Changes, changes + 1);
    bool canClose = true;
    // With AllowClose false, the bound FormOnCloseQuery sets canClose to false; an unbound event
    // would leave it true.
    Form->AllowClose = false;
    Form->OnCloseQuery(Form.get(), canClose);
    EXPECT_FALSE(canClose);
    // The binding keeps the method's name, the same name that appears in the round-tripped text.
    EXPECT_EQ(BoundMethodName(button, "OnClick"), "OkButtonOnClick");

    // Blocks arrive whole, in order, with their exact bytes.
    ASSERT_EQ(holder->Blocks.size(), 2u);
    EXPECT_EQ(holder->Blocks[0].first, "rnHeaders");
    // rnHeaders has 64 hex digits on its first line and 4 on its second, giving 34 bytes; the last
    // one is FF.
    ASSERT_EQ(holder->Blocks[0].second.size(), 34u);
    EXPECT_EQ(static_cast<unsigned char>(holder->Blocks[0].second[33]), 0xFF);
    EXPECT_EQ(holder->Blocks[1].second, "");
    // A finished read must clear csLoading on the form.
    EXPECT_FALSE(Form->ComponentState() & csLoading);
}

// FocusControl names E before object E has been read, so the reader has to hold the reference
// until E exists.
TEST_F(FormDefinitionTest, ReferenceMayPointForward)
{
    ReadFormDefinitionText(Form.get(), R"(object F: TDefinitionTestForm
  object L: TLabel
    FocusControl = E
  end
  object E: TEdit
  end
end
)",
        "Forward.def");
    EXPECT_EQ(dynamic_cast<TLabel*>(Form->FindComponent("L"))->FocusControl(), Form->FindComponent("E"));
}

// A property kept as a block reads from the block of its name, which the component
// itself never sees, and is written after the component's own blocks.
TEST_F(FormDefinitionTest, APropertyKeptAsABlockReadsAndWritesBack)
{
    // Holder has one block of its own and one named after its Picture property. The Picture bytes
    // must reach SetBlock and come back as the string checked below.
    const std::string text = "object TestForm: TDefinitionTestForm\n"
                             "  object Holder: TBlockHolder\n"
                             "    Resource rnOwn = {\n      01}\n"
                             "    Resource Picture = {\n      6869}\n"
                             "  end\n"
                             "end\n";
    ReadFormDefinitionText(Form.get(), text, "Block.def");
    auto* holder = dynamic_cast<TBlockHolder*>(Form->FindComponent("Holder"));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Picture, "hi");
    ASSERT_EQ(holder->Blocks.size(), 1u) << "the picture's block is not the component's";
    EXPECT_EQ(holder->Blocks[0].first, "rnOwn");
    // The exact text comparison also checks the order of the two blocks on writing.
    EXPECT_EQ(WriteFormDefinition(Form.get()), text);

    // Two ways a Picture entry can be wrong. Each is read into a fresh form, and each expected
    // message names the file, the entry's line in the text and the property.
    struct Case {
        const char* What;
        const char* Item;
        const char* Expected;
    } cases[] = {
        { "refused data", "    Resource Picture = {\n      626164}\n", "Bad.def, line 3: malformed block (not a picture): Picture" },
        { "a value line", "    Picture = 'hi'\n", "Bad.def, line 3: property Picture is stored as a block: 'hi'" },
    };
    for (const Case& c : cases) {
        std::unique_ptr<TDefinitionTestForm> form(Create<TDefinitionTestForm>(nullptr));
        std::string bad = std::string("object TestForm: TDefinitionTestForm\n  object Holder: TBlockHolder\n") + c.Item
            + "  end\nend\n";
        try {
            ReadFormDefinitionText(form.get(), bad, "Bad.def");
            // Reached only if the read returned normally. The catch takes only
            // EFormDefinitionError, so any other exception also fails the test.
            ADD_FAILURE() << c.What << ": no error";
        } catch (const EFormDefinitionError& e) {
            EXPECT_EQ(e.Message(), c.Expected) << c.What;
        }
    }
}

TEST(FormDefinitionText, ParsedTextFormatsBack)
{
    auto tree = ParseFormDefinition(CanonicalDefinition, "Test.def");
    EXPECT_EQ(FormatFormDefinition(*tree), CanonicalDefinition);
    ASSERT_EQ(tree->Children.size(), 8u);
    EXPECT_EQ(tree->Children[0]->Line, 13);
}

TEST(FormDefinitionText, ValuesOfEveryKind)
{
    // Each property shows one value kind. -$1F is a negative hexadecimal integer, -31. #65'b'#0
    // joins character codes and a quoted part into three bytes ending in a zero. [ ] and () are an
    // empty set and an empty list. A dotted name stays one identifier.
    auto tree = ParseFormDefinition("object A: TA\n  I = -$1F\n  B = false\n  S = #65'b'#0\n  E = [ ]\n  L = ()\n"
                                    "  D = Other.Name\nend\n",
        "V.def");
    const auto& p = tree->Properties;
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[0].Value, TDefinitionValue::MakeInteger(-31));
    EXPECT_EQ(p[1].Value, TDefinitionValue::MakeBoolean(false));
    // The length constructor keeps the trailing zero byte, which building from the literal alone
    // would drop.
    EXPECT_EQ(p[2].Value, TDefinitionValue::MakeString(std::string("Ab\0", 3)));
    EXPECT_EQ(p[3].Value, TDefinitionValue::MakeSet({}));
    EXPECT_EQ(p[4].Value, TDefinitionValue::MakeList({}));
    EXPECT_EQ(p[5].Value, TDefinitionValue::MakeIdent("Other.Name"));
}

// One row of the error table: a description, the text to read, the line the message must name, and
// a piece of text the message must contain.
struct TBadDefinition {
    const char* What; // what the row shows
    std::string Text;
    int Line;
    const char* Item;
};

std::string Wrap(const std::string& body)
{
    return "object TestForm: TDefinitionTestForm\n" + body + "end\n";
}

// Builds depth TGroupBox objects, each inside the one before, followed by the same number of end
// lines.
std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "object G" + std::to_string(i) + ": TGroupBox\n";
    for (int i = 0; i < depth; ++i)
        text += "end\n";
    return text;
}

const std::vector<TBadDefinition> BadDefinitions = {
    { "unknown class", Wrap("  object X: TNoSuchClass\n  end\n"), 2, "TNoSuchClass" },
    { "unknown property", Wrap("  object E: TEdit\n    Colour = clRed\n  end\n"), 3, "Colour" },
    { "unknown event handler", Wrap("  object B: TButton\n    OnClick = NoSuchHandler\n  end\n"), 3, "NoSuchHandler" },
    { "handler of another kind", Wrap("  object E: TEdit\n    OnChange = FormOnCloseQuery\n  end\n"), 3,
        "FormOnCloseQuery" },
    { "unknown component", Wrap("  object L: TLabel\n    FocusControl = Nobody\n  end\n"), 3, "Nobody" },
    { "reference of the wrong class", Wrap("  object H: TBlockHolder\n  end\n  object L: TLabel\n    FocusControl = H\n  end\n"),
        5, "H" },
    { "string for an integer", Wrap("  MaxLength = 1\n"), 2, "MaxLength" },
    { "malformed value", Wrap("  object E: TEdit\n    MaxLength = 'long'\n  end\n"), 3, "'long'" },
    { "unknown enumeration value", Wrap("  BorderStyle = bsRound\n"), 2, "bsRound" },
    { "integer out of range", Wrap("  Left = 99999999999\n"), 2, "99999999999" },
    { "malformed integer", Wrap("  Left = 12x\n"), 2, "12x" },
    { "unterminated string", Wrap("  Caption = 'open\n"), 2, "'open" },
    { "character code too large", Wrap("  Caption = #300\n"), 2, "#300" },
    { "odd number of digits", Wrap("  object H: TBlockHolder\n    Resource rnX = { 012 }\n  end\n"), 3, "rnX" },
    { "not a hexadecimal digit", Wrap("  object H: TBlockHolder\n    Resource rnX = {\n      01G2}\n  end\n"), 4, "rnX" },
    { "block without end", "object TestForm: TDefinitionTestForm\n  object H: TBlockHolder\n    Resource rnX = { 0102\n", 4,
        "rnX" },
    { "block the component refuses", Wrap("  object H: TBlockHolder\n    Resource rnBroken = { 01 }\n  end\n"), 3,
        "rnBroken" },
    { "missing end", "object TestForm: TDefinitionTestForm\n  Left = 1\n", 3, "TestForm" },
    { "another class at the root", "object TestForm: TEdit\nend\n", 1, "TEdit" },
    { "duplicate component name", Wrap("  object E: TEdit\n  end\n  object e: TEdit\n  end\n"), 4, "e" },
    { "text after the end", Wrap("") + "object X: TEdit\n", 3, "object X" },
    { "no equals sign", Wrap("  Left 5\n"), 2, "5" },
    { "missing colon", "object TestForm TDefinitionTestForm\nend\n", 1, "TDefinitionTestForm" },
    { "unterminated list", "object TestForm: TDefinitionTestForm\n  object R: TRadioGroup\n    Items = (\n      'a'\n", 5,
        "(" },
    { "list item that is no string", Wrap("  object R: TRadioGroup\n    Items = (\n      a)\n  end\n"), 4, "a)" },
    { "objects nested too deeply", Wrap(Nested(100)), 66, "object" },
    { "empty text", "", 1, "" },
    { "set without its bracket", "object TestForm: TDefinitionTestForm\n  BorderIcons = [biSystemMenu", 2, "malformed set" },
};

// Each row registers the classes again and reads into its own form.
class FormDefinitionErrorTest : public ::testing::TestWithParam<TBadDefinition> {
protected:
    void SetUp() override { RegisterTestClasses(); }
};

TEST_P(FormDefinitionErrorTest, FailsNamingFileLineAndItem)
{
    const TBadDefinition& row = GetParam();
    std::unique_ptr<TDefinitionTestForm> form(Create<TDefinitionTestForm>(nullptr));
    try {
        // The read must throw; reaching FAIL means the bad text was accepted.
        ReadFormDefinitionText(form.get(), row.Text, "Broken.def");
        FAIL() << row.What << ": no exception";
    } catch (const EFormDefinitionError& e) {
        std::string message = e.Message();
        // Only these two pieces are checked, so the rest of the message's wording is free.
        EXPECT_NE(message.find("Broken.def, line " + std::to_string(row.Line) + ":"), std::string::npos)
            << row.What << ": " << message;
        EXPECT_NE(message.find(row.Item), std::string::npos) << row.What << ": " << message;
    }
    // Even a failed read must not leave the form in the loading state.
    EXPECT_FALSE(form->ComponentState() & csLoading);
}

// Each row's description becomes its test name through TestNameOf.
INSTANTIATE_TEST_SUITE_P(Rows, FormDefinitionErrorTest, ::testing::ValuesIn(BadDefinitions),
    [](const auto& info) { return TestNameOf(info.param.What); });

// ChangeDirDialog.def is a definition built into the program. Creating a TChangeDirDialog is
// expected to build its five components with the focus link, modal result and position checked
// here.
TEST(FormDefinitionRegistry, EmbeddedDefinitionBuildsTheDirectoryDialog)
{
    const TEmbeddedDefinition* definition = FindEmbeddedDefinition("ChangeDirDialog.def");
    ASSERT_NE(definition, nullptr);
    // The first seven characters show the text starts with a root object.
    EXPECT_EQ(std::string_view(definition->Text, definition->Length).substr(0, 7), "object ");
    std::unique_ptr<TChangeDirDialog> dialog(Create<TChangeDirDialog>(nullptr));
    EXPECT_EQ(dialog->ComponentCount(), 5);
    EXPECT_EQ(dialog->DirectoryLabel()->FocusControl(), dialog->DirectoryEdit());
    EXPECT_EQ(dialog->OKButton()->ModalResult(), mrOK);
    EXPECT_EQ(dialog->Position(), poScreenCenter);
    EXPECT_EQ(FindEmbeddedDefinition("NoSuch.def"), nullptr);
}

// InitInheritedComponent reads the definition registered for the component's class. For TEdit,
// which has none, it returns false. Once TDefinitionTestForm has one, a new form takes its name
// and caption from it.
TEST(FormDefinitionRegistry, InitInheritedComponentReadsTheRegisteredDefinition)
{
    RegisterTestClasses();
    std::unique_ptr<TEdit> edit(Create<TEdit>(nullptr));
    EXPECT_FALSE(InitInheritedComponent(edit.get()));
    RegisterFormDefinition("TDefinitionTestForm", "Registered.def", "object Registered: TDefinitionTestForm\n  Caption = 'R'\nend\n");
    std::unique_ptr<TDefinitionTestForm> second(Create<TDefinitionTestForm>(nullptr));
    EXPECT_TRUE(InitInheritedComponent(second.get()));
    EXPECT_EQ(second->Caption(), "R");
    EXPECT_EQ(second->Name(), "Registered");
}

} // namespace
