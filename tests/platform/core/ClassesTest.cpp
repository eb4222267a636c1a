/*
 * Tests object lifetime in the core. TGuardPtr must answer nullptr once an object is destroyed,
 * and already while its destructors run. An object whose constructor throws must leave no memory
 * allocated. A table of destruction scripts runs against TDestruction. Inside a TEventScope, a
 * deleted component is taken out at once: it sends its removal notices, leaves its owner and reads
 * as gone to guards. It is destroyed later, either as the outermost scope closes or, with a
 * scheduler set, at a drain outside every scope. TDestructionWorld writes every step to one Log,
 * which each row compares with its expected list.
 */
#include "platform/core/Classes.h"
#include "platform/core/ClassesPrivate.h"
#include "platform/core/Collections.h"
#include "platform/core/Components.h"

#include "DestroyProbes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class TPlain : public TObject { };

// An object of some size whose constructor raises.
class TRaising : public TObject {
public:
    // The throw happens after the memory is allocated, so that memory must be returned without any
    // destructor running.
    TRaising() { throw std::runtime_error("not built"); }
    char Block[4096] = {};
};

// Runs a check at every change report, the removal of an item included.
class TWatchedCollection : public TCollection {
public:
    using TCollection::TCollection;
    // Runs after the base Update, so the check sees the collection as it stands after the change.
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
    // A guard of the base type must learn of the end just as typed guards do.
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
        // Chooses between a collection item, which reports through Update on its removal, and a
        // component, which reports through its free notifications.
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
            // A guard taken from the dying pointer in the middle of destruction must already read
            // as empty.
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
            // Cleared so that later updates from the collection's own destruction do not call look
            // with a freed item.
            collection.OnUpdate = nullptr;
        } else {
            TRemovalWatcher watcher(nullptr);
            auto* component = new TComponent(nullptr);
            // Registers the watcher, so that deleting the component reaches OnRemove.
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
    // Every throwing construction must give its block back; LeakSanitizer reports any that remain
    // at exit.
    for (int i = 0; i < 100; ++i)
        EXPECT_THROW((void)new TRaising, std::runtime_error);
}

namespace {

// The destruction core on its own, without the toolkit: a world of components whose
// ends, removal notices and stages go to one log, with events stood in for by scopes and
// the message loop by a call of the drain.
class TDestructionWorld;

// A component that logs its destructor and every removal notice into the world's log. OnEnd and
// OnGone let a row delete objects from inside destruction or notification.
class TProbe : public TComponent {
public:
    TProbe(TComponent* owner, TDestructionWorld& world, std::string name);
    ~TProbe() override;
    void Notification(TComponent* component, TOperation operation) override;

    // Run when this probe is told that a component goes.
    std::function<void(TComponent* gone)> OnGone;
    // Run at the start of its destructor.
    std::function<void()> OnEnd;

private:
    TDestructionWorld& FWorld;
};

// The scheduler of the world being played, which stands in for the message loop.
TDestructionWorld* GWorld = nullptr;

class TDestructionWorld {
public:
    TDestructionWorld()
    {
        // Set before Root is made, so the static Schedule can reach this world from the first
        // step.
        GWorld = this;
        Root = Make(nullptr, "Root");
    }
    ~TDestructionWorld()
    {
        // Root owns every probe made for it. The drain after deleting Root destroys whatever is
        // still queued, so the queue is empty when the world goes.
        delete Root;
        TDestruction::DestroyTakenOut();
        GWorld = nullptr;
    }
    TDestructionWorld(const TDestructionWorld&) = delete;
    TDestructionWorld& operator=(const TDestructionWorld&) = delete;

    TProbe* Make(TComponent* owner, const std::string& name)
    {
        auto* probe = new TProbe(owner, *this, name);
        // Keeps one guard per name, so Look can ask after a deleted probe without touching its
        // memory.
        FGuards.emplace_back(name, TGuardPtr<TProbe>(probe));
        return probe;
    }

    // An event: the script runs inside a scope, or inside one nested in another.
    void Event(const std::function<void()>& script, bool nested = false)
    {
        {
            TEventScope scope;
            if (nested) {
                {
                    TEventScope inner;
                    script();
                }
                // Logged while the outer scope is still open, so rows can show that closing an
                // inner scope destroys nothing.
                Log.push_back("inner event over");
            } else {
                script();
            }
        }
        // Logged after the outer scope has closed, so "destroy" lines before it show destruction
        // at the scope's end.
        Log.push_back("event over");
    }

