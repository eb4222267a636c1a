/*
 * Tests a collection whose changes reach an overridable Update hook. TLoggingCollection records
 * each notice as the changed item's text, or "all" when the whole collection changed. The fixture
 * owns one such collection and adds items through Add, which creates an item of the registered
 * item class and then sets its text. The tests check indexing, per-item and whole-collection
 * notices, clearing, exchanging, nested bulk updates, assignment, and ownership by a component.
 */
#include "platform/core/Collections.h"
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An item holding one text. SetText reports a change to this item alone through Changed(false).
// TouchAll reports a change to the whole collection through Changed(true), which shows up as "all"
// in the log.
class TNamedItem : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;

    const std::string& Text() const { return FText; }
    void SetText(const std::string& text)
    {
        FText = text;
        Changed(false);
    }
    void TouchAll() { Changed(true); }

    // Copies the text only from another TNamedItem. Any other source leaves the text as it is.
    void Assign(const TPersistent* source) override
    {
        if (auto* other = dynamic_cast<const TNamedItem*>(source))
            FText = other->FText;
    }

private:
    std::string FText;
};

// Logs its change notices: the item's text, or "all".
class TLoggingCollection : public TCollection {
public:
    using TCollection::TCollection;
    // The base defaults run first; then the name and item class are set. Without an item class,
    // Add makes no item (see the plain collection below).
    void SetupDefaults() override
    {
        TCollection::SetupDefaults();
        SetName("Items");
        SetItemClass(ItemClassOf<TNamedItem>());
    }
    // One entry per Update call, in call order; tests clear it to look only at later notices.
    std::vector<std::string> Notices;

protected:
    void Update(TCollectionItem* item) override
    {
        // A null item means the whole collection changed. The cast holds because SetupDefaults
        // makes every item a TNamedItem.
        Notices.push_back(item ? static_cast<TNamedItem*>(item)->Text() : "all");
    }
};

class CollectionsTest : public ::testing::Test {
protected:
    // Create runs the factory, so SetupDefaults has set the name and item class. With no owner,
    // the unique_ptr alone ends the collection.
    void SetUp() override { Items.reset(Create<TLoggingCollection>(nullptr)); }

    TNamedItem* Add(const std::string& text)
    {
        // Add creates the item at the end and reports "all"; SetText then reports the item's own
        // text.
        auto* item = static_cast<TNamedItem*>(Items->Add());
        item->SetText(text);
        return item;
    }

    std::unique_ptr<TLoggingCollection> Items;
};

TEST_F(CollectionsTest, AddMakesTheItemClassAtTheEnd)
{
    TNamedItem* a = Add("a");
    TNamedItem* b = Add("b");
    ASSERT_EQ(Items->Count(), 2);
    EXPECT_EQ(Items->Items(0), a);
    EXPECT_EQ(Items->Items(1), b);
    EXPECT_EQ(b->Index(), 1);
    EXPECT_EQ(b->Collection(), Items.get());
    // Each Add yields two notices, "all" for the insertion and then the text, so two adds give
    // four.
    EXPECT_EQ(Items->Notices, (std::vector<std::string> { "all", "a", "all", "b" }));

    std::unique_ptr<TCollection> plain(Create<TCollection>(nullptr));
    EXPECT_EQ(plain->Add(), nullptr) << "no item class, no item";
}

TEST_F(CollectionsTest, ItemsChecksTheIndex)
{
    Add("a");
    // Valid indexes run from 0 to Count()-1. With one item, -1, 1 and 100 are all out of range.
    for (int bad : { -1, 1, 100 })
        EXPECT_THROW(Items->Items(bad), EListError) << bad;
    // Exchange checks both indexes, and index 1 does not exist here.
    EXPECT_THROW(Items->Exchange(0, 1), EListError);
}

