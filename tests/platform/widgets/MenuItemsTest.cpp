/*
 * Checks that an item with a lone dash as its caption is a separator, that added items count in
 * their parent menu, that a click passes the item as sender, and that deleting an item directly
 * drops it from the parent's count.
 */
#include "platform/widgets/MenuItems.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(MenuItem, SeparatorAndSubmenu)
{
    std::unique_ptr<TMenuItem> menu(Create<TMenuItem>(nullptr));
    auto* open = Create<TMenuItem>(menu.get());
    auto* line = Create<TMenuItem>(menu.get());
    open->SetCaption("~Open");
    line->SetCaption("-");
    menu->Add(open);
    menu->Add(line);
    EXPECT_FALSE(open->IsSeparator());
    EXPECT_TRUE(line->IsSeparator());
    EXPECT_EQ(menu->Count(), 2);
    EXPECT_EQ(open->Parent(), menu.get());
    int clicks = 0;
    open->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, open);
        ++clicks;
    };
    open->Click();
    EXPECT_EQ(clicks, 1);
    // The item is deleted on its own rather than through the menu, yet the count still falls; the
    // unique_ptr then deletes only the menu.
    delete line;
    EXPECT_EQ(menu->Count(), 1);
}

} // namespace
