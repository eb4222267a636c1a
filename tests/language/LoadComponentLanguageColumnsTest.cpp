// The multi-column list's part of the texts walk. Kept apart from the walk's main test
// because the list's unit and the forms unit cannot be included together.
#include "controls/MultiColumnListBox.h"
#include "language/RVKLanguageUnitComponents.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Used by LoadComponentLanguageTest.cpp.
TComponent* MakeColumnsListBox(TComponent* owner, const char* name)
{
    auto* list = Create<TMultiColumnListBox>(owner);
    list->SetName(name);
    list->HeaderColumns()->Clear();
    list->HeaderColumns()->Add()->SetText("Item");
    list->HeaderColumns()->Add()->SetText("Path");
    return list;
}

std::string ColumnText(TComponent* list, int index)
{
    return static_cast<TMultiColumnListBox*>(list)->HeaderColumns()->Items(index)->Text().Str();
}

namespace {

TEST(LoadComponentLanguageColumns, ColumnTitlesUnderTheListsName)
{
    TempDir dir;
    TLanguageFile language(BoundedString(dir.Write("l.lng", "itemslistbox.column1 Pfad\nItemsListbox.Column2 Extra\n").string()));
    std::unique_ptr<TComponent> list(MakeColumnsListBox(nullptr, "ItemsListbox"));
    LoadComponentLanguage(language, list.get(), true);
    EXPECT_EQ(ColumnText(list.get(), 0), "Item");
    EXPECT_EQ(ColumnText(list.get(), 1), "Pfad");
    EXPECT_EQ(language.Prefix, "ItemsListbox.");
    int index = -1;
    ASSERT_TRUE(language.Items().Find("ITEMSLISTBOX.COLUMN2", index));
    EXPECT_FALSE(language.Items().Used(index));
}

} // namespace
