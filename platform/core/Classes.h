#pragma once

#include "platform/core/BoundedString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

template <class T>
class TGuardPtr;

// The root of the class library: every object that a list may own and destroy
// through its virtual destructor.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

protected:
    // From now on every guard of this object answers nullptr. A destructor that may call
    // out before it ends (to handlers, or to the toolkit, which may report back) calls
    // this first, so that what it reaches sees the object as gone; ~TObject calls it in
    // any case.
    void ReleaseGuards() noexcept;

private:
    template <class T>
    friend class TGuardPtr;
    const std::shared_ptr<bool>& Living() const;

    // Shared with the guards, made when the first one is taken; true while the object
    // lives.
    mutable std::shared_ptr<bool> FLiving;
};

// A pointer that answers nullptr once its object is destroyed, or is being destroyed.
// This is how the library knows whether an object is still there after calling out to
// code that may destroy it (a user's event handler, a nested message loop): take a
// guard before the call, look at it after. It does not keep the object alive.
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
