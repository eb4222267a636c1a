#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Classes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Localisation: language files, the current language with its callbacks, and the
// choice of a language from the environment.

// Cuts the bytes of a language file into lines and each line into its key and value.
// Lines end at CR LF, a lone LF or a lone CR; only the first 255 characters of a line
// count; Ctrl-Z ends the file. Lines without a key and comment lines are dropped; every
// other line is handed on with its key upper-cased (a to z only) and its value as read.
// The bytes may arrive in pieces of any size, a CR LF split between two included.
class TLanguageLineReader {
public:
    using TLineHandler = std::function<void(const BoundedString& key, const BoundedString& value)>;

    explicit TLanguageLineReader(TLineHandler onLine);
    // False once Ctrl-Z has ended the file; nothing fed after that is read.
    bool Feed(const char* data, std::size_t size);
    // Hands on the last line when the file ended without a line end.
    void Finish();

private:
    void EndLine();

    TLineHandler FOnLine;
    BoundedString FLine;
    bool FAfterCR = false;
    bool FEnded = false;
};

// One entry of the key table: where its record (Used mark, value) lies in the table's
// text storage, and where its run of equal keys begins there. The texts live in that
// one storage, so that a million entries do not cost a million 256-byte strings.
struct TLanguageItem {
    std::uint32_t Record = 0;
    std::uint32_t Group = 0;
};

// The key table of a language file: entries sorted by key (ordinal comparison), equal
// keys side by side in the order that one insertion per line with the bisection search
// would give them. Lines are collected with Add and placed all at once by Finish; the
// table then never changes again, apart from the Used marks.
class TLanguageKeyTable {
public:
    // The key is stored as given; the language file upper-cases it first.
    void Add(const BoundedString& key, const BoundedString& value);
    void Finish();
    // Sizes the storage ahead for a file of that many bytes.
    void Reserve(std::uint64_t fileSize);

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    BoundedString Key(int index) const;
    BoundedString Value(int index) const;
    bool Used(int index) const;
    void SetUsed(int index);
    // The bisection search of the sorted table: true on a hit, with Index naming the
    // equal entry that the probes meet first. Index is -1 on a miss.
    bool Find(const BoundedString& key, int& index) const;
    // Find, then on a hit the entry's value into Dest and its Used mark set.
    bool Take(std::string_view key, BoundedString& dest);

    // Where the bisection over a sorted table of Size entries stops for a key that has
    // Smaller entries in front of a run of Equal entries. Hit is true when it met one
    // of them. An insertion goes to the answered position, hit or not.
    static std::int64_t BisectPosition(std::int64_t smaller, std::int64_t equal, std::int64_t size, bool& hit);

private:
    struct TSortEntry;
    struct TRun {
        std::uint32_t Start;
        std::uint32_t Count;
        std::string_view Key;
    };

    TRun RunAt(std::uint32_t offset) const noexcept;
    std::uint32_t RecordOf(std::uint32_t offset) const noexcept;
    void PrefetchAhead(const std::vector<TSortEntry>& order, std::size_t i, std::size_t end) const noexcept;
    void SortLines(std::vector<TSortEntry>& order, std::vector<std::uint8_t>& startsRun) const;
    void BuildHashIndex(std::size_t runs);
    std::size_t HomeSlot(std::uint64_t hash) const noexcept;
    std::size_t NextSlot(std::size_t slot) const noexcept;
    std::int64_t FindRun(std::string_view key, TRun& run) const noexcept;

    // Every line as read, each with room for its run's header, the key, a Used mark and
    // the value; FLines holds where each line begins until Finish.
    std::string FText;
    std::vector<std::uint32_t> FLines;
    std::vector<TLanguageItem> FItems;
    std::vector<std::uint64_t> FHashSlots; // hash tag above, run offset + 1 below; 0 is free
    bool FFinished = false;
};

class TComponent;

// One loaded language file: the key table and the Prefix put in front of every name
// looked up.
class TLanguageFile : public TObject {
public:
    // A missing or unreadable file gives an empty or partial table and no error.
    explicit TLanguageFile(const BoundedString& path);
    ~TLanguageFile() override;

    const BoundedString& FileName() const noexcept { return FFileName; }
    const TLanguageKeyTable& Items() const noexcept { return FItems; }

    // The text stored for Prefix + Name, else Default; a hit marks its entry Used.
    BoundedString GetString(const BoundedString& name, const BoundedString& defaultValue);
    // Looks Name up as GetString does and stores the result in Dest only when Apply.
    void LoadString(bool apply, BoundedString& dest, const BoundedString& name, const BoundedString& defaultValue);
    // Copies the entry's value into Dest and marks the entry Used.
    void GetItemValue(int index, BoundedString& dest);
    // Applies the texts of Component and of what it owns; leaves Prefix at the
    // component's name and ".".
    void LoadComponentLanguage(TComponent* component, bool apply);

    // Callers set it before a group of lookups.
    BoundedString Prefix;

private:
    void ReadFile();

    TLanguageKeyTable FItems;
    BoundedString FFileName;
};

// For callers that may hold no language file: with none, Dest := Default when Apply
// and nothing at all otherwise.
void LoadString(TLanguageFile* language, bool apply, BoundedString& dest, const BoundedString& name,
    const BoundedString& defaultValue);

// A language callback: a method bound to its object, or a plain procedure.
using TLanguageEvent = std::function<void(TLanguageFile* language, bool apply)>;
using TLanguageProc = void (*)(TLanguageFile* language, bool apply);

// One registered callback; the unit owns it once it is registered.
class TLanguageCallback : public TObject {
public:
    static TLanguageCallback* CREATEMETHOD(TLanguageEvent method);
    static TLanguageCallback* CREATEPROC(TLanguageProc proc);

    TLanguageEvent FCALLBACKMETHOD;
    TLanguageProc FCALLBACKPROC = nullptr;

private:
    TLanguageCallback() = default;
};

// The current language file (nil until the first one is applied) and the registered
// callbacks in registration order (nil until the first registration). Both belong to
// the unit.
TLanguageFile* CurrentLanguageFile() noexcept;
const TList* LanguageCallbacks() noexcept;

// Registering while a language is current calls the new callback at once with it.
// There is no way to unregister: a registered object must outlive every later change
// of language.
void RegisterLanguageMethod(TLanguageEvent method);
void RegisterLanguageProc(TLanguageProc proc);
// Appends a callback, which the unit owns from then on, without calling it.
void AddLanguageCallback(TLanguageCallback* callback);
// Makes a newly created file current (destroying the previous one first) and calls the
// callbacks registered at this moment, in order. An exception from a callback passes
// out, and the file stays current.
void ApplyLanguageFile(TLanguageFile* language);

// Reads the file and makes it current; a failure while reading leaves the language as it was.
void LoadLanguageFile(const BoundedString& fileName);
// Loads Base_Code.lng from OSDIR's lang directory, along ULSPATH (current directory
// first) or from the program's directory, the first place that has it. False when none has.
bool LoadLanguage(const BoundedString& base, const BoundedString& code);
// Chooses the code from LANG ("EN_US" when unset), tries major_minor, then major,
// then falls back to an empty language. A language is current afterwards.
void LoadDefaultLanguage(const BoundedString& base);

// The unit's start-up: chains its clean-up into ExitProcedureChain. No language is
// current and no callback registered afterwards.
void RVKLanguageUnitInitialization();
