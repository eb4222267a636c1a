/*
 * Implements deferred destruction of objects, plus index-checked lists and string lists. A delete
 * while an event scope is open queues the object and asks it to take itself out. When the
 * outermost scope closes, the queue is emptied, either at once or through a scheduler callback,
 * and objects are destroyed in the order they were deleted. Each object's stage decides what a
 * second delete or DestroyOwned does with it, and a shared flag lets holders of a guard see that
 * the object is gone. The lists throw EListError on a bad index, and TStringList can keep its rows
 * sorted for binary search.
 */
#include "platform/core/Classes.h"

#include "platform/core/ClassesPrivate.h"

#include "platform/core/SysUtils.h"

#include <algorithm>

namespace {

[[noreturn]] void ListIndexError(int index)
{
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace

namespace {

// How many event scopes are open, at any depth of nested message loops.
int GScopeDepth = 0;
// Set while the objects taken out are being destroyed.
bool GDestroyingTakenOut = false;
// The scheduler was asked and has not called back yet.
bool GDestructionAsked = false;
// When null, a closing outermost scope destroys the queue at once. Otherwise this is called, and
// not again until DestroyTakenOut clears GDestructionAsked.
void (*GTakenOutScheduler)() = nullptr;

// The objects waiting to be destroyed, in the order they were deleted. An object that
// leaves the queue early (its owner destroyed it first) leaves an empty slot, so that
// every step is constant time whatever the number waiting.
struct TQueue {
    std::vector<TObject*> Slots;
    int Count = 0;
};

TQueue& Queue()
{
    static TQueue queue;
    return queue;
}

// While a request is pending, later closings of the outer scope ask nothing more.
void AskForDestruction()
{
    if (!GTakenOutScheduler) {
        TDestruction::DestroyTakenOut();
        return;
    }
    if (GDestructionAsked)
        return;
    GDestructionAsked = true;
    GTakenOutScheduler();
}

} // namespace

// Runs on every path of destruction, so guards see the object as gone by the time the base
// destructor runs, at the latest.
TObject::~TObject() { ReleaseGuards(); }

// A destroying delete: the object is still whole when this runs. A null pointer, or an object that
// is no longer Living, is ignored, so deleting an object twice does nothing more.
void TObject::operator delete(TObject* object, std::destroying_delete_t)
{
    if (!object || object->FStage != TObjectStage::Living)
        return;
    // From the first line of the most derived destructor on, and during the taking out,
    // whatever the object reaches sees it as gone.
    object->ReleaseGuards();
    if (GScopeDepth > 0) {
        // Queued before it is taken out: whatever its removal notices destroy goes after
        // it, its owner among them.
        object->FStage = TObjectStage::Queued;
        TDestruction::Enqueue(object);
        // When TakeOut answers False, the object cannot wait. It leaves the queue again and is
        // destroyed at once.
        if (object->TakeOut())
            return;
        TDestruction::Unqueue(object);
    }
    TDestruction::DestroyNow(object);
}

void* TObject::operator new(std::size_t size) { return ::operator new(size); }

void TObject::operator delete(void* block) noexcept { ::operator delete(block); }

bool TObject::TakeOut() { return false; }

void TObject::ReleaseGuards() noexcept
{
    // An object that had no guard yet gets the cell every released object shares, so
    // that a guard taken during the rest of its destruction answers nullptr too. The
    // cell is never destroyed: objects of static duration may end after it would.
    static const auto* released = new std::shared_ptr<bool>(std::make_shared<bool>(false));
    if (!FLiving)
        FLiving = *released;
    else if (*FLiving)
        *FLiving = false;
}

// The flag is created on first request, so objects nobody guards never allocate one.
const std::shared_ptr<bool>& TObject::Living() const
{
    if (!FLiving)
        FLiving = std::make_shared<bool>(true);
    return FLiving;
}

void TDestruction::DestroyNow(TObject* object)
{
    // Marking the stage Destroying first makes any delete or DestroyOwned reached from the
    // destructor return without acting.
    object->FStage = TObjectStage::Destroying;
    object->ReleaseGuards();
    // The block starts where the most derived object does, which the virtual destructor
    // is about to end.
    void* block = dynamic_cast<void*>(object);
    object->~TObject();
    ::operator delete(block);
}

void TDestruction::Enqueue(TObject* object)
{
    TQueue& queue = Queue();
    // The slot number is stored in the object, so Unqueue can clear it without searching.
    object->FQueueSlot = static_cast<std::uint32_t>(queue.Slots.size());
    queue.Slots.push_back(object);
    ++queue.Count;
}

void TDestruction::Unqueue(TObject* object)
{
    TQueue& queue = Queue();
    // Leaves a hole instead of erasing, so the other objects' slot numbers stay valid.
    queue.Slots[object->FQueueSlot] = nullptr;
    // Slots are reused once none is taken; during a round the round itself clears them.
    if (--queue.Count == 0 && !GDestroyingTakenOut)
        queue.Slots.clear();
}

// Only a Living object is affected. It is not queued, and DestroyOwned accepts it in this stage.
void TDestruction::TakeOutAlong(TObject* object)
{
    if (object->FStage != TObjectStage::Living)
        return;
    object->ReleaseGuards();
    object->FStage = TObjectStage::TakenOutAlong;
    object->TakeOut();
}

// Answers False, and does nothing, only for an object already being destroyed. A queued object
// leaves the queue first, so the round does not reach it again.
bool TDestruction::DestroyOwned(TObject* object)
{
    switch (object->FStage) {
    case TObjectStage::Destroying:
        return false;
    case TObjectStage::Queued:
        Unqueue(object);
        break;
    case TObjectStage::Living:
    case TObjectStage::TakenOutAlong:
        break;
    }
    DestroyNow(object);
    return true;
}

// Changing the scheduler forgets any pending request, so the new scheduler is asked the next time.
// The previous scheduler is returned so a caller can restore it.
TDestruction::TScheduler TDestruction::SetScheduler(TScheduler schedule)
{
    TScheduler previous = GTakenOutScheduler;
    if (schedule != previous) {
        GTakenOutScheduler = schedule;
        GDestructionAsked = false;
    }
    return previous;
}

void TDestruction::DestroyTakenOut()
{
    GDestructionAsked = false;
    // Nothing happens while a scope is open or a round is already running, so a call from inside a
    // destructor cannot start a second round.
    if (GScopeDepth > 0 || GDestroyingTakenOut)
        return;
    GDestroyingTakenOut = true;
    TQueue& queue = Queue();
    // A destructor may take out further objects (through a handler it calls); they join
    // the end and go in the same round.
    for (std::size_t i = 0; i < queue.Slots.size(); ++i) {
        TObject* object = queue.Slots[i];
        if (!object)
            continue;
        // The slot is cleared before the object is destroyed, so nothing in its destructor finds
        // it in the queue.
        queue.Slots[i] = nullptr;
        --queue.Count;
        DestroyNow(object);
    }
    // Every slot is empty by now. Clearing the vector lets slot numbers start from 0 again.
    queue.Slots.clear();
    GDestroyingTakenOut = false;
}

int TDestruction::QueuedCount() noexcept { return Queue().Count; }

TEventScope::TEventScope() noexcept { ++GScopeDepth; }

TEventScope::~TEventScope()
{
    // Only the outermost scope starts destruction, and only when something is waiting.
    if (--GScopeDepth == 0 && Queue().Count > 0)
        AskForDestruction();
}

void TList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
}

TObject* TList::Items(int index) const
{
    CheckIndex(index);
    return FItems[static_cast<std::size_t>(index)];
}

void TList::SetItems(int index, TObject* item)
{
    CheckIndex(index);
    FItems[static_cast<std::size_t>(index)] = item;
}

int TList::Add(TObject* item)
{
    FItems.push_back(item);
    return Count() - 1;
}

void TList::Insert(int index, TObject* item)
{
    // Count itself is a valid index here, and inserting at it appends.
    if (index < 0 || index > Count())
        ListIndexError(index);
    FItems.insert(FItems.begin() + index, item);
}

void TList::Delete(int index)
{
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
}

int TList::IndexOf(const TObject* item) const noexcept
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// Only the first occurrence is removed. The result is its former index, or -1 when the item is
// absent.
int TList::Remove(const TObject* item)
{
    int index = IndexOf(item);
    if (index >= 0)
        Delete(index);
    return index;
}

void TList::Exchange(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(FItems[static_cast<std::size_t>(index1)], FItems[static_cast<std::size_t>(index2)]);
}

void TStrings::CheckIndex(int index, int count)
{
    if (index < 0 || index >= count)
        ListIndexError(index);
}

int TStrings::AddObject(std::string_view text, TObject* object)
{
    int index = Count();
    InsertObject(index, text, object);
    return index;
}

// Swaps through the virtual accessors, so it works for any descendant. Each setter may fire
// Changed on its own.
void TStrings::Exchange(int index1, int index2)
{
    std::string text1 = Strings(index1);
    TObject* object1 = Objects(index1);
    SetStrings(index1, Strings(index2));
    SetObjects(index1, Objects(index2));
    SetStrings(index2, text1);
    SetObjects(index2, object1);
}

int TStrings::IndexOf(std::string_view text) const
{
    for (int i = 0, n = Count(); i < n; ++i)
        if (Strings(i) == text)
            return i;
    return -1;
}

int TStrings::IndexOfObject(const TObject* object) const
{
    for (int i = 0, n = Count(); i < n; ++i)
        if (Objects(i) == object)
            return i;
    return -1;
}

// Assigning a list to itself is skipped, because Clear would empty the source before it is read.
// The update bracket makes OnChange fire once, at the end.
void TStrings::Assign(const TStrings& source)
{
    if (&source == this)
        return;
    BeginUpdate();
    Clear();
    AddStrings(source);
    EndUpdate();
}

void TStrings::AddStrings(const TStrings& source)
{
    BeginUpdate();
    for (int i = 0, n = source.Count(); i < n; ++i)
        AddObject(source.Strings(i), source.Objects(i));
    EndUpdate();
}

// Every row ends in CR LF, the last one included. An empty list gives an empty text.
std::string TStrings::Text() const
{
    std::string text;
    for (int i = 0, n = Count(); i < n; ++i) {
        text += Strings(i);
        text += "\r\n";
    }
    return text;
}

// Splits at CR, LF or CR LF. "a\r\nb" gives two rows, a trailing break adds no empty row, and
// "a\n\nb" keeps its empty middle row.
void TStrings::SetText(std::string_view text)
{
    BeginUpdate();
    Clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            Add(text.substr(start));
            break;
        }
        Add(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    EndUpdate();
}

void TStrings::BeginUpdate()
{
    // Nested calls are counted, and only the first switches the update state on.
    if (FUpdateCount++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored. The last one switches the state off
    // and fires Changed once.
    if (FUpdateCount > 0 && --FUpdateCount == 0) {
        SetUpdateState(false);
        Changed();
    }
}

void TStrings::SetUpdateState(bool) { }

// OnChange is held back while any update is open, and EndUpdate fires it afterwards.
void TStrings::Changed()
{
    if (FUpdateCount == 0)
        FireEvent(this, OnChange, this);
}

std::string TStringList::Strings(int index) const
{
    CheckIndex(index, Count());
    return FItems[static_cast<std::size_t>(index)].Text;
}

void TStringList::SetStrings(int index, std::string_view text)
{
    CheckIndex(index, Count());
    FItems[static_cast<std::size_t>(index)].Text = text;
    Changed();
}

TObject* TStringList::Objects(int index) const
{
    CheckIndex(index, Count());
    return FItems[static_cast<std::size_t>(index)].Object;
}

void TStringList::SetObjects(int index, TObject* object)
{
    CheckIndex(index, Count());
    FItems[static_cast<std::size_t>(index)].Object = object;
    Changed();
}

void TStringList::InsertObject(int index, std::string_view text, TObject* object)
{
    if (index < 0 || index > Count())
        ListIndexError(index);
    FItems.insert(FItems.begin() + index, Item { std::string(text), object });
    Changed();
}

// In a sorted list the row goes to the place Find reports, and that place is what is returned, not
// the end.
int TStringList::AddObject(std::string_view text, TObject* object)
{
    if (!FSorted)
        return TStrings::AddObject(text, object);
    int index;
    if (Find(text, index)) {
        if (FDuplicates == TDuplicates::dupIgnore)
            return index;
        if (FDuplicates == TDuplicates::dupError)
            throw EListError("String list does not allow duplicates");
        // A duplicate goes after the equal rows already there.
        while (index < Count() && Compare(FItems[static_cast<std::size_t>(index)].Text, text) == 0)
            ++index;
    }
    InsertObject(index, text, object);
    return index;
}

void TStringList::Delete(int index)
{
    CheckIndex(index, Count());
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TStringList::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

void TStringList::Exchange(int index1, int index2)
{
    CheckIndex(index1, Count());
    CheckIndex(index2, Count());
    std::swap(FItems[static_cast<std::size_t>(index1)], FItems[static_cast<std::size_t>(index2)]);
    Changed();
}

// Compares bytes in order. When not case sensitive, only ASCII a to z are folded to upper case.
// For example, "abc" against "ABD" gives -1 at the third byte, and a shorter prefix sorts first.
int TStringList::Compare(std::string_view a, std::string_view b) const
{
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (!FCaseSensitive) {
            if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 32);
            if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 32);
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The search is valid only while the rows are sorted by Compare. On a miss, Index still gets the
// insertion point; for example, "b" in "a","c" gives 1.
bool TStringList::Find(std::string_view text, int& index) const
{
    auto it = std::lower_bound(FItems.begin(), FItems.end(), text,
        [this](const Item& item, std::string_view t) { return Compare(item.Text, t) < 0; });
    index = static_cast<int>(it - FItems.begin());
    return it != FItems.end() && Compare(it->Text, text) == 0;
}

int TStringList::IndexOf(std::string_view text) const
{
    // An unsorted list is searched linearly with the same Compare, so case sensitivity applies
    // either way.
    if (!FSorted) {
        for (int i = 0, n = Count(); i < n; ++i)
            if (Compare(FItems[static_cast<std::size_t>(i)].Text, text) == 0)
                return i;
        return -1;
    }
    int index;
    return Find(text, index) ? index : -1;
}

void TStringList::Sort()
{
    // stable_sort keeps equal rows in their existing order.
    std::stable_sort(FItems.begin(), FItems.end(),
        [this](const Item& a, const Item& b) { return Compare(a.Text, b.Text) < 0; });
    Changed();
}

void TStringList::SetSorted(bool sorted)
{
    if (sorted == FSorted)
        return;
    // The list is sorted before the flag is set. Turning sorting off leaves the order as it is.
    if (sorted)
        Sort();
    FSorted = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive)
{
    if (caseSensitive == FCaseSensitive)
        return;
    FCaseSensitive = caseSensitive;
    // The new comparison changes the order, so a sorted list is sorted again.
    if (FSorted)
        Sort();
}
