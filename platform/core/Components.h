#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Classes.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

// An object whose published state can be copied from another of its kind.
class TPersistent : public TObject {
public:
    // Copies Source when it is of a kind this class understands; otherwise does nothing,
    // because callers (collections, editors) hand over whatever they hold.
    virtual void Assign(const TPersistent* source);
};

// Flags of a component's state; a component holds any combination.
using TComponentState = unsigned;
enum : TComponentState {
    // The component lives in the form designer, not in a running program.
    csDesigning = 1u << 0,
    // An internal part of its owner (a composite's child): the platform stores no
    // blocks of its own for it and passes mouse messages it leaves unhandled to its parent.
    csDetail = 1u << 1,
    // Set while the owner's destructor runs, so notifications can tell.
    csDestroying = 1u << 2,
    // Set while a stored definition is applied to the component.
    csLoading = 1u << 3,
};

// What a notification reports about the component it names.
enum TOperation { opInsert = 0, opRemove = 1 };

class TComponent;
class TResourceWriter;

// A class reference: the name a stored definition uses and the constructor behind it.
struct TComponentClass {
    BoundedString Name;
    const std::type_info* Type = nullptr;
    TComponent* (*Construct)(TComponent* owner) = nullptr;
};

// Owner and owned components, names, state and removal notices. A component is made
// through Create<T>(Owner), which constructs it and then runs its SetupDefaults; the
// owner destroys what it owns. A component without owner belongs to its creator.
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    TComponent* Owner() const noexcept { return FOwner; }
    int ComponentCount() const noexcept { return static_cast<int>(FComponents.size()); }
    // Raises EListError for an index outside 0..ComponentCount-1.
    TComponent* Components(int index) const;
    // The owned component with that name (ASCII case ignored), or nullptr.
    TComponent* FindComponent(std::string_view name) const;

    const BoundedString& Name() const noexcept { return FName; }
    virtual void SetName(const BoundedString& name);

    TComponentState ComponentState() const noexcept { return FComponentState; }
    bool Designing() const noexcept { return (FComponentState & csDesigning) != 0; }
    void IncludeState(TComponentState flags) noexcept { FComponentState |= flags; }
    void ExcludeState(TComponentState flags) noexcept { FComponentState &= ~flags; }
    // Switches the design-time flag of this component and of everything it owns.
    void SetDesigning(bool designing);

    // The class name without namespace, as the class registry knows it.
    BoundedString ClassName() const;

    // Asks Component to tell this one (Notification with opRemove) when it is destroyed,
    // and the other way round, so neither keeps a dangling reference.
    void FreeNotification(TComponent* component);
    // Told when a component this one depends on goes; opRemove takes it off the list of
    // components to notify. Overrides call the inherited one first.
    virtual void Notification(TComponent* component, TOperation operation);

    // The parent of a component that lives inside another (a control in its window);
    // a stored definition places such a component in the object of its parent. The base
    // has none.
    virtual bool HasParent() const { return false; }
    virtual TComponent* GetParentComponent() const { return nullptr; }
    // Does nothing for a parent that cannot hold this component.
    virtual void SetParentComponent(TComponent* parent);

    // A named block that a stored definition keeps for this component. The base knows
    // no block and ignores it; Data may be read only within Length bytes.
    virtual void ReadPropertyResource(const BoundedString& name, const void* data, std::size_t length);
    // Writes this component's named blocks; False when the writer failed.
    virtual bool WritePropertyResources(TResourceWriter& writer);

    // Runs after construction (through Create<T>); each override calls the inherited
    // one first, so the base's defaults are in place before the class's own.
    virtual void SetupDefaults();
    // Runs once a stored definition has been applied to the component and to every
    // other component of its form, references included, and csLoading is off again:
    // the place for what depends on values read later than the component's own.
    // Overrides call the inherited one first.
    virtual void Loaded();

protected:
    // Tells the components tied to this one, takes out what it owns (which it still
    // destroys) and leaves its owner, unless that is going too.
    bool TakeOut() override;
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // Destroys every owned component, last first.
    void DestroyComponents();

private:
    void SendRemovalNotices();

    TComponent* FOwner = nullptr;
    BoundedString FName;
    TComponentState FComponentState = 0;
    // A deque: components leave from either end in constant time.
    std::deque<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
};

// The factory: constructs a T owned by Owner, then runs its SetupDefaults.
template <class T, class... Args>
T* Create(TComponent* owner, Args&&... args)
{
    T* component = new T(owner, static_cast<Args&&>(args)...);
    static_cast<TComponent*>(component)->SetupDefaults();
    return component;
}

BoundedString ClassNameOf(const std::type_info& type);

template <class T>
TComponentClass ClassOf()
{
    return TComponentClass { ClassNameOf(typeid(T)), &typeid(T),
        [](TComponent* owner) -> TComponent* { return Create<T>(owner); } };
}

// Makes classes known by name to stored definitions. A name already registered keeps
// its first registration: several units register the same classes.
void RegisterClass(const TComponentClass& componentClass);
template <class... T>
void RegisterClasses()
{
    (RegisterClass(ClassOf<T>()), ...);
}
// The registered class of that name (ASCII case ignored), or nullptr.
const TComponentClass* GetClass(std::string_view name);
// Creates a component of a registered class, running its SetupDefaults; nullptr when
// the class is not registered.
TComponent* CreateComponent(const TComponentClass& componentClass, TComponent* owner);

// The store of named blocks a form writer collects. Blocks are kept per component in
// the order written; identical contents are stored once and shared.
class TResourceWriter : public TObject {
public:
    struct TBlock {
        BoundedString ComponentName;
        BoundedString Name;
        std::size_t DataIndex = 0;
    };

    // The component whose blocks follow.
    void BeginComponent(const TComponent* component);
    // Stores one block under Name for the current component. False when it cannot be
    // stored (an empty name, or more than MaxBlockLength bytes).
    virtual bool WriteResource(const BoundedString& name, const void* data, std::size_t length);

    static constexpr std::size_t MaxBlockLength = 65535;

    int BlockCount() const noexcept { return static_cast<int>(FBlocks.size()); }
    const TBlock& Blocks(int index) const;
    const std::string& BlockData(const TBlock& block) const { return FData[block.DataIndex]; }
    // How many distinct contents the blocks share.
    int DataCount() const noexcept { return static_cast<int>(FData.size()); }
    // The data of the current component's block of that name, or nullptr.
    const std::string* Find(std::string_view componentName, std::string_view name) const;

private:
    BoundedString FComponentName;
    std::vector<TBlock> FBlocks;
    std::vector<std::string> FData;
};
