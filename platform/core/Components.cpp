/*
 * Gives components an owner tree and mutual removal links. An owner keeps the components made with
 * it in FComponents and destroys them, and components linked through FreeNotification hear through
 * Notification when the other goes. Destruction runs notices first, then the owned components,
 * then leaves the owner, and TakeOut keeps the same order for delayed destruction. A registry maps
 * class names to constructors for CreateComponent. TResourceWriter collects named byte blocks per
 * component and stores identical bytes once.
 */
#include "platform/core/Components.h"

#include "platform/core/ClassesPrivate.h"
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

namespace {

void EraseOne(std::vector<TComponent*>& list, const TComponent* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

// Filled by the units' initialisations only; a vector keeps the registration order.
std::vector<TComponentClass>& Registry()
{
    static std::vector<TComponentClass> registry;
    return registry;
}

} // namespace

void TPersistent::Assign(const TPersistent*) { }

TComponent::TComponent(TComponent* owner)
{
    if (owner)
        owner->InsertComponent(this);
}

// Notices go out before the owned components are destroyed, so a linked component drops its
// pointer while this one is still whole. csDestroying is already set for any code those notices
// reach.
TComponent::~TComponent()
{
    FComponentState |= csDestroying;
    SendRemovalNotices();
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

bool TComponent::TakeOut()
{
    TPersistent::TakeOut();
    FComponentState |= csDestroying;
    SendRemovalNotices();
    // What it owns is gone with it; it stays in the list, to be destroyed with it. A
    // notice above may have destroyed some of it, which has left the list then.
    for (TComponent* component : std::vector<TComponent*>(FComponents.begin(), FComponents.end()))
        TDestruction::TakeOutAlong(component);
    // An owner that is going itself keeps it for its destructor.
    if (FOwner && FOwner->Stage() == TObjectStage::Living)
        FOwner->RemoveComponent(this);
    return true;
}

void TComponent::SendRemovalNotices()
{
    // Each one told takes this component off its own list through Notification.
    while (!FFreeNotifies.empty()) {
        // Popping before the call, and erasing this from the other's list, leaves no stale link
        // for a notice that re-enters or deletes either side. The loop rereads FFreeNotifies each
        // time because Notification may change it.
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        EraseOne(other->FFreeNotifies, this);
        other->Notification(this, opRemove);
    }
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FComponents[static_cast<std::size_t>(index)];
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    // An empty name never matches, so unnamed components cannot be found. Only directly owned
    // components are searched, and the first match in creation order wins.
    if (name.empty())
        return nullptr;
    for (TComponent* component : FComponents)
        if (SameText(component->FName.View(), name))
            return component;
    return nullptr;
}

void TComponent::SetName(const BoundedString& name) { FName = name; }

void TComponent::SetDesigning(bool designing)
{
    if (designing)
        FComponentState |= csDesigning;
    else
        FComponentState &= ~csDesigning;
    // The flag spreads down the whole owner tree, as InsertComponent also does for a component
    // added later.
    for (TComponent* component : FComponents)
        component->SetDesigning(designing);
}

BoundedString TComponent::ClassName() const { return ClassNameOf(typeid(*this)); }

void TComponent::FreeNotification(TComponent* component)
{
    // Links are kept on both sides without duplicates, so one SendRemovalNotices from either side
    // unlinks both. Nullptr and the component itself are ignored.
    if (!component || component == this)
        return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
        FFreeNotifies.push_back(component);
    if (std::find(component->FFreeNotifies.begin(), component->FFreeNotifies.end(), this) == component->FFreeNotifies.end())
        component->FFreeNotifies.push_back(this);
}

void TComponent::Notification(TComponent* component, TOperation operation)
{
    if (operation != opRemove || !component)
        return;
    // Only opRemove unlinks, and it does so in both directions, so a removed component leaves no
    // entry on either side.
    EraseOne(FFreeNotifies, component);
    EraseOne(component->FFreeNotifies, this);
}

void TComponent::SetParentComponent(TComponent*) { }

void TComponent::ReadPropertyResource(const BoundedString&, const void*, std::size_t) { }

bool TComponent::WritePropertyResources(TResourceWriter&) { return true; }

void TComponent::SetupDefaults() { }

void TComponent::Loaded() { }

void TComponent::InsertComponent(TComponent* component)
{
    component->FOwner = this;
    FComponents.push_back(component);
    if (FComponentState & csDesigning)
        component->SetDesigning(true);
}

void TComponent::RemoveComponent(TComponent* component)
{
    EraseFromEitherEnd(FComponents, component);
    component->FOwner = nullptr;
    // The owner hears of the removal only while it is living, not while it is being taken out or
    // destroyed.
    if (Stage() == TObjectStage::Living)
        Notification(component, opRemove);
}

void TComponent::DestroyComponents()
{
    // One pass from the end, telling nobody of each one that goes: the owner goes with
    // all of them. A component whose own destructor runs already (it sent the notice
    // that freed this owner) is left to that destructor, without an owner.
    while (!FComponents.empty()) {
        // Popping and clearing FOwner before DestroyOwned means the component's own destructor
        // finds no owner and does not call RemoveComponent on this list.
        TComponent* component = FComponents.back();
        FComponents.pop_back();
        component->FOwner = nullptr;
        TDestruction::DestroyOwned(component);
    }
}

BoundedString ClassNameOf(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string_view name = status == 0 && demangled ? std::string_view(demangled.get()) : std::string_view(type.name());
    // Stored definitions name a class without its namespace.
    std::size_t colons = name.rfind("::");
    // Example: a demangled ns::TButton becomes TButton.
    if (colons != std::string_view::npos)
        name.remove_prefix(colons + 2);
    return BoundedString(name);
}

void RegisterClass(const TComponentClass& componentClass)
{
    if (componentClass.Name.Empty() || !componentClass.Construct)
        return;
    // The first registration of a name wins. A later one whose name matches under SameText is
    // dropped, even with another constructor.
    if (GetClass(componentClass.Name.View()))
        return;
    Registry().push_back(componentClass);
}

const TComponentClass* GetClass(std::string_view name)
{
    for (const TComponentClass& entry : Registry())
        if (SameText(entry.Name.View(), name))
            return &entry;
    return nullptr;
}

TComponent* CreateComponent(const TComponentClass& componentClass, TComponent* owner)
{
    return componentClass.Construct ? componentClass.Construct(owner) : nullptr;
}

void TResourceWriter::BeginComponent(const TComponent* component)
{
    FComponentName = component ? component->Name() : BoundedString();
}

bool TResourceWriter::WriteResource(const BoundedString& name, const void* data, std::size_t length)
{
    if (name.Empty() || length > MaxBlockLength || (!data && length > 0))
        return false;
    // A null Data with zero length gives an empty block. Identical bytes are stored once: two
    // components writing the same bytes get two blocks sharing one DataIndex, found by a linear
    // scan.
    std::string bytes(static_cast<const char*>(data ? data : ""), length);
    std::size_t index = 0;
    while (index < FData.size() && FData[index] != bytes)
        ++index;
    if (index == FData.size())
        FData.push_back(std::move(bytes));
    FBlocks.push_back(TBlock { FComponentName, name, index });
    return true;
}

const TResourceWriter::TBlock& TResourceWriter::Blocks(int index) const
{
    if (index < 0 || index >= BlockCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FBlocks[static_cast<std::size_t>(index)];
}

const std::string* TResourceWriter::Find(std::string_view componentName, std::string_view name) const
{
    for (const TBlock& block : FBlocks)
        if (block.ComponentName == componentName && block.Name == name)
            return &FData[block.DataIndex];
    return nullptr;
}
