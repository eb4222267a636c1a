#pragma once

#include "platform/core/BoundedString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

template <class T>
class TGuardPtr;

// Where an object stands in its destruction. A repeat `delete` of an object that is not
// living does nothing, whatever the stage: it is in hand already.
enum class TObjectStage : std::uint8_t {
    Living,
    // Taken out along with its owner, which still destroys it.
    TakenOutAlong,
    // Taken out by its own `delete` during an event, and waiting to be destroyed.
    Queued,
    // Its destructors run.
    Destroying,
};

// The root of the class library: every object that a list may own and destroy
// through its virtual destructor.
//
// A handler may destroy what it handles. Destruction is therefore two-phase while the
// library handles an event (a message of the toolkit, a call of a handler, a modal run;
// see TEventScope): `delete` takes the object out at once (TakeOut: out of its owner's
// and parent's lists, its removal notices sent, its guards empty, hidden) and destroys
// it once no event is being handled any more, so that every event ends on living
// objects and the code after a call-out never touches freed memory. Outside events an
// object is destroyed at once, its guards emptied before its most derived destructor
// runs.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

    // Every `delete` of a library object comes here, before any destructor runs.
    static void operator delete(TObject* object, std::destroying_delete_t);
    // The allocation that delete pairs with, and what frees it when a constructor
    // raises (the destroying delete is meant for a built object only).
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;
    TObjectStage Stage() const noexcept { return FStage; }
    // Whether the object is gone for whatever reaches it: taken out, or being destroyed.
    // What its guards answer, seen from the object itself.
    bool Released() const noexcept { return FStage != TObjectStage::Living; }

protected:
    // Called by `delete` while an event is being handled, after the object's guards
    // were emptied. Takes the object out of everything that could still reach it and
    // answers True; the object is then destroyed later. The base answers False: an
    // object that nothing reaches is destroyed at once. Overrides call the inherited one.
    virtual bool TakeOut();

private:
    template <class T>
    friend class TGuardPtr;
    friend struct TDestruction;
    const std::shared_ptr<bool>& Living() const;
    // From now on every guard of this object answers nullptr.
    void ReleaseGuards() noexcept;

    // Shared with the guards, made when the first one is taken; true while the object
    // lives.
    mutable std::shared_ptr<bool> FLiving;
    TObjectStage FStage = TObjectStage::Living;
    // The object's place in the queue of objects waiting to be destroyed, while Queued.
    std::uint32_t FQueueSlot = 0;
};

// A pointer that answers nullptr once its object is destroyed, or taken out to be
// destroyed. This is how the library knows whether an object is still there after
// calling out to code that may destroy it (a user's event handler, a nested message
// loop): take a guard before the call, look at it after. It does not keep the object
// alive.
template <class T>
class TGuardPtr {
public:
    TGuardPtr() noexcept = default;
    explicit TGuardPtr(T* object)
        : FObject(object)
    {
        if (object)
            FLiving = static_cast<const TObject*>(object)->Living();
    }

    T* Get() const noexcept { return FLiving && *FLiving ? FObject : nullptr; }
    T* operator->() const noexcept { return Get(); }
    explicit operator bool() const noexcept { return Get() != nullptr; }

private:
    T* FObject = nullptr;
    std::shared_ptr<const bool> FLiving;
};

// Open while the library handles an event: a message of the toolkit, a call of an
// event handler, a modal run. An object destroyed meanwhile is taken out at once and
// destroyed once the last scope has closed: by the toolkit's message loop while the
// toolkit is up, otherwise as the last scope closes.
class TEventScope {
public:
    TEventScope() noexcept;
    ~TEventScope();
    TEventScope(const TEventScope&) = delete;
    TEventScope& operator=(const TEventScope&) = delete;
};

