// The stored definition of the main window as the program carries it. This file stays
// apart from the window's own tests: the list's header and the forms header cannot
// share a translation unit.
#include "controls/MultiColumnListBox.h"
#include "platform/core/FormDefinition.h"
#include "platform/core/FormReader.h"
#include "resources/ProgramIconResource.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<TDefinitionObject> MainFormDefinition()
{
    const TEmbeddedDefinition* embedded = FindEmbeddedDefinition("MainForm.def");
    if (!embedded)
        return nullptr;
    return ParseFormDefinition(std::string_view(embedded->Text, embedded->Length), embedded->FileName);
}

std::map<std::string, TDefinitionValue> PropertiesOf(const TDefinitionObject& object)
{
    std::map<std::string, TDefinitionValue> properties;
    for (const TDefinitionProperty& p : object.Properties)
        properties[p.Name] = p.Value;
    return properties;
}

const TDefinitionBlock* BlockOf(const TDefinitionObject& object, const std::string& name)
{
    for (const TDefinitionBlock& block : object.Blocks)
        if (block.Name == name)
            return &block;
    return nullptr;
}

// What a property says as text: an integer, an identifier, a string, or a set.
std::string Show(const TDefinitionValue& v)
{
    switch (v.Kind) {
    case TDefinitionValue::vkInteger:
        return std::to_string(v.Integer);
    case TDefinitionValue::vkBoolean:
        return v.Boolean ? "True" : "False";
    case TDefinitionValue::vkSet: {
        std::string text = "[";
        for (const std::string& item : v.Items)
            text += (text.size() > 1 ? "," : "") + item;
        return text + "]";
    }
    default:
        return v.Text;
    }
}

TEST(MainFormDefinition, FormIsAFixedDialogWindow)
{
    auto root = MainFormDefinition();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name, "MainForm");
    EXPECT_EQ(root->ClassName, "TMainForm");
    auto p = PropertiesOf(*root);
    const std::map<std::string, std::string> expected = {
        { "Caption", "Brelvanar" },
        { "BorderStyle", "bsDialog" },
        { "BorderIcons", "[biSystemMenu,biMinimize]" },
        { "ClientWidth", "392" },
        { "ClientHeight", "312" },
        { "Width", "400" },
        { "Height", "342" },
        { "Left", "329" },
        { "Bottom", "262" },
        { "OnCreate", "MainFormOnCreate" },
        { "OnCloseQuery", "MainFormOnCloseQuery" },
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Show(p[name]), value) << name;
    EXPECT_EQ(p.size(), expected.size());
}