    // The message loop's turn: the drain it was asked for.
    void Loop()
    {
        Log.push_back("loop");
        // Inside an open scope this drain destroys nothing, as the "drain is refused" row shows.
        TDestruction::DestroyTakenOut();
    }

    // Logs which of the named probes still count as living (their guards answer them).
    void Look(std::initializer_list<const char*> names)
    {
        // Names are written in the order requested, and only those whose guard still answers.
        // "living:" alone means none of them remain.
        std::string line = "living:";
        for (const char* name : names)
            for (const auto& [guardName, guard] : FGuards)
                if (guardName == name && guard)
                    line += std::string(" ") + name;
        Log.push_back(line);
    }

    // Logs the components an owner lists, in order.
    void Lists(const TComponent& owner)
    {
        std::string line = owner.Name().Str() + " owns:";
        for (int i = 0; i < owner.ComponentCount(); ++i)
            line += " " + owner.Components(i)->Name().Str();
        Log.push_back(line);
    }

    // Static, because it is handed to SetScheduler as a plain function. It logs the request
    // instead of posting a message, and does nothing when no world is current.
    static void Schedule()
    {
        if (GWorld)
            GWorld->Log.push_back("drain asked");
    }

    TProbe* Root = nullptr;
    std::vector<std::string> Log;

private:
    std::vector<std::pair<std::string, TGuardPtr<TProbe>>> FGuards;
};

TProbe::TProbe(TComponent* owner, TDestructionWorld& world, std::string name)
    : TComponent(owner)
    , FWorld(world)
{
    SetName(BoundedString(name));
}

TProbe::~TProbe()
{
    // Logged at the start of the probe's own destructor, before TComponent's destructor sends
    // notices. That is why a direct delete logs "destroy A" ahead of "X told A goes".
    FWorld.Log.push_back("destroy " + Name().Str());
    if (OnEnd)
        OnEnd();
}

void TProbe::Notification(TComponent* component, TOperation operation)
{
    // The base handler runs first; only removal notices are logged and passed to OnGone.
    TComponent::Notification(component, operation);
    if (operation != opRemove)
        return;
    FWorld.Log.push_back(Name().Str() + " told " + component->Name().Str() + " goes");
    if (OnGone)
        OnGone(component);
}

struct TDestructionRow {
    const char* What;
    // With a scheduler, as under the toolkit; without one, as the core alone.
    bool Scheduled;
    std::function<void(TDestructionWorld&)> Script;
    std::vector<std::string> Expected;
};

// Gives gtest the row's description in place of a byte dump in failure output.
void PrintTo(const TDestructionRow& row, std::ostream* out) { *out << row.What; }

// Root owns Owner, which owns A and B; X, owned by Root, watches A.
struct TFamily {
    explicit TFamily(TDestructionWorld& w)
    {
        Owner = w.Make(w.Root, "Owner");
        A = w.Make(Owner, "A");
        B = w.Make(Owner, "B");
        X = w.Make(w.Root, "X");
        // X now hears of A's end through a free notification as well as Owner hearing of it as A's
        // owner. Deleting X later tells A in return.
        A->FreeNotification(X);
    }
    TProbe* Owner;
    TProbe* A;
    TProbe* B;
    TProbe* X;
};

// A string list that says when it ends.
class TLoggedList : public TStringList {
public:
    explicit TLoggedList(std::vector<std::string>& log)
        : FLog(log)
    {
    }
    ~TLoggedList() override { FLog.push_back("destroy list"); }

private:
    std::vector<std::string>& FLog;
};

const TDestructionRow DestructionRows[] = {
    { "outside events a delete destroys at once", true,
        [](TDestructionWorld& w) {
            // No scope is open, so A is destroyed at once, and Owner afterwards lists only B.
            TFamily f(w);
            delete f.A;
            w.Lists(*f.Owner);
        },
        { "destroy A", "X told A goes", "Owner told A goes", "Owner owns: B" } },
    { "in an event the object is taken out, and destroyed by the loop the scheduler was asked for", true,
        [](TDestructionWorld& w) {
            // The "drain asked" line comes after the Lists line, so the scheduler is asked as the
            // scope closes, not at the delete. A's guard already reads as gone, and Owner no
            // longer lists A.
            TFamily f(w);
            w.Event([&] {
                delete f.A;
                w.Look({ "A", "B" });
                w.Lists(*f.Owner);
            });
            w.Loop();
        },
        { "X told A goes", "Owner told A goes", "living: B", "Owner owns: B", "drain asked", "event over", "loop",
            "destroy A" } },
    { "without a scheduler it is destroyed as the last scope closes", false,
        [](TDestructionWorld& w) {
            // Without a scheduler, closing the last scope destroys A itself, before "event over".
            TFamily f(w);
            w.Event([&] { delete f.A; });
        },
        { "X told A goes", "Owner told A goes", "destroy A", "event over" } },
    { "nested scopes: nothing goes before the outermost closes", false,
        [](TDestructionWorld& w) {
            // Closing the inner scope leaves A waiting, so "destroy A" falls between the two
            // "over" lines.
            TFamily f(w);
            w.Event([&] { delete f.A; }, true);
        },
        { "X told A goes", "Owner told A goes", "inner event over", "destroy A", "event over" } },
    { "the scheduler is asked once however many wait, and they go in the order deleted", true,
        [](TDestructionWorld& w) {
            // X is deleted after B and before A. A is told X goes, and A's own removal then
            // reaches only Owner. The one "drain asked" covers all three, and they are destroyed
            // in the order B, X, A.
            TFamily f(w);
            w.Event([&] {
                delete f.B;
                delete f.X;
                delete f.A;
            });
            w.Loop();
        },
        { "Owner told B goes", "A told X goes", "Root told X goes", "Owner told A goes", "drain asked", "event over",
            "loop", "destroy B", "destroy X", "destroy A" } },
    { "the drain is refused inside a scope", true,
        [](TDestructionWorld& w) {
            // The "loop" inside the event destroys nothing, yet A already reads as gone. A is
            // destroyed only by the loop after the event.
            TFamily f(w);
            w.Event([&] {
                delete f.A;
                w.Loop();
                w.Look({ "A" });
            });
            w.Loop();
        },
        { "X told A goes", "Owner told A goes", "loop", "living:", "drain asked", "event over", "loop",
            "destroy A" } },
    { "what an owner owns is taken out along with it and destroyed by it, without a notice to the owner", true,
        [](TDestructionWorld& w) {
            // A and B leave with Owner. Owner gets no notice of them, while X still hears of A.
            // Root lists only X. Owner's destruction then destroys B before A.
            TFamily f(w);
            w.Event([&] {
                delete f.Owner;
                w.Look({ "Owner", "A", "B", "X" });
                w.Lists(*w.Root);
            });
            w.Loop();
        },
        { "X told A goes", "Root told Owner goes", "living: X", "Root owns: X", "drain asked", "event over", "loop",
            "destroy Owner", "destroy B", "destroy A" } },
    { "a repeat delete of a queued object during its event does nothing", true,
        [](TDestructionWorld& w) {
            // The second delete of the queued A adds no notice and no second destruction.
            TFamily f(w);
            w.Event([&] {
                delete f.A;
                delete f.A;
            });
            w.Loop();
        },
        { "X told A goes", "Owner told A goes", "drain asked", "event over", "loop", "destroy A" } },
    { "a repeat delete of a queued object after its event, before the loop, does nothing", true,
        [](TDestructionWorld& w) {
            // Owner is still queued after the event, so deleting it again logs nothing before
            // "deleted again".
            TFamily f(w);
            w.Event([&] { delete f.Owner; });
            delete f.Owner;
            w.Log.push_back("deleted again");
            w.Loop();
        },
        { "X told A goes", "Root told Owner goes", "drain asked", "event over", "deleted again", "loop",
            "destroy Owner", "destroy B", "destroy A" } },
    { "a delete of what went along with its owner does nothing, during the event or after it", true,
        [](TDestructionWorld& w) {
            // A and B left with Owner, so deleting them, whether inside the event or after it,
            // changes nothing.
            TFamily f(w);
            w.Event([&] {
                delete f.Owner;
                delete f.A;
            });
            delete f.B;
            w.Loop();
        },
        { "X told A goes", "Root told Owner goes", "drain asked", "event over", "loop", "destroy Owner", "destroy B",
            "destroy A" } },
    { "a delete of an object whose destructor runs does nothing", true,
        [](TDestructionWorld& w) {
            // Each OnEnd deletes its own probe from inside its destructor, and that inner delete
            // must do nothing. B's OnEnd runs only when the loop destroys it.
            TFamily f(w);
            f.A->OnEnd = [a = f.A] { delete a; };
            delete f.A;
            f.B->OnEnd = [b = f.B] { delete b; };
            w.Event([&] { delete f.B; });
            w.Loop();
        },
        { "destroy A", "X told A goes", "Owner told A goes", "Owner told B goes", "drain asked", "event over", "loop",
            "destroy B" } },
    { "outside events, a removal notice that frees the owner of what goes", true,
        [](TDestructionWorld& w) {
            // X's OnGone deletes Owner partway through A's notices, so Owner is destroyed at once
            // along with B. Owner is never told of A's end.
            TFamily f(w);
            f.X->OnGone = [owner = static_cast<TComponent*>(f.Owner)](TComponent*) { delete owner; };
            delete f.A;
            w.Lists(*w.Root);
        },
        { "destroy A", "X told A goes", "destroy Owner", "destroy B", "Root told Owner goes", "Root owns: X" } },
    { "in an event, a removal notice that frees the owner of what goes", true,
        [](TDestructionWorld& w) {
            // Owner is taken out from inside A's notices, so it is queued after A. The drain then
            // destroys A, Owner and B in that order.
            TFamily f(w);
            f.X->OnGone = [owner = static_cast<TComponent*>(f.Owner)](TComponent*) { delete owner; };
            w.Event([&] {
                delete f.A;
                w.Look({ "Owner", "A", "B", "X" });
                w.Lists(*w.Root);
            });
            w.Loop();
        },
        { "X told A goes", "Root told Owner goes", "living: X", "Root owns: X", "drain asked", "event over", "loop",
            "destroy A", "destroy Owner", "destroy B" } },
    { "a removal notice that deletes the owner again while it destroys what it owns", true,
        [](TDestructionWorld& w) {
            // Owner destroys B, then A. A's notice reaches X, whose OnGone deletes Owner again
            // while Owner's destructor is running; that delete does nothing.
            TFamily f(w);
            f.X->OnGone = [owner = static_cast<TComponent*>(f.Owner)](TComponent*) { delete owner; };
            delete f.Owner;
        },
        { "destroy Owner", "destroy B", "destroy A", "X told A goes", "Root told Owner goes" } },
    { "a removal notice sent while an owner is taken out deletes another of what it owns", true,
        [](TDestructionWorld& w) {
            // B has already been taken out with Owner, so X deleting it does nothing. B is
            // destroyed once, by Owner.
            TFamily f(w);
            f.X->OnGone = [b = static_cast<TComponent*>(f.B)](TComponent*) { delete b; };
            w.Event([&] { delete f.Owner; });
            w.Loop();
        },
        { "X told A goes", "Root told Owner goes", "drain asked", "event over", "loop", "destroy Owner", "destroy B",
            "destroy A" } },
    { "an object that is no component is destroyed at once, in an event too", true,
        [](TDestructionWorld& w) {
            // A string list is destroyed at the delete even inside an event, before "event over".
            auto* list = new TLoggedList(w.Log);
            w.Event([&] { delete list; });
        },
        { "destroy list", "event over" } },
};

class DestructionCoreTest : public ::testing::TestWithParam<TDestructionRow> { };

TEST_P(DestructionCoreTest, EveryObjectIsDestroyedOnceAndAtItsTime)
{
    const TDestructionRow& row = GetParam();
    // SetScheduler returns the scheduler it replaces, which is restored afterwards so other tests
    // keep theirs.
    auto previous = TDestruction::SetScheduler(row.Scheduled ? &TDestructionWorld::Schedule : nullptr);
    std::vector<std::string> log;
    {
        TDestructionWorld world;
        row.Script(world);
        // Copied before the world's destructor runs, so the teardown's own destructions stay out
        // of the comparison.
        log = world.Log;
    }
    TDestruction::SetScheduler(previous);
    EXPECT_EQ(log, row.Expected);
    // Checked after the world's final drain, so any object still queued means a row left something
    // undestroyed.
    EXPECT_EQ(TDestruction::QueuedCount(), 0) << "nothing is left waiting";
}

// Each instance is named from its row's What text.
INSTANTIATE_TEST_SUITE_P(Rows, DestructionCoreTest, ::testing::ValuesIn(DestructionRows),
    [](const ::testing::TestParamInfo<TDestructionRow>& info) { return TestNameOf(info.param.What); });

} // namespace
