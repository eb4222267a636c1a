/*
 * Keeps the items a collection owns in FItems. An item joins at the end in its constructor and
 * leaves through RemoveItem, called from its destructor or its TakeOut. Every join and leave
 * reports a change of all through Changed, which reaches the virtual Update only while no
 * BeginUpdate bracket is open. Clear and Assign therefore wrap their work in one bracket, so
 * Update gets a single report at the end.
 */
#include "platform/core/Collections.h"

#include "platform/core/SysUtils.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

[[noreturn]] void RaiseIndexError(int index)
{
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace

TCollectionItem::TCollectionItem(TCollection* collection)
{
    if (collection)
        collection->InsertItem(this);
}

TCollectionItem::~TCollectionItem()
{
    if (FCollection)
        FCollection->RemoveItem(this);
}

// Returning true delays destruction. RemoveItem leaves FCollection null, so the later destructor
// does not leave a list a second time.
bool TCollectionItem::TakeOut()
{
    TPersistent::TakeOut();
    // Leaving the collection tells its control, which may repaint or call out.
    if (FCollection)
        FCollection->RemoveItem(this);
    return true;
}

int TCollectionItem::Index() const noexcept
{
    if (!FCollection)
        return -1;
    const auto& items = FCollection->FItems;
    auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::Changed(bool allItems)
{
    if (FCollection)
        FCollection->Changed(allItems ? nullptr : this);
}

TCollection::TCollection(TComponent* owner)
    : TComponent(owner)
{
}

TCollection::~TCollection()
{
    // Items leaving a dying collection report nothing.
    ++FUpdateCount;
    // Each delete removes the back item from FItems, through its destructor or, during an event,
    // its TakeOut. That removal is what ends the loop.
    while (!FItems.empty())
        delete FItems.back();
}

TCollectionItem* TCollection::Add()
{
    if (!FItemClass)
        return nullptr;
    return FItemClass(this);
}

TCollectionItem* TCollection::Items(int index) const
{
    if (index < 0 || index >= Count())
        RaiseIndexError(index);
    return FItems[static_cast<std::size_t>(index)];
}

void TCollection::Clear()
{
    if (FItems.empty())
        return;
    BeginUpdate();
    while (!FItems.empty())
        delete FItems.back();
    EndUpdate();
}

void TCollection::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TCollection*>(source);
    if (!other || other == this)
        return;
    // The catch closes the bracket before rethrowing, so an item's Assign that raises does not
    // hold reports back for good. Without an item class, Add answers nullptr and the collection
    // ends up only cleared.
    BeginUpdate();
    try {
        while (!FItems.empty())
            delete FItems.back();
        for (TCollectionItem* item : other->FItems) {
            TCollectionItem* copy = Add();
            if (copy)
                copy->Assign(item);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::Exchange(int index1, int index2)
{
    if (index1 < 0 || index1 >= Count())
        RaiseIndexError(index1);
    if (index2 < 0 || index2 >= Count())
        RaiseIndexError(index2);
    std::swap(FItems[static_cast<std::size_t>(index1)], FItems[static_cast<std::size_t>(index2)]);
}

// Example: two BeginUpdate calls, then two EndUpdate calls. The first EndUpdate leaves the count
// at 1 and Changed reports nothing; the second reaches 0 and Update gets nullptr once.
void TCollection::EndUpdate()
{
    if (FUpdateCount > 0)
        --FUpdateCount;
    Changed(nullptr);
}

void TCollection::Update(TCollectionItem*) { }

void TCollection::Changed(TCollectionItem* item)
{
    if (FUpdateCount == 0)
        Update(item);
}

void TCollection::InsertItem(TCollectionItem* item)
{
    item->FCollection = this;
    FItems.push_back(item);
    Changed(nullptr);
}

void TCollection::RemoveItem(TCollectionItem* item)
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it != FItems.end())
        FItems.erase(it);
    item->FCollection = nullptr;
    Changed(nullptr);
}
