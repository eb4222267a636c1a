/*
 * Checks the radio group, check box, radio button and group box controls against the Qt widgets
 * they build, reached through Private().Widget. A "~" in a caption shows in the widget text as
 * "&". A radio group keeps one button per string in Items as strings are added, replaced or
 * deleted. ItemIndex changes checked state, but only a user's click fires OnClick. Which parent a
 * control is given decides which widget holds it and which one gets a click.
 */
#include "platform/testing/TestHooks.h"
#include "platform/widgets/CheckControls.h"
#include "platform/widgets/ControlsPrivate.h"
#include "platform/widgets/Forms.h"

#include <QAbstractButton>
#include <QGroupBox>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(RadioGroup, OneButtonPerItemWithTheItemsText)
{
    std::unique_ptr<TRadioGroup> group(Create<TRadioGroup>(nullptr));
    group->SetCaption("~Kind");
    group->Items().Add(std::string_view("~Web"));
    group->Items().Add(std::string_view("Mail"));
    // The "~Kind" caption reaches the QGroupBox title as "&Kind", the toolkit's mnemonic marker.
    EXPECT_EQ(static_cast<QGroupBox*>(group->Private().Widget)->title(), QStringLiteral("&Kind"));
    EXPECT_EQ(group->ButtonCaption(0), "&Web");
    EXPECT_EQ(group->ButtonCaption(1), "Mail");
    group->Items().SetStrings(1, "News");
    EXPECT_EQ(group->ButtonCaption(1), "News");
    group->Items().Delete(0);
    EXPECT_EQ(group->ButtonCaption(0), "News");
    // Once item 0 is deleted, only one button is left; asking for the caption of index 1 gives an
    // empty string and throws nothing.
    EXPECT_EQ(group->ButtonCaption(1), "");
}

TEST(RadioGroup, ItemIndexChecksOneButtonOrNone)
{
    std::unique_ptr<TRadioGroup> group(Create<TRadioGroup>(nullptr));
    for (const char* item : { "a", "b", "c" })
        group->Items().Add(std::string_view(item));
    int clicks = 0;
    group->OnClick = [&](TObject*) { ++clicks; };
    group->SetItemIndex(2);
    EXPECT_EQ(group->ItemIndex(), 2);
    // An index past the three items (7) unchecks every button and reads back as -1, as the loop
    // below confirms.
    group->SetItemIndex(7);
    EXPECT_EQ(group->ItemIndex(), -1);
    auto buttons = group->Private().Widget->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 3);
    for (auto* button : buttons)
        EXPECT_FALSE(button->isChecked());
    // A click of the user reports; the program's own change did not.
    EXPECT_EQ(clicks, 0);
    // A click made through the widget, as a user's would be, sets ItemIndex to that button and
    // fires OnClick exactly once.
    buttons[1]->click();
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
}

TEST(CheckBoxAndRadioButton, CaptionsCheckedAndClicks)
{
    std::unique_ptr<TForm> form(Create<TForm>(nullptr));
    auto* check = Create<TCheckBox>(form.get());
    check->SetParent(form.get());
    auto* first = Create<TRadioButton>(form.get());
    first->SetParent(form.get());
    auto* second = Create<TRadioButton>(form.get());
    second->SetParent(form.get());
    check->SetCaption("~Save");
    EXPECT_EQ(static_cast<QAbstractButton*>(check->Private().Widget)->text(), QStringLiteral("&Save"));
    int clicks = 0;
    check->OnClick = [&](TObject*) { ++clicks; };
    static_cast<QAbstractButton*>(check->Private().Widget)->click();
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(clicks, 1);
    first->SetChecked(true);
    // Both radio buttons have the form as parent, so checking the second unchecks the first.
    second->SetChecked(true);
    EXPECT_FALSE(first->Checked());
    EXPECT_TRUE(second->Checked());
}

TEST(GroupBox, ContainsItsControls)
{
    std::unique_ptr<TForm> form(Create<TForm>(nullptr));
    auto* box = Create<TGroupBox>(form.get());
    box->SetParent(form.get());
    auto* check = Create<TCheckBox>(form.get());
    check->SetParent(box);
    // Giving a group box as Parent puts the check box's widget inside the box's widget.
    EXPECT_EQ(check->Private().Widget->parentWidget(), box->Private().Widget);
}

TEST(GroupBox, IsAPlainFrameBehindTheControlsPlacedOverIt)
{
    std::unique_ptr<TForm> form(Create<TForm>(nullptr));
    form->SetClientWidth(200);
    form->SetClientHeight(120);
    auto* box = Create<TGroupBox>(form.get());
    box->SetParent(form.get());
    box->SetBounds(10, 10, 180, 100);
    box->SetCaption("Sections");
    auto* check = Create<TCheckBox>(form.get());
    check->SetParent(form.get());
    check->SetBounds(20, 40, 100, 20);
    check->SetCaption("Allow click");
    int clicks = 0;
    check->OnClick = [&](TObject*) { ++clicks; };
    // The check box is parented to the form and not to the box, so the box counts no controls even
    // though the check box lies inside its bounds.
    EXPECT_EQ(box->ControlCount(), 0);
    EXPECT_EQ(check->Parent(), form.get());
    // The click lands in the frame's area and reaches the box created after it.
    TestMousePress(*check, mbLeft, 0, 10, 10);
    // The press and release at (10,10) are in the check box's own coordinates and fall inside its
    // 100x20 area.
    TestMouseRelease(*check, mbLeft, 0, 10, 10);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(check->Checked());
}

} // namespace
