/*
 * Checks that tab captions follow the string list behind them and that notebook pages are kept as
 * the objects of that list. Renaming, selecting and deleting all go through the list, and the
 * tests check that the captions, the selected index, page visibility and the owner's components
 * follow.
 */
#include "platform/core/SysUtils.h"
#include "platform/widgets/Tabs.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(TabSet, TabsFollowTheList)
{
    std::unique_ptr<TTabSet> tabs(Create<TTabSet>(nullptr));
    tabs->Tabs().Add(std::string_view("~General"));
    tabs->Tabs().Add(std::string_view("Paths"));
    // The caption turns the list's "~" accelerator mark into "&".
    EXPECT_EQ(tabs->TabCaption(0), "&General");
    tabs->Tabs().SetStrings(1, "Pfade");
    EXPECT_EQ(tabs->TabCaption(1), "Pfade");
    tabs->SetTabIndex(1);
    EXPECT_EQ(tabs->TabIndex(), 1);
    tabs->Tabs().Delete(1);
    // Deleting the selected tab at index 1 leaves index 0 selected.
    EXPECT_EQ(tabs->TabIndex(), 0);
}

TEST(TabbedNotebook, PagesAreStringsWithPages)
{
    std::unique_ptr<TTabbedNotebook> notebook(Create<TTabbedNotebook>(nullptr));
    TPageAccess& pages = notebook->Pages();
    pages.Add(std::string_view("First"));
    pages.Add(std::string_view("Second"));
    ASSERT_EQ(pages.Count(), 2);
    TTabPage* second = pages.GetPage(1);
    EXPECT_EQ(second->Owner(), notebook.get());
    // Each page is the object stored beside its string in the list.
    EXPECT_EQ(static_cast<TObject*>(second), pages.Objects(1));
    second->SetHint("The second page");
    pages.SetStrings(1, "Zweite");
    EXPECT_EQ(pages.Strings(1), "Zweite");
    EXPECT_EQ(notebook->TabCaption(1), "Zweite");
    // Renaming a tab keeps its page and the page's hint.
    EXPECT_EQ(pages.GetPage(1), second);
    EXPECT_EQ(second->Hint(), "The second page");
    EXPECT_EQ(notebook->PageIndex(), 0);
    notebook->SetPageIndex(1);
    EXPECT_TRUE(second->Visible());
    EXPECT_FALSE(pages.GetPage(0)->Visible());
    // Index 2 is past the two pages, so the lookup throws EListError.
    EXPECT_THROW(pages.GetPage(2), EListError);
    pages.Delete(0);
    EXPECT_EQ(pages.GetPage(0), second);
    // Deleting a page's string also removes the page from the notebook's components, leaving one.
    EXPECT_EQ(notebook->ComponentCount(), 1);
}

} // namespace
