// The stored definition of the main window as the program carries it, and the window
// the form reader builds from it.
#include "app/MainFormUnit.h"
#include "controls/CustomHeaderControl.h"
#include "controls/MultiColumnListBox.h"
#include "platform/core/FormDefinition.h"
#include "platform/core/FormReader.h"
#include "platform/core/SysUtils.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/Labels.h"
#include "resources/ProgramIconResource.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace {

// Parses the definition the program embeds under "MainForm.def", or answers nullptr when it is not
// embedded, which each caller asserts against.
std::unique_ptr<TDefinitionObject> MainFormDefinition()
{
    const TEmbeddedDefinition* embedded = FindEmbeddedDefinition("MainForm.def");
    if (!embedded)
        return nullptr;
    return ParseFormDefinition(std::string_view(embedded->Text, embedded->Length), embedded->FileName);
}

// A linear scan that answers the first block with that name, or nullptr when there is none.
const TDefinitionBlock* BlockOf(const TDefinitionObject& object, const std::string& name)
{
    for (const TDefinitionBlock& block : object.Blocks)
        if (block.Name == name)
            return &block;
    return nullptr;
}

TEST(MainFormDefinition, IconBlockIsTheProgramIcon)
{
    auto root = MainFormDefinition();
    ASSERT_NE(root, nullptr);
    const TDefinitionBlock* icon = BlockOf(*root, "rnIcon");
    ASSERT_NE(icon, nullptr);
    auto bytes = ProgramIconResource();
    // The size is asserted first, so a wrong block stops the test with the two sizes instead of
    // comparing the bytes.
    ASSERT_EQ(icon->Data.size(), 874u);
    EXPECT_EQ(icon->Data, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The window as the form reader builds it from the definition the program carries,
// before its creation handler runs (which sets the font, the texts and the place).
std::unique_ptr<TMainForm> BuiltMainForm()
{
    // The three unit initialisations and the definition's registration run before the form is
    // created and read, on every call of this helper; a false answer from InitInheritedComponent
    // gives nullptr.
    CustomHeaderControlInitialization();
    MultiColumnListBoxInitialization();
    MainFormUnitInitialization();
    RegisterMainFormDefinition();
    std::unique_ptr<TMainForm> form(Create<TMainForm>(nullptr));
    if (!InitInheritedComponent(form.get()))
        return nullptr;
    return form;
}

// The component of that name and class; the form's own fields are set only when its
// creation handler runs.
template <class T>
T* Find(TMainForm& form, const char* name)
{
    // The dynamic_cast turns a component of another class into a miss as well, and the exception
    // carries the name, so the failure shows which component was missing.
    T* component = dynamic_cast<T*>(form.FindComponent(name));
    if (!component)
        throw Exception(std::string("no ") + name);
    return component;
}

TEST(MainFormDefinition, BuiltComponentsStandInTheirPlaces)
{
    auto form = BuiltMainForm();
    ASSERT_NE(form, nullptr);
    // Window-level values first; the client size is 8 narrower and 30 lower than the outer size
    // (400 and 342).
    EXPECT_EQ(form->Caption(), "Brelvanar");
    EXPECT_EQ(form->BorderStyle(), bsDialog);
    EXPECT_EQ(form->BorderIcons(), biSystemMenu | biMinimize);
    EXPECT_EQ(form->ClientWidth(), 392);
    EXPECT_EQ(form->ClientHeight(), 312);
    EXPECT_EQ(form->Width(), 400);
    EXPECT_EQ(form->Height(), 342);
    EXPECT_TRUE(static_cast<bool>(form->OnCreate));
    EXPECT_TRUE(static_cast<bool>(form->OnCloseQuery));

    // -1 for a size the definition leaves to the class: checked against a new one.
    struct Row {
        const char* Name;
        const char* Class;
        int Left, Bottom, Width, Height;
        const char* Caption;
        const char* Event;
        const char* Handler;
    };
    // Height -1 is compared with a new instance of the class, and -2 in Width or Height skips that
    // check. An Event of nullptr skips the binding check, and CloseButton's empty Handler expects
    // no bound method name.
    const Row rows[] = {
        { "PathEdit", "TEdit", 5, 145, 291, 28, nullptr, "OnChange", "PathEditOnChange" },
        { "BrowsePathButton", "TButton", 305, 140, 86, 31, "~Browse...", "OnClick", "BrowsePathButtonOnClick" },
        { "SelectDirectoryButton", "TButton", 305, 90, 86, 31, "Br~owse...", "OnClick", "SelectDirectoryButtonOnClick" },
        { "WorkingDirectoryEdit", "TEdit", 5, 95, 291, 28, nullptr, "OnChange", "WorkingDirectoryEditOnChange" },
        { "ItemsListbox", "TMultiColumnListBox", 5, 195, 381, 106, nullptr, "OnItemFocus", "ItemsListboxOnItemFocus" },
        { "ApplyButton", "TButton", 5, 5, 100, -1, "~Apply", "OnClick", "ApplyButtonOnClick" },
        { "CloseButton", "TButton", 215, 5, 100, -1, "~Close", "OnClick", "" },
        { "RestoreButton", "TButton", 110, 5, 100, -1, "~Restore", "OnClick", "RestoreButtonOnClick" },
        { "ParametersEdit", "TEdit", 5, 45, 291, 28, nullptr, "OnChange", "ParametersEditOnChange" },
        { "VersionLabel", "TLabel", 320, 5, 65, -1, "version", nullptr, nullptr },
        // The labels size themselves to their text; only their places are the stored ones.
        { "ParametersLabel", "TLabel", 5, 70, -2, -2, "Parame~ters:", nullptr, nullptr },
        { "WorkingDirectoryLabel", "TLabel", 5, 120, -2, -2, "Working ~Directory:", nullptr, nullptr },
        { "PathLabel", "TLabel", 5, 170, -2, -2, "~Program Path:", nullptr, nullptr },
    };
    // The count must equal the rows, so a control that appears on the window without a row fails
    // here.
    ASSERT_EQ(form->ControlCount(), static_cast<int>(std::size(rows))) << "every control sits on the window";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        auto* control = dynamic_cast<TControl*>(form->FindComponent(row.Name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->ClassName(), row.Class);
        EXPECT_EQ(control->Parent(), form.get());
        EXPECT_EQ(control->Left(), row.Left);
        EXPECT_EQ(control->Bottom(), row.Bottom);
        // The fresh instance is created by class name with no owner, only to supply default sizes;
        // the unique_ptr deletes it at the end of each row.
        std::unique_ptr<TComponent> fresh(CreateComponent(*GetClass(row.Class), nullptr));
        auto* defaults = dynamic_cast<TControl*>(fresh.get());
        ASSERT_NE(defaults, nullptr);
        if (row.Width != -2) {
            EXPECT_EQ(control->Width(), row.Width);
        }
        if (row.Height == -1) {
            EXPECT_EQ(control->Height(), defaults->Height()) << "the class's own height";
        } else if (row.Height != -2) {
            EXPECT_EQ(control->Height(), row.Height);
        }
        // Captions are compared only for buttons and labels. Edits have none and are checked for a
        // limit of 255 and empty text, and the list box gets none of these checks.
        if (auto* button = dynamic_cast<TButton*>(control)) {
            EXPECT_EQ(button->Caption(), row.Caption);
        }
        if (auto* label = dynamic_cast<TLabel*>(control)) {
            EXPECT_EQ(label->Caption(), row.Caption);
        }
        if (auto* edit = dynamic_cast<TEdit*>(control)) {
            EXPECT_EQ(edit->MaxLength(), 255);
            EXPECT_TRUE(edit->Text().Empty());
        }
        if (row.Event) {
            EXPECT_EQ(BoundMethodName(control, row.Event), row.Handler) << row.Event;
        }
    }

    // Checks that no row holds: Cancel and cmClose on the close button, and the version label's
    // right alignment with AutoSize off.
    EXPECT_TRUE(Find<TButton>(*form, "CloseButton")->Cancel());
    EXPECT_EQ(Find<TButton>(*form, "CloseButton")->Command(), cmClose);
    EXPECT_EQ(Find<TLabel>(*form, "VersionLabel")->Alignment(), taRightJustify);
    EXPECT_FALSE(Find<TLabel>(*form, "VersionLabel")->AutoSize());
    const std::pair<const char*, const char*> labels[] = { { "PathLabel", "PathEdit" },
        { "WorkingDirectoryLabel", "WorkingDirectoryEdit" }, { "ParametersLabel", "ParametersEdit" } };
    // Each label sizes itself, moves focus to its own edit and takes the dialog window colour.
    for (auto [labelName, editName] : labels) {
        TLabel* label = Find<TLabel>(*form, labelName);
        EXPECT_TRUE(label->AutoSize());
        EXPECT_EQ(label->FocusControl(), Find<TEdit>(*form, editName));
        EXPECT_EQ(label->Color(), clDlgWindow);
    }
    EXPECT_EQ(Find<TMultiColumnListBox>(*form, "ItemsListbox")->ItemHeight(), 16);
    EXPECT_EQ(Find<TMultiColumnListBox>(*form, "ItemsListbox")->Color(), clEntryField);
    // The inner ListBox is compared separately, because the outer list's colour alone does not
    // show that its rows took the same one.
    EXPECT_EQ(Find<TMultiColumnListBox>(*form, "ItemsListbox")->ListBox()->Color(), clEntryField) << "the rows take the list's colour";
    ASSERT_EQ(Find<TMultiColumnListBox>(*form, "ItemsListbox")->HeaderColumns()->Count(), 2);
    EXPECT_EQ(Find<TMultiColumnListBox>(*form, "ItemsListbox")->HeaderColumns()->Items(0)->Text(), "Item");
    EXPECT_EQ(Find<TMultiColumnListBox>(*form, "ItemsListbox")->HeaderColumns()->Items(1)->Text(), "Path");

    // Title and OkName on the open dialog are read as fields, while the directory dialog's values
    // come through accessors.
    EXPECT_EQ(Find<TSystemOpenDialog>(*form, "OpenDialog")->Title, "Select program");
    EXPECT_EQ(Find<TSystemOpenDialog>(*form, "OpenDialog")->OkName, "Select");
    EXPECT_EQ(Find<TSystemOpenDialog>(*form, "OpenDialog")->Filter(), "Programs (*.exe)|*.exe|All files (*)|*");
    EXPECT_EQ(Find<TSystemOpenDialog>(*form, "OpenDialog")->FileName(), "*.exe");
    EXPECT_EQ(Find<TChangeDirDialog>(*form, "ChangeDirDialog")->Caption(), "Select directory");
    EXPECT_EQ(Find<TChangeDirDialog>(*form, "ChangeDirDialog")->OkName(), "~Select");
    EXPECT_EQ(Find<TChangeDirDialog>(*form, "ChangeDirDialog")->Position(), poScreenCenter);
    // These two values differ by 30, the same as the main window's 342 and 312.
    EXPECT_EQ(Find<TChangeDirDialog>(*form, "ChangeDirDialog")->Height(), 332);
    EXPECT_EQ(Find<TChangeDirDialog>(*form, "ChangeDirDialog")->ClientHeight(), 302);
}

TEST(MainFormDefinition, HeadersBlockGivesTheTwoColumns)
{
    auto root = MainFormDefinition();
    ASSERT_NE(root, nullptr);
    const TDefinitionObject* list = nullptr;
    // There is no break, so if several direct children had this name the last would win;
    // grandchildren are not searched.
    for (const auto& child : root->Children)
        if (child->Name == "ItemsListbox")
            list = child.get();
    ASSERT_NE(list, nullptr);
    const TDefinitionBlock* headers = BlockOf(*list, "rnHeaders");
    ASSERT_NE(headers, nullptr);

    std::unique_ptr<TMultiColumnListBox> box(Create<TMultiColumnListBox>(nullptr));
    // The block is read into a new, ownerless list box instead of the built form, so this checks
    // the stored bytes alone.
    box->ReadPropertyResource(BoundedString("rnHeaders"), headers->Data.data(), headers->Data.size());
    struct Column {
        const char* Text;
        int Width, MinWidth, MaxWidth;
        bool AllowClick, AllowSize;
        int Style, Alignment;
    } columns[] = {
        { "Item", 100, 0, 10000, false, true, 0, 0 },
        { "Path", 281, 0, 10000, true, true, 0, 0 },
    };
    ASSERT_EQ(box->HeaderColumns()->Count(), 2);
    int total = 0;
    for (int i = 0; i < 2; ++i) {
        TCustomHeaderSection* s = box->HeaderColumns()->Items(i);
        EXPECT_EQ(s->Text(), columns[i].Text);
        EXPECT_EQ(s->Width(), columns[i].Width);
        EXPECT_EQ(s->MinWidth(), columns[i].MinWidth);
        EXPECT_EQ(s->MaxWidth(), columns[i].MaxWidth);
        EXPECT_EQ(s->AllowClick(), columns[i].AllowClick);
        EXPECT_EQ(s->AllowSize(), columns[i].AllowSize);
        EXPECT_EQ(s->Style(), columns[i].Style);
        EXPECT_EQ(s->Alignment(), columns[i].Alignment);
        total += s->Width();
    }
    // 100 plus 281 makes 381, the Width given for ItemsListbox in the rows above.
    EXPECT_EQ(total, 381) << "the columns fill the list's width";

    // The list writes back exactly the stored bytes.
    TResourceWriter writer;
    // Round trip: the writer is opened on the box, the box writes its property blocks, and the
    // block is looked up by the box's own name and "rnHeaders", then compared with the stored data
    // byte for byte.
    writer.BeginComponent(box.get());
    ASSERT_TRUE(box->WritePropertyResources(writer));
    const std::string* written = writer.Find(box->Name().View(), "rnHeaders");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(*written, headers->Data);
}

} // namespace