TEST(MainFormDefinition, IconBlockIsTheProgramIcon)
{
    auto root = MainFormDefinition();
    ASSERT_NE(root, nullptr);
    const TDefinitionBlock* icon = BlockOf(*root, "rnIcon");
    ASSERT_NE(icon, nullptr);
    auto bytes = ProgramIconResource();
    ASSERT_EQ(icon->Data.size(), 874u);
    EXPECT_EQ(icon->Data, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TEST(MainFormDefinition, ComponentsStandInTheirPlacesAndOrder)
{
    struct Row {
        const char* Name;
        const char* Class;
        // Left, Bottom, Width, Height, TabOrder, Caption, event binding; "-" for not stored.
        std::vector<std::pair<const char*, const char*>> Properties;
    };
    const Row rows[] = {
        { "PathEdit", "TEdit",
            { { "Left", "5" }, { "Bottom", "145" }, { "Width", "291" }, { "Height", "28" }, { "TabOrder", "1" },
                { "MaxLength", "255" }, { "OnChange", "PathEditOnChange" } } },
        { "BrowsePathButton", "TButton",
            { { "Left", "305" }, { "Bottom", "140" }, { "Width", "86" }, { "Height", "31" }, { "TabOrder", "2" },
                { "Caption", "~Browse..." }, { "OnClick", "BrowsePathButtonOnClick" } } },
        { "SelectDirectoryButton", "TButton",
            { { "Left", "305" }, { "Bottom", "90" }, { "Width", "86" }, { "Height", "31" }, { "TabOrder", "4" },
                { "Caption", "Br~owse..." }, { "OnClick", "SelectDirectoryButtonOnClick" } } },
        { "WorkingDirectoryEdit", "TEdit",
            { { "Left", "5" }, { "Bottom", "95" }, { "Width", "291" }, { "Height", "28" }, { "TabOrder", "3" },
                { "MaxLength", "255" }, { "OnChange", "WorkingDirectoryEditOnChange" } } },
        { "ItemsListbox", "TMultiColumnListBox",
            { { "Left", "5" }, { "Bottom", "195" }, { "Width", "381" }, { "Height", "106" }, { "TabOrder", "0" },
                { "ItemHeight", "16" }, { "Color", "clEntryField" }, { "ParentColor", "False" },
                { "OnItemFocus", "ItemsListboxOnItemFocus" } } },
        { "ApplyButton", "TButton",
            { { "Left", "5" }, { "Bottom", "5" }, { "Width", "100" }, { "Height", "-" }, { "TabOrder", "6" },
                { "Caption", "~Apply" }, { "OnClick", "ApplyButtonOnClick" } } },
        { "CloseButton", "TButton",
            { { "Left", "215" }, { "Bottom", "5" }, { "Width", "100" }, { "Height", "-" }, { "TabOrder", "8" },
                { "Caption", "~Close" }, { "Cancel", "True" }, { "Command", "cmClose" }, { "OnClick", "-" } } },
        { "OpenDialog", "TSystemOpenDialog",
            { { "Title", "Select program" }, { "OkName", "Select" },
                { "Filter", "Programs (*.exe)|*.exe|All files (*)|*" }, { "FileName", "*.exe" },
                { "Options", "[ofExecutables]" }, { "DefaultExt", "-" } } },
        { "ChangeDirDialog", "TChangeDirDialog",
            { { "Caption", "Select directory" }, { "OkName", "~Select" }, { "Position", "poScreenCenter" },
                { "Height", "332" }, { "ClientHeight", "302" } } },
        { "RestoreButton", "TButton",
            { { "Left", "110" }, { "Bottom", "5" }, { "Width", "100" }, { "TabOrder", "7" }, { "Caption", "~Restore" },
                { "OnClick", "RestoreButtonOnClick" } } },
        { "ParametersEdit", "TEdit",
            { { "Left", "5" }, { "Bottom", "45" }, { "Width", "291" }, { "Height", "28" }, { "TabOrder", "5" },
                { "MaxLength", "255" }, { "OnChange", "ParametersEditOnChange" } } },
        { "VersionLabel", "TLabel",
            { { "Left", "320" }, { "Bottom", "5" }, { "Width", "65" }, { "Height", "-" }, { "Caption", "version" },
                { "Alignment", "taRightJustify" }, { "Color", "clDlgWindow" }, { "AutoSize", "-" } } },
        { "ParametersLabel", "TLabel",
            { { "Left", "5" }, { "Bottom", "70" }, { "Width", "116" }, { "Height", "22" }, { "Caption", "Parame~ters:" },
                { "AutoSize", "True" }, { "Color", "clDlgWindow" }, { "FocusControl", "ParametersEdit" },
                { "ZOrder", "zoBottom" } } },
        { "WorkingDirectoryLabel", "TLabel",
            { { "Left", "5" }, { "Bottom", "120" }, { "Width", "182" }, { "Height", "22" },
                { "Caption", "Working ~Directory:" }, { "AutoSize", "True" }, { "Color", "clDlgWindow" },
                { "FocusControl", "WorkingDirectoryEdit" }, { "ZOrder", "zoBottom" } } },
        { "PathLabel", "TLabel",
            { { "Left", "5" }, { "Bottom", "170" }, { "Width", "137" }, { "Height", "22" }, { "Caption", "~Program Path:" },
                { "AutoSize", "True" }, { "Color", "clDlgWindow" }, { "FocusControl", "PathEdit" },
                { "ZOrder", "zoBottom" } } },
    };
    auto root = MainFormDefinition();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->Children.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const TDefinitionObject& child = *root->Children[i];
        SCOPED_TRACE(rows[i].Name);
        EXPECT_EQ(child.Name, rows[i].Name);
        EXPECT_EQ(child.ClassName, rows[i].Class);
        EXPECT_TRUE(child.Children.empty());
        auto p = PropertiesOf(child);
        for (const auto& [name, value] : rows[i].Properties) {
            if (std::string(value) == "-")
                EXPECT_EQ(p.count(name), 0u) << name << " is not stored";
            else
                EXPECT_EQ(Show(p[name]), value) << name;
        }
    }
}

TEST(MainFormDefinition, HeadersBlockGivesTheTwoColumns)
{
    auto root = MainFormDefinition();
    ASSERT_NE(root, nullptr);
    const TDefinitionObject* list = nullptr;
    for (const auto& child : root->Children)
        if (child->Name == "ItemsListbox")
            list = child.get();
    ASSERT_NE(list, nullptr);
    const TDefinitionBlock* headers = BlockOf(*list, "rnHeaders");
    ASSERT_NE(headers, nullptr);

    std::unique_ptr<TMultiColumnListBox> box(Create<TMultiColumnListBox>(nullptr));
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
    EXPECT_EQ(total, 381) << "the columns fill the list's width";

    // The list writes back exactly the stored bytes.
    TResourceWriter writer;
    writer.BeginComponent(box.get());
    ASSERT_TRUE(box->WritePropertyResources(writer));
    const std::string* written = writer.Find(box->Name().View(), "rnHeaders");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(*written, headers->Data);
}

} // namespace
