#pragma once

#include "platform/core/Components.h"

#include <vector>

class TCollection;
class TCollectionItem;

// The constructor of a collection's item class: makes an item that joins Collection.
using TCollectionItemClass = TCollectionItem* (*)(TCollection* collection);

template <class T>
TCollectionItemClass ItemClassOf()
{
    return [](TCollection* collection) -> TCollectionItem* { return new T(collection); };
}

// One item of a collection. It joins its collection (at the end) in its constructor and
// leaves it in its destructor; the collection owns it.
class TCollectionItem : public TPersistent {
public:
    explicit TCollectionItem(TCollection* collection);
    ~TCollectionItem() override;

    TCollection* Collection() const noexcept { return FCollection; }
    // The item's position in its collection, -1 in none.
    int Index() const noexcept;

protected:
    // Leaves the collection at once; the item is destroyed later.
    bool TakeOut() override;
    // Reports a change of this item (AllItems False) or of every item to the collection.
    void Changed(bool allItems);

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
};

// A list of items of one class that owns its items. In this class library a collection
// is itself a component, with an owner and a name.
class TCollection : public TComponent {
public:
    explicit TCollection(TComponent* owner);
    ~TCollection() override;

    TCollectionItemClass ItemClass() const noexcept { return FItemClass; }
    void SetItemClass(TCollectionItemClass itemClass) noexcept { FItemClass = itemClass; }

    // Creates an item of the item class at the end; nullptr without an item class.
    TCollectionItem* Add();
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    // Raises EListError for an index outside 0..Count-1.
    TCollectionItem* Items(int index) const;
    // Destroys every item and reports one change of all (nothing when already empty).
    void Clear();
    // From another collection: clears, then adds one item per source item and assigns it.
    void Assign(const TPersistent* source) override;
    // Raises EListError for an index outside 0..Count-1. Swaps without a change report:
    // whoever reorders knows what to repaint.
    void Exchange(int index1, int index2);

    // Brackets a bulk change: reports are held back and one change of all follows the
    // outermost EndUpdate.
    void BeginUpdate() noexcept { ++FUpdateCount; }
    void EndUpdate();
    int UpdateCount() const noexcept { return FUpdateCount; }

protected:
    // The change notice: Item is the changed item, or nullptr for all.
    virtual void Update(TCollectionItem* item);
    // Forwards a report to Update unless a bulk update is under way.
    void Changed(TCollectionItem* item);

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* item);
    void RemoveItem(TCollectionItem* item);

    std::vector<TCollectionItem*> FItems;
    TCollectionItemClass FItemClass = nullptr;
    int FUpdateCount = 0;
};