TEST_F(CollectionsTest, ItemChangesReportOneItemOrAll)
{
    TNamedItem* a = Add("a");
    Items->Notices.clear();
    a->SetText("A");
    a->TouchAll();
    // Deleting an item takes it out of its collection and reports a whole-collection change.
    delete a;
    EXPECT_EQ(Items->Notices, (std::vector<std::string> { "A", "all", "all" }));
    EXPECT_EQ(Items->Count(), 0);
}

TEST_F(CollectionsTest, ClearReportsAllOnceAndExchangeNothing)
{
    // Clearing an empty collection sends no notice at all.
    Items->Clear();
    EXPECT_TRUE(Items->Notices.empty()) << "nothing to clear, nothing reported";
    Add("a");
    Add("b");
    Add("c");
    Items->Notices.clear();
    // Swaps positions 0 and 2 and renumbers Index, so "c" now reports index 0, without any notice.
    Items->Exchange(0, 2);
    EXPECT_EQ(static_cast<TNamedItem*>(Items->Items(0))->Text(), "c");
    EXPECT_EQ(static_cast<TNamedItem*>(Items->Items(1))->Text(), "b");
    EXPECT_EQ(static_cast<TNamedItem*>(Items->Items(2))->Text(), "a");
    EXPECT_EQ(Items->Items(0)->Index(), 0);
    EXPECT_TRUE(Items->Notices.empty()) << "an exchange reports nothing";
    Items->Clear();
    EXPECT_EQ(Items->Count(), 0);
    EXPECT_EQ(Items->Notices, (std::vector<std::string> { "all" }));
}

TEST_F(CollectionsTest, BulkUpdateHoldsReportsBackUntilTheOutermostEnd)
{
    // Two Begins need two Ends. The "all", "a" and "b" notices raised inside are held and then
    // replaced by a single "all" at the outermost EndUpdate.
    Items->BeginUpdate();
    Items->BeginUpdate();
    Add("a")->SetText("b");
    Items->EndUpdate();
    EXPECT_TRUE(Items->Notices.empty());
    Items->EndUpdate();
    EXPECT_EQ(Items->Notices, (std::vector<std::string> { "all" }));
    EXPECT_EQ(Items->UpdateCount(), 0);
}

TEST_F(CollectionsTest, AssignCopiesEveryItem)
{
    std::unique_ptr<TLoggingCollection> source(Create<TLoggingCollection>(nullptr));
    for (const char* text : { "x", "y" })
        static_cast<TNamedItem*>(source->Add())->SetText(text);
    Add("old");
    Items->Notices.clear();
    // Assign drops "old", adds copies of the source items, and reports once for the whole
    // operation.
    Items->Assign(source.get());
    ASSERT_EQ(Items->Count(), 2);
    EXPECT_EQ(static_cast<TNamedItem*>(Items->Items(0))->Text(), "x");
    EXPECT_EQ(static_cast<TNamedItem*>(Items->Items(1))->Text(), "y");
    EXPECT_NE(Items->Items(0), source->Items(0)) << "copies, not the same items";
    EXPECT_EQ(Items->Notices, (std::vector<std::string> { "all" }));

    // Assigning itself and assigning a plain component both leave the two items in place.
    Items->Assign(Items.get());
    EXPECT_EQ(Items->Count(), 2) << "assigning itself changes nothing";
    TComponent notACollection(nullptr);
    Items->Assign(&notACollection);
    EXPECT_EQ(Items->Count(), 2);
}

TEST_F(CollectionsTest, CollectionIsAComponentWithOwnerAndName)
{
    TComponent owner(nullptr);
    // The owner lives on the stack; the collection is created on the heap and is listed in the
    // owner.
    auto* owned = Create<TLoggingCollection>(&owner);
    static_cast<TNamedItem*>(owned->Add())->SetText("a");
    EXPECT_EQ(owned->Owner(), &owner);
    EXPECT_EQ(owned->Name(), "Items");
    // The name set in SetupDefaults is found without regard to case.
    EXPECT_EQ(owner.FindComponent("items"), owned);
    // The owner's end takes the collection and its items along (LeakSanitizer checks).
}

} // namespace