// Calls an event handler of Sender: the one call through which the library fires its
// events. It keeps a copy of the handler (which may replace itself or destroy what holds
// it), handles the call as an event (TEventScope), and answers whether Sender still
// lives, so the code after it knows whether to go on. A sender that was destroyed, or is
// waiting to be, fires nothing and answers False.
template <class... Params, class... Args>
bool FireEvent(TObject* sender, const std::function<void(Params...)>& handler, Args&&... args)
{
    if (sender->Released())
        return false;
    if (!handler)
        return true;
    TGuardPtr<TObject> alive(sender);
    TEventScope scope;
    std::function<void(Params...)> call(handler);
    call(std::forward<Args>(args)...);
    return static_cast<bool>(alive);
}

// A list of object pointers that does not own them.
class TList : public TObject {
public:
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    // Raises EListError for an index outside 0..Count-1.
    TObject* Items(int index) const;
    void SetItems(int index, TObject* item);
    int Add(TObject* item);
    void Insert(int index, TObject* item);
    void Delete(int index);
    int IndexOf(const TObject* item) const noexcept;
    int Remove(const TObject* item);
    void Exchange(int index1, int index2);
    void Clear() noexcept { FItems.clear(); }

private:
    void CheckIndex(int index) const;
    std::vector<TObject*> FItems;
};

// A list of texts, each with an object slot. The storage is left to the descendants,
// so that a control can keep its rows in its own model.
class TStrings : public TObject {
public:
    virtual int Count() const = 0;
    // Raise EListError for an index outside 0..Count-1.
    virtual std::string Strings(int index) const = 0;
    virtual void SetStrings(int index, std::string_view text) = 0;
    virtual TObject* Objects(int index) const = 0;
    virtual void SetObjects(int index, TObject* object) = 0;
    virtual void InsertObject(int index, std::string_view text, TObject* object) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual void Exchange(int index1, int index2);
    // Answers the row's index.
    virtual int AddObject(std::string_view text, TObject* object);

    int Add(std::string_view text) { return AddObject(text, nullptr); }
    int Add(const BoundedString& text) { return AddObject(text.View(), nullptr); }
    int Add(const char* text) { return AddObject(text ? std::string_view(text) : std::string_view(), nullptr); }
    void Insert(int index, std::string_view text) { InsertObject(index, text, nullptr); }
    virtual int IndexOf(std::string_view text) const;
    int IndexOfObject(const TObject* object) const;
    // Replaces the rows with the other list's rows and objects.
    virtual void Assign(const TStrings& source);
    void AddStrings(const TStrings& source);
    // The rows joined by CR LF, each row followed by one.
    std::string Text() const;
    // Splits at CR LF, lone CR or lone LF.
    void SetText(std::string_view text);

    // Brackets a bulk change, so that a view repaints once at the end.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const noexcept { return FUpdateCount; }
    std::function<void(TStrings* sender)> OnChange;

protected:
    virtual void SetUpdateState(bool updating);
    void Changed();
    static void CheckIndex(int index, int count);

private:
    int FUpdateCount = 0;
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
public:
    int Count() const override { return static_cast<int>(FItems.size()); }
    std::string Strings(int index) const override;
    void SetStrings(int index, std::string_view text) override;
    TObject* Objects(int index) const override;
    void SetObjects(int index, TObject* object) override;
    void InsertObject(int index, std::string_view text, TObject* object) override;
    int AddObject(std::string_view text, TObject* object) override;
    void Delete(int index) override;
    void Clear() override;
    void Exchange(int index1, int index2) override;
    int IndexOf(std::string_view text) const override;

    bool Sorted() const noexcept { return FSorted; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const noexcept { return FDuplicates; }
    void SetDuplicates(TDuplicates duplicates) noexcept { FDuplicates = duplicates; }
    bool CaseSensitive() const noexcept { return FCaseSensitive; }
    void SetCaseSensitive(bool caseSensitive);
    // On a sorted list: the index of the first row equal to Text, or where it would go.
    bool Find(std::string_view text, int& index) const;
    void Sort();

private:
    struct Item {
        std::string Text;
        TObject* Object = nullptr;
    };
    int Compare(std::string_view a, std::string_view b) const;

    std::vector<Item> FItems;
    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
};
