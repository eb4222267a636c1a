/*
 * Tests components that form an ownership tree: a component created with an owner is listed in it
 * and destroyed with it. A component can also ask to be told when another one is freed. GLog
 * points at the fixture's Log only while a ComponentsTest runs, and TLogged writes its setup, its
 * destruction and the removal notices it receives there, so tests compare the exact sequence.
 * Other tests cover case-insensitive lookup by name, the designing state, the class registry and
 * TResourceWriter's named, shared data blocks.
 */
#include "platform/core/Components.h"
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Null outside ComponentsTest, so components made elsewhere log nothing. TearDown resets it before
// Log goes away.
std::vector<std::string>* GLog = nullptr;

// Logs its set-up and its end, and the removal notices it gets.
class TLogged : public TComponent {
public:
    using TComponent::TComponent;
    // The body runs before TComponent's destructor frees owned components, so a component's own
    // "destroy" line comes before those of what it owns.
    ~TLogged() override
    {
        if (GLog)
            GLog->push_back("destroy " + Name().Str());
    }
    void SetupDefaults() override
    {
        TComponent::SetupDefaults();
        if (GLog)
            GLog->push_back("setup base");
        SetName("Logged");
    }
    // The base runs first so ownership bookkeeping is done before logging. Only removals are
    // logged.
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        if (GLog && operation == opRemove)
            GLog->push_back(Name().Str() + " told " + component->Name().Str() + " goes");
    }
};

// Lets a test see that the base SetupDefaults has already set the name "Logged" when the derived
// step runs.
class TDerivedLogged : public TLogged {
public:
    using TLogged::TLogged;
    void SetupDefaults() override
    {
        TLogged::SetupDefaults();
        if (GLog)
            GLog->push_back("setup derived, name " + Name().Str());
    }
};

class ComponentsTest : public ::testing::Test {
protected:
    void SetUp() override { GLog = &Log; }
    void TearDown() override { GLog = nullptr; }
    std::vector<std::string> Log;
};

// SetName after Create replaces the default name "Logged" that SetupDefaults gave.
TLogged* Named(TComponent* owner, const char* name)
{
    auto* component = Create<TLogged>(owner);
    component->SetName(name);
    return component;
}

TEST_F(ComponentsTest, FactoryRunsTheSetUpBaseFirst)
{
    std::unique_ptr<TDerivedLogged> component(Create<TDerivedLogged>(nullptr));
    // The factory calls the most-derived SetupDefaults, which calls TLogged's first. So "setup
    // base" comes first, and the name is already "Logged".
    EXPECT_EQ(Log, (std::vector<std::string> { "setup base", "setup derived, name Logged" }));
}

TEST_F(ComponentsTest, OwnerDestroysWhatItOwnsLastFirst)
{
    auto* owner = Named(nullptr, "Owner");
    TLogged* first = Named(owner, "First");
    Named(owner, "Second");
    TLogged* grandChild = Named(first, "Grandchild");
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Components(0), first);
    EXPECT_EQ(first->Owner(), owner);
    EXPECT_EQ(grandChild->Owner(), first);
    EXPECT_THROW(owner->Components(2), EListError);
    EXPECT_THROW(owner->Components(-1), EListError);
    Log.clear();
    delete owner;
    // Owned components go in reverse order of creation, so Second before First, and First then
    // takes Grandchild. No removal lines appear, because TLogged's destructor has already run for
    // each owner by then.
    EXPECT_EQ(Log, (std::vector<std::string> { "destroy Owner", "destroy Second", "destroy First", "destroy Grandchild" }));
}

TEST_F(ComponentsTest, DestroyingAnOwnedComponentTellsTheOwner)
{
    std::unique_ptr<TLogged> owner(Named(nullptr, "Owner"));
    TLogged* child = Named(owner.get(), "Child");
    Log.clear();
    delete child;
    // The child's own line comes first. Its base destructor then removes it from Owner, which
    // receives opRemove.
    EXPECT_EQ(Log, (std::vector<std::string> { "destroy Child", "Owner told Child goes" }));
    EXPECT_EQ(owner->ComponentCount(), 0);
}

TEST_F(ComponentsTest, FreeNotificationWorksBothWays)
{
    std::unique_ptr<TLogged> list(Named(nullptr, "List"));
    std::unique_ptr<TLogged> images(Named(nullptr, "Images"));
    list->FreeNotification(images.get());
    // Registering the same pair twice keeps one entry, so destroying Images produces exactly one
    // notice.
    list->FreeNotification(images.get());
    Log.clear();
    images.reset();
    EXPECT_EQ(Log, (std::vector<std::string> { "destroy Images", "List told Images goes" })) << "told once";

    images.reset(Named(nullptr, "Images"));
    list->FreeNotification(images.get());
    Log.clear();
    list.reset();
    // The link works both ways: destroying List tells Images as well.
    EXPECT_EQ(Log, (std::vector<std::string> { "destroy List", "Images told List goes" }));

    // Forgetting: a removal notice called directly takes the other off the list.
    list.reset(Named(nullptr, "List"));
    list->FreeNotification(images.get());
    // A direct opRemove makes Images drop List, so destroying Images afterwards tells List
    // nothing.
    images->Notification(list.get(), opRemove);
    Log.clear();
    images.reset();
    EXPECT_EQ(Log, (std::vector<std::string> { "destroy Images" }));
}

