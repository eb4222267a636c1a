#include "platform/core/Classes.h"
#include "platform/core/Collections.h"
#include "platform/core/Components.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class TPlain : public TObject { };

// An object of some size whose constructor raises.
class TRaising : public TObject {
public:
    TRaising() { throw std::runtime_error("not built"); }
    char Block[4096] = {};
};

// Looks at the components whose removal it is told of.
class TWatcher : public TComponent {
public:
    using TComponent::TComponent;
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        if (operation == opRemove && OnRemove)
            OnRemove(component);
    }
    std::function<void(TComponent*)> OnRemove;
};

// Runs a check at every change report, the removal of an item included.
class TWatchedCollection : public TCollection {
public:
    using TCollection::TCollection;
    std::function<void()> OnUpdate;

protected:
    void Update(TCollectionItem* item) override
    {
        TCollection::Update(item);
        if (OnUpdate)
            OnUpdate();
    }
};

} // namespace

TEST(GuardPtr, AnswersTheObjectWhileItLivesAndNothingAfter)
{
    TGuardPtr<TPlain> empty;
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_FALSE(empty);
    TGuardPtr<TPlain> ofNothing(nullptr);
    EXPECT_EQ(ofNothing.Get(), nullptr);

    auto* object = new TPlain;
    TGuardPtr<TPlain> guard(object);
    TGuardPtr<TPlain> copy = guard;
    TGuardPtr<TObject> asBase(object);
    EXPECT_EQ(guard.Get(), object);
    EXPECT_TRUE(copy);
    delete object;
    EXPECT_EQ(guard.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr) << "every copy learns of the end";
    EXPECT_EQ(asBase.Get(), nullptr);
    TPlain other;
    EXPECT_EQ(TGuardPtr<TPlain>(&other).Get(), &other) << "a new object at any address has guards of its own";
}

// From the moment a destruction begins the object counts as gone: a guard taken before
// and one taken while the destructors run answer nullptr alike, so that code a
// destructor reaches never uses the object it is destroying.
TEST(GuardPtr, AnObjectBeingDestroyedIsGone)
{
    // Each destroys an object that calls out while it goes; Seen gets what a guard
    // taken before (when GuardFirst) and one taken then answer.
    struct Case {
        const char* What;
        bool GuardFirst;
        bool Item;
    } cases[] = {
        { "a component telling of its end, guarded before", true, false },
        { "a component telling of its end, never guarded before", false, false },
        { "an item leaving its collection, guarded before", true, true },
        { "an item leaving its collection, never guarded before", false, true },
    };
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        TGuardPtr<TObject> before;
        auto look = [&](TObject* dying) {
            if (c.GuardFirst)
                seen.push_back(before ? "before: alive" : "before: gone");
            seen.push_back(TGuardPtr<TObject>(dying) ? "now: alive" : "now: gone");
        };
        if (c.Item) {
            TWatchedCollection collection(nullptr);
            collection.SetItemClass(ItemClassOf<TCollectionItem>());
            TCollectionItem* item = collection.Add();
            if (c.GuardFirst)
                before = TGuardPtr<TObject>(item);
            collection.OnUpdate = [&look, item] { look(item); };
            delete item;
            collection.OnUpdate = nullptr;
        } else {
            TWatcher watcher(nullptr);
            auto* component = new TComponent(nullptr);
            component->FreeNotification(&watcher);
            if (c.GuardFirst)
                before = TGuardPtr<TObject>(component);
            watcher.OnRemove = [&look](TComponent* gone) { look(gone); };
            delete component;
            watcher.OnRemove = nullptr;
        }
        std::vector<std::string> expected { "now: gone" };
        if (c.GuardFirst)
            expected.insert(expected.begin(), "before: gone");
        EXPECT_EQ(seen, expected) << c.What;
    }
}

// The destroying delete takes only built objects, so the memory of an object whose
// constructor raises goes back another way; LeakSanitizer tells when it does not.
TEST(ObjectMemory, AnObjectWhoseConstructorRaisesLeavesNothingAllocated)
{
    for (int i = 0; i < 100; ++i)
        EXPECT_THROW((void)new TRaising, std::runtime_error);
}
