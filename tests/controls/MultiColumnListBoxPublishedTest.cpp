/*
 * Checks that a TMultiColumnListBox loads from form definition text, with its columns carried in
 * an rnHeaders resource, and writes the same text back. RegisterListHolder has to run before any
 * read, so the reader can build both classes and bind the OnItemFocus handler by its name. The
 * round-trip test gets the resource by letting a list write its own columns and puts it into the
 * text as hex. It then reads that text, checks the list, writes the form out, and reads the
 * written form again to compare.
 */
#include "TestSupport.h"
#include "controls/MultiColumnListBox.h"
#include "controls/MultiColumnListBoxPublished.h"
#include "platform/core/FormReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A plain container as the root, since the list's unit and the forms unit are not
// included together.
class TListHolder : public TControl {
public:
    using TControl::TControl;
    // Records the index given to the handler the form text names, so the binding can be seen
    // working.
    void ItemsListboxOnItemFocus(TObject*, int index) { Focused = index; }
    // Starts at -2, which differs from -1 (no row), so a handler that never ran cannot pass.
    int Focused = -2;
};

void RegisterListHolder()
{
    RegisterMultiColumnListBoxPublished();
    RegisterClasses<TListHolder, TMultiColumnListBox>();
    // The holder publishes no properties of its own beyond TControl's.
    RegisterPublished<TListHolder, TControl>({});
    RegisterPublishedMethod<TListHolder>("ItemsListboxOnItemFocus", &TListHolder::ItemsListboxOnItemFocus);
}

TEST(MultiColumnListBoxPublished, MainWindowListReadsAndWritesBack)
{
    RegisterListHolder();
    // The columns as the main window stores them, written by the list itself.
    std::unique_ptr<TMultiColumnListBox> design(Create<TMultiColumnListBox>(nullptr));
    design->SetName("ItemsListbox");
    TCustomHeaderSections* columns = design->HeaderColumns();
    // Clearing first drops the two default columns, so the block holds exactly Item and Path.
    columns->Clear();
    TCustomHeaderSection* item = columns->Add();
    item->SetText("Item");
    item->SetAllowClick(false);
    TCustomHeaderSection* path = columns->Add();
    path->SetText("Path");
    path->SetWidth(281);
    TResourceWriter writer;
    writer.BeginComponent(design.get());
    ASSERT_TRUE(design->WritePropertyResources(writer));
    const std::string* headers = writer.Find("ItemsListbox", "rnHeaders");
    ASSERT_NE(headers, nullptr);
    // Hex turns the block into the text that the Resource line carries between its braces.
    const std::string hex = Hex(*headers);

    std::string text = "object Holder: TListHolder\n"
                       "  object ItemsListbox: TMultiColumnListBox\n"
                       "    Left = 5\n    Bottom = 195\n    Width = 381\n    Height = 106\n"
                       "    Color = clEntryField\n    ParentColor = False\n    ItemHeight = 16\n"
                       "    OnItemFocus = ItemsListboxOnItemFocus\n"
                       "    Resource rnHeaders = { "
        + hex + " }\n  end\nend\n";
    std::unique_ptr<TListHolder> holder(Create<TListHolder>(nullptr));
    ReadFormDefinitionText(holder.get(), text, "MainWindow.def");
    auto* list = dynamic_cast<TMultiColumnListBox*>(holder->FindComponent("ItemsListbox"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Parent(), holder.get());
    EXPECT_EQ(list->ItemHeight(), 16);
    EXPECT_EQ(list->Color(), clEntryField);
    ASSERT_EQ(list->HeaderColumns()->Count(), 2);
    EXPECT_EQ(list->HeaderColumns()->Items(0)->Text(), "Item");
    EXPECT_FALSE(list->HeaderColumns()->Items(0)->AllowClick());
    EXPECT_EQ(list->HeaderColumns()->Items(1)->Width(), 281);
    // The list reports focus changes once its window exists.
    holder->HandleNeeded();
    list->Items().Add(std::string_view("Web Browser\twebview"));
    list->SetItemIndex(0);
    // The row change reached the handler that was bound by name from the text.
    EXPECT_EQ(holder->Focused, 0);

    std::string written = WriteFormDefinition(holder.get());
    EXPECT_NE(written.find("    ItemHeight = 16\n"), std::string::npos) << written;
    EXPECT_NE(written.find("    OnItemFocus = ItemsListboxOnItemFocus\n"), std::string::npos) << written;
    EXPECT_NE(written.find("Resource rnHeaders = {"), std::string::npos) << written;
    std::unique_ptr<TListHolder> again(Create<TListHolder>(nullptr));
    ReadFormDefinitionText(again.get(), written, "Written.def");
    // Reading the written text and writing again gives identical text, so nothing is lost or
    // reordered in the round trip.
    EXPECT_EQ(WriteFormDefinition(again.get()), written);
}

TEST(MultiColumnListBoxPublished, SixteenBitHeightsOutOfRangeAreRefused)
{
    RegisterListHolder();
    // 70000 lies above 32767 and -32769 below -32768, so each value falls outside the 16-bit range
    // and must make the reader throw.
    for (const char* property : { "ItemHeight", "HeaderHeight" })
        for (const char* value : { "70000", "-32769" }) {
            std::unique_ptr<TListHolder> holder(Create<TListHolder>(nullptr));
            std::string text = std::string("object H: TListHolder\n  object L: TMultiColumnListBox\n    ") + property
                + " = " + value + "\n  end\nend\n";
            EXPECT_THROW(ReadFormDefinitionText(holder.get(), text, "H.def"), EFormDefinitionError) << property << value;
        }
}

} // namespace