TEST_F(ComponentsTest, FindComponentIgnoresCase)
{
    std::unique_ptr<TLogged> owner(Named(nullptr, "Owner"));
    TLogged* child = Named(owner.get(), "PathEdit");
    EXPECT_EQ(owner->FindComponent("pathedit"), child);
    EXPECT_EQ(owner->FindComponent("Path"), nullptr);
    // Only a whole name matches; a prefix and the empty name both give null.
    EXPECT_EQ(owner->FindComponent(""), nullptr);
}

TEST_F(ComponentsTest, DesigningReachesOwnedComponentsOldAndNew)
{
    std::unique_ptr<TLogged> owner(Named(nullptr, "Owner"));
    TLogged* before = Named(owner.get(), "Before");
    // Setting the flag reaches components already owned, and components created later inherit it
    // from their owner.
    owner->SetDesigning(true);
    TLogged* after = Named(owner.get(), "After");
    EXPECT_TRUE(before->Designing());
    EXPECT_TRUE(after->Designing());
    // csDetail is a separate bit of ComponentState. Clearing the designing flag later leaves it
    // set.
    EXPECT_EQ(after->ComponentState() & csDetail, 0u);
    after->IncludeState(csDetail);
    EXPECT_NE(after->ComponentState() & csDetail, 0u);
    owner->SetDesigning(false);
    EXPECT_FALSE(after->Designing());
    EXPECT_NE(after->ComponentState() & csDetail, 0u);
}

class TRegistered : public TComponent {
public:
    using TComponent::TComponent;
    void SetupDefaults() override
    {
        TComponent::SetupDefaults();
        SetName("FromRegistry");
    }
};

class TOtherRegistered : public TComponent {
public:
    using TComponent::TComponent;
};

TEST_F(ComponentsTest, RegistryKeepsTheFirstRegistrationOfAName)
{
    // The first registration of a name stays. Both the renamed class and a repeated TRegistered
    // are ignored, while TOtherRegistered is still added under its own name.
    RegisterClasses<TRegistered>();
    TComponentClass impostor = ClassOf<TOtherRegistered>();
    impostor.Name = "TRegistered";
    RegisterClass(impostor);
    RegisterClasses<TRegistered, TOtherRegistered>();

    // The lookup ignores case.
    const TComponentClass* found = GetClass("tregistered");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Name, "TRegistered");
    EXPECT_EQ(*found->Type, typeid(TRegistered));
    // CreateComponent goes through the factory, so SetupDefaults has set the name.
    std::unique_ptr<TComponent> made(CreateComponent(*found, nullptr));
    EXPECT_EQ(made->Name(), "FromRegistry") << "made through the factory";
    EXPECT_EQ(made->ClassName(), "TRegistered");
    EXPECT_NE(GetClass("TOtherRegistered"), nullptr);
    EXPECT_EQ(GetClass("TNeverRegistered"), nullptr);
}

TEST(ResourceWriterTest, StoresNamedBlocksAndSharesEqualContents)
{
    TComponent first(nullptr);
    first.SetName("First");
    TComponent second(nullptr);
    second.SetName("Second");
    TResourceWriter writer;
    // Blocks written after a BeginComponent are tagged with that component's name.
    writer.BeginComponent(&first);
    EXPECT_TRUE(writer.WriteResource("rnHeaders", "\x01\x02", 2));
    EXPECT_TRUE(writer.WriteResource("rnFont", "10.Helv", 7));
    writer.BeginComponent(&second);
    EXPECT_TRUE(writer.WriteResource("rnHeaders", "\x01\x02", 2));
    EXPECT_TRUE(writer.WriteResource("rnEmpty", nullptr, 0));
    EXPECT_EQ(writer.BlockCount(), 4);
    // There are four blocks, but the two identical header blocks share one data entry: headers,
    // font and the empty block make three.
    EXPECT_EQ(writer.DataCount(), 3) << "the identical block is stored once";
    EXPECT_EQ(writer.Blocks(2).ComponentName, "Second");
    EXPECT_EQ(writer.Blocks(0).DataIndex, writer.Blocks(2).DataIndex);
    ASSERT_NE(writer.Find("First", "rnFont"), nullptr);
    EXPECT_EQ(*writer.Find("First", "rnFont"), "10.Helv");
    EXPECT_EQ(writer.Find("Second", "rnFont"), nullptr);
    EXPECT_THROW(writer.Blocks(4), EListError);

    struct Case {
        const char* what;
        const char* name;
        const void* data;
        std::size_t length;
    } refused[] = {
        { "no name", "", "x", 1 },
        { "no data but a length", "rnX", nullptr, 3 },
        { "longer than a block may be", "rnX", "x", TResourceWriter::MaxBlockLength + 1 },
    };
    // Each refused write returns false and adds no block, so the count stays at four.
    for (const Case& c : refused)
        EXPECT_FALSE(writer.WriteResource(c.name, c.data, c.length)) << c.what;
    EXPECT_EQ(writer.BlockCount(), 4);
}

} // namespace
