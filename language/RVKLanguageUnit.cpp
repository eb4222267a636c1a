#include "language/RVKLanguageUnit.h"

#include "platform/core/ExitChain.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Process.h"
#include "platform/core/SysUtils.h"
#include "support/PathUnit.h"
#include "support/ProfileAndListUnit.h"
#include "support/QuotedTextUnit.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace {

constexpr char CtrlZ = 26;
constexpr std::size_t ReadChunkSize = 64 * 1024;
// Entry indexes are handed out as int; a file with more lines than that keeps the
// entries it has so far, as a read that fails part-way does.
constexpr std::size_t MaxEntries = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - 1;

// A Fenwick tree of counts: prefix sums and the search for the k-th unit in log time.
class TCountTree {
public:
    explicit TCountTree(std::size_t size = 0) : FTree(size + 1, 0) { }

    // Every slot holds one, built in linear time.
    void FillOnes(std::size_t size)
    {
        FTree.assign(size + 1, 0);
        for (std::size_t i = 1; i <= size; ++i)
            FTree[i] = static_cast<std::uint32_t>(i & (~i + 1));
    }

    void Add(std::size_t slot, std::int32_t delta)
    {
        for (std::size_t i = slot + 1; i < FTree.size(); i += i & (~i + 1))
            FTree[i] = static_cast<std::uint32_t>(static_cast<std::int64_t>(FTree[i]) + delta);
    }

    // The sum of the slots before Slot.
    std::uint32_t SumBefore(std::size_t slot) const
    {
        std::uint32_t sum = 0;
        for (std::size_t i = slot; i > 0; i -= i & (~i + 1))
            sum += FTree[i];
        return sum;
    }

    // The slot that holds the unit numbered Rank (from 0) counting from the front.
    std::size_t FindRank(std::uint32_t rank) const
    {
        std::size_t size = FTree.size() - 1;
        std::size_t pos = 0;
        std::uint32_t remaining = rank + 1;
        for (std::size_t step = std::bit_floor(std::max<std::size_t>(size, 1)); step > 0; step >>= 1) {
            if (pos + step <= size && FTree[pos + step] < remaining) {
                pos += step;
                remaining -= FTree[pos];
            }
        }
        return pos;
    }

private:
    std::vector<std::uint32_t> FTree;
};

std::uint64_t KeyHash(std::string_view key) noexcept
{
    return std::hash<std::string_view> {}(key);
}

} // namespace

// ---------------------------------------------------------------------------------
// Reading lines

TLanguageLineReader::TLanguageLineReader(TLineHandler onLine)
    : FOnLine(std::move(onLine))
{
}

bool TLanguageLineReader::Feed(const char* data, std::size_t size)
{
    if (FEnded)
        return false;
    std::size_t i = 0;
    while (i < size) {
        char c = data[i];
        if (c == '\n' || c == '\r' || c == CtrlZ) {
            ++i;
            bool afterCR = FAfterCR;
            FAfterCR = false;
            if (c == CtrlZ) {
                // The text in front of the Ctrl-Z still makes a line of its own.
                EndLine();
                FEnded = true;
                return false;
            }
            if (c == '\n' && afterCR)
                continue; // the LF of a CR LF whose CR already ended the line
            EndLine();
            FAfterCR = c == '\r';
            continue;
        }
        FAfterCR = false;
        std::size_t end = i;
        while (end < size && data[end] != '\n' && data[end] != '\r' && data[end] != CtrlZ)
            ++end;
        // Append cuts at 255 characters, which drops the rest of a longer line.
        if (FLine.Length() < BoundedString::MaxLength)
            FLine.Append(std::string_view(data + i, end - i));
        i = end;
    }
    return true;
}

void TLanguageLineReader::Finish()
{
    if (!FEnded) {
        EndLine();
        FEnded = true;
    }
}

void TLanguageLineReader::EndLine()
{
    if (FLine.Empty())
        return;
    std::int32_t pos = 1;
    BoundedString key;
    GetNextQuotedValue(FLine, pos, key, '"');
    if (!key.Empty() && key.Front() != '#') {
        BoundedString value;
        GetNextQuotedValue(FLine, pos, value, '"');
        FOnLine(UpperCase(key), value);
    }
    FLine.Clear();
}

// ---------------------------------------------------------------------------------
// The key table
//
// A sorted list that takes one insertion per line costs O(n^2) moves. The bisection's
// answer on a sorted table depends only on how many entries have a smaller key, how
// many have the same key, and the table's size; Finish uses that to work out where
// each line lands within its run of equal keys without building the list step by
// step, and then indexes the finished table once. A lookup finds the key's run through
// a hash index and asks the same three numbers where the bisection stops.

namespace {

// Every line is kept in the storage as read: a run header (start and count of the
// key's run, 4 bytes each, filled in for the first line of each run only), the key's
// length (1 byte) and the key, then the entry's record: the Used mark (1 byte), the
// value's length (1 byte) and the value.
constexpr std::size_t RunHeaderSize = 9;
constexpr std::size_t LineOverhead = RunHeaderSize + 2;
// Offsets into the storage are 32-bit; a file too large for that keeps the lines that
// fit, as a read that fails part-way does.
constexpr std::size_t MaxTextSize = 0xFFFFFFF0u;

std::uint32_t ReadU32(const char* at) noexcept
{
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void WriteU32(char* at, std::uint32_t value) noexcept
{
    std::memcpy(at, &value, sizeof value);
}

// Eight bytes of a key from Depth on, big-endian and padded with zeros, so that unequal
// chunks order two keys as their bytes do.
std::uint64_t KeyChunk(std::string_view key, std::size_t depth) noexcept
{
    std::uint64_t chunk = 0;
    for (std::size_t i = depth; i < depth + 8; ++i)
        chunk = (chunk << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return chunk;
}

} // namespace

// Eleven bytes of the key from the depth being sorted on, and how many of its bytes are
// left from there (12 standing for more than eleven): the first eight in High, the
// other three above the count in Low. Sixteen bytes in all, as the sort array is the
// largest thing the table builds.
struct TLanguageKeyTable::TSortEntry {
    std::uint64_t High;
    std::uint32_t Low;
    std::uint32_t Line;
};

namespace {

constexpr std::size_t SortStep = 11;

std::uint32_t RestOf(std::uint32_t low) noexcept
{
    return low & 0xFF;
}

} // namespace

std::int64_t TLanguageKeyTable::BisectPosition(std::int64_t smaller, std::int64_t equal, std::int64_t size, bool& hit)
{
    std::int64_t low = 0;
    std::int64_t high = size - 1;
    std::int64_t middle = 0;
    int comparison = -1;
    while (comparison != 0 && low <= high) {
        middle = (low + high) / 2;
        if (middle < smaller) {
            comparison = 1;
            low = middle + 1;
        } else if (middle >= smaller + equal) {
            comparison = -1;
            high = middle - 1;
        } else {
            comparison = 0;
        }
    }
    if (low == middle + 1)
        ++middle;
    hit = comparison == 0;
    return middle;
}

void TLanguageKeyTable::Add(const BoundedString& key, const BoundedString& value)
{
    assert(!FFinished);
    std::size_t size = LineOverhead + key.Length() + value.Length();
    if (FFinished || FLines.size() >= MaxEntries || FText.size() + size > MaxTextSize)
        return;
    char line[LineOverhead + 2 * BoundedString::MaxLength];
    std::memset(line, 0, RunHeaderSize);
    line[RunHeaderSize - 1] = static_cast<char>(key.Length());
    std::memcpy(line + RunHeaderSize, key.Data(), key.Length());
    char* record = line + RunHeaderSize + key.Length();
    record[0] = 0;
    record[1] = static_cast<char>(value.Length());
    std::memcpy(record + 2, value.Data(), value.Length());
    FLines.push_back(static_cast<std::uint32_t>(FText.size()));
    FText.append(line, size);
}

void TLanguageKeyTable::Reserve(std::uint64_t fileSize)
{
    // A line costs about a quarter more here than in the file. The hint is bounded, so
    // that a file that only claims to be huge cannot make us take that memory up front.
    constexpr std::uint64_t MaxHint = 256u << 20;
    std::uint64_t hint = std::min(MaxHint, fileSize + fileSize / 4);
    FText.reserve(static_cast<std::size_t>(hint));
    // Lines are rarely shorter than this; room that is never used costs nothing.
    FLines.reserve(static_cast<std::size_t>(hint / 24));
}

TLanguageKeyTable::TRun TLanguageKeyTable::RunAt(std::uint32_t offset) const noexcept
{
    const char* at = FText.data() + offset;
    return { ReadU32(at), ReadU32(at + 4),
        std::string_view(at + RunHeaderSize, static_cast<unsigned char>(at[RunHeaderSize - 1])) };
}

std::uint32_t TLanguageKeyTable::RecordOf(std::uint32_t offset) const noexcept
{
    return offset + static_cast<std::uint32_t>(RunHeaderSize) + static_cast<unsigned char>(FText[offset + RunHeaderSize - 1]);
}

// The lines are visited in key order, which is far from file order: fetch the text of
// a line a few steps before it is needed.
void TLanguageKeyTable::PrefetchAhead(const std::vector<TSortEntry>& order, std::size_t i, std::size_t end) const noexcept
{
    if (i + 64 < end)
        __builtin_prefetch(&FLines[order[i + 64].Line]);
    if (i + 32 < end)
        __builtin_prefetch(FText.data() + FLines[order[i + 32].Line]);
}

// Orders the lines by key, equal keys in file order, and marks where each run of equal
// keys starts. The sort goes eleven key bytes at a time, held in the sort entries
// themselves, and only ranges still equal so far look at their next eleven bytes: the
// keys of a language file share long prefixes, and comparing them whole would touch
// their text at every step.
void TLanguageKeyTable::SortLines(std::vector<TSortEntry>& order, std::vector<std::uint8_t>& startsRun) const
{
    auto load = [&](std::size_t begin, std::size_t end, std::size_t depth) {
        for (std::size_t i = begin; i < end; ++i) {
            PrefetchAhead(order, i, end);
            std::string_view key = RunAt(FLines[order[i].Line]).Key;
            order[i].High = KeyChunk(key, depth);
            std::size_t rest = std::min<std::size_t>(key.size() - std::min(key.size(), depth), SortStep + 1);
            order[i].Low = static_cast<std::uint32_t>((KeyChunk(key, depth + 8) >> 40) << 8 | rest);
        }
    };
    auto less = [](const TSortEntry& a, const TSortEntry& b) {
        if (a.High != b.High)
            return a.High < b.High;
        if (a.Low != b.Low)
            return a.Low < b.Low;
        return a.Line < b.Line;
    };
    struct TRange {
        std::size_t Begin, End, Depth;
    };
    std::vector<TRange> pending { { 0, order.size(), 0 } };
    load(0, order.size(), 0);
    while (!pending.empty()) {
        TRange range = pending.back();
        pending.pop_back();
        std::sort(order.begin() + static_cast<std::ptrdiff_t>(range.Begin),
            order.begin() + static_cast<std::ptrdiff_t>(range.End), less);
        for (std::size_t i = range.Begin; i < range.End;) {
            std::size_t j = i + 1;
            while (j < range.End && order[j].High == order[i].High && order[j].Low == order[i].Low)
                ++j;
            // Keys that end within these eleven bytes are equal here; a single key is a
            // run of its own; longer equal stretches go on to their next eleven bytes.
            if (RestOf(order[i].Low) <= SortStep || j - i == 1) {
                startsRun[i] = 1;
            } else {
                load(i, j, range.Depth + SortStep);
                pending.push_back({ i, j, range.Depth + SortStep });
            }
            i = j;
        }
    }
}

void TLanguageKeyTable::Finish()
{
    if (FFinished)
        return;
    FFinished = true;
    const std::size_t lineCount = FLines.size();

    std::vector<TSortEntry> order(lineCount);
    for (std::size_t i = 0; i < lineCount; ++i)
        order[i].Line = static_cast<std::uint32_t>(i);
    std::vector<std::uint8_t> startsRun(lineCount, 0);
    SortLines(order, startsRun);

    // Number the runs in key order. Each line's slot holds its run until the replay
    // below, and its rank within the run after it.
    std::vector<std::uint32_t> lineSlot(lineCount);
    std::vector<std::uint32_t> runCount;
    runCount.reserve(lineCount);
    for (std::size_t i = 0; i < lineCount; ++i) {
        if (startsRun[i])
            runCount.push_back(0);
        lineSlot[order[i].Line] = static_cast<std::uint32_t>(runCount.size() - 1);
    }
    std::vector<std::uint8_t>().swap(startsRun);
    const std::size_t runs = runCount.size();

    // Replay the insertions in file order with counts only: for each line, the place in
    // its run where the bisection over the table of that moment would put it.
    if (runs < lineCount) {
        TCountTree smallerKeys(runs);
        for (std::size_t i = 0; i < lineCount; ++i) {
            std::uint32_t run = lineSlot[i];
            std::uint32_t rank = 0;
            if (runCount[run] > 0) {
                bool hit = false;
                std::int64_t smaller = smallerKeys.SumBefore(run);
                std::int64_t at = BisectPosition(smaller, runCount[run], static_cast<std::int64_t>(i), hit);
                assert(hit && at >= smaller && at < smaller + runCount[run]);
                rank = static_cast<std::uint32_t>(at - smaller);
            }
            lineSlot[i] = rank;
            ++runCount[run];
            smallerKeys.Add(run, 1);
        }
    } else {
        std::fill(runCount.begin(), runCount.end(), 1u);
    }

    // Index the runs in key order; the first line of each run carries the run's header.
    // Within a run, the last line inserted keeps the place it was given, and every
    // earlier one takes the free place of its rank among those that the later ones left.
    FItems.resize(lineCount);
    TCountTree freePlaces;
    std::uint32_t start = 0;
    for (std::size_t run = 0, first = 0; run < runs; ++run) {
        std::uint32_t count = runCount[run];
        PrefetchAhead(order, first, lineCount);
        std::uint32_t head = FLines[order[first].Line];
        WriteU32(FText.data() + head, start);
        WriteU32(FText.data() + head + 4, count);
        if (count == 1) {
            FItems[start] = { RecordOf(head), head };
        } else {
            freePlaces.FillOnes(count);
            for (std::size_t j = count; j-- > 0;) {
                std::uint32_t line = order[first + j].Line;
                std::size_t place = freePlaces.FindRank(lineSlot[line]);
                freePlaces.Add(place, -1);
                FItems[start + place] = { RecordOf(FLines[line]), head };
            }
        }
        start += count;
        first += count;
    }

    std::vector<std::uint32_t>().swap(FLines);
    std::vector<TSortEntry>().swap(order);
    BuildHashIndex(runs);
}

// The low half of the hash spread over the slots; the high half is the tag kept in the slot.
std::size_t TLanguageKeyTable::HomeSlot(std::uint64_t hash) const noexcept
{
    return static_cast<std::size_t>(((hash & 0xFFFFFFFFull) * FHashSlots.size()) >> 32);
}

std::size_t TLanguageKeyTable::NextSlot(std::size_t slot) const noexcept
{
    return slot + 1 == FHashSlots.size() ? 0 : slot + 1;
}

void TLanguageKeyTable::BuildHashIndex(std::size_t runs)
{
    // Two slots in three are used at most; the table is not rounded up to a power of
    // two, since fresh memory is the dearest part of building it.
    FHashSlots.assign(runs + runs / 2 + 16, 0);
    // The entries of a run share its offset, so the runs are found by walking the
    // entries. Keys and slots are spread over memory: they are taken a batch at a time,
    // each batch fetched before it is used.
    constexpr std::size_t Batch = 16;
    std::uint32_t heads[Batch];
    std::uint64_t hashes[Batch];
    std::size_t index = 0;
    while (index < FItems.size()) {
        std::size_t taken = 0;
        for (; index < FItems.size() && taken < Batch; ++index) {
            if (index == 0 || FItems[index].Group != FItems[index - 1].Group) {
                heads[taken++] = FItems[index].Group;
                __builtin_prefetch(FText.data() + FItems[index].Group);
            }
        }
        for (std::size_t k = 0; k < taken; ++k) {
            hashes[k] = KeyHash(RunAt(heads[k]).Key);
            __builtin_prefetch(&FHashSlots[HomeSlot(hashes[k])]);
        }
        for (std::size_t k = 0; k < taken; ++k) {
            std::size_t slot = HomeSlot(hashes[k]);
            while (FHashSlots[slot] != 0)
                slot = NextSlot(slot);
            FHashSlots[slot] = (hashes[k] & 0xFFFFFFFF00000000ull) | (static_cast<std::uint64_t>(heads[k]) + 1);
        }
    }
}

std::int64_t TLanguageKeyTable::FindRun(std::string_view key, TRun& run) const noexcept
{
    if (FHashSlots.empty())
        return -1;
    std::uint64_t hash = KeyHash(key);
    for (std::size_t slot = HomeSlot(hash); FHashSlots[slot] != 0; slot = NextSlot(slot)) {
        std::uint64_t entry = FHashSlots[slot];
        if ((entry ^ hash) & 0xFFFFFFFF00000000ull)
            continue;
        auto offset = static_cast<std::uint32_t>((entry & 0xFFFFFFFFull) - 1);
        run = RunAt(offset);
        if (run.Key == key)
            return offset;
    }
    return -1;
}

bool TLanguageKeyTable::Find(const BoundedString& key, int& index) const
{
    assert(FFinished);
    index = -1;
    TRun run;
    if (FindRun(key.View(), run) < 0)
        return false;
    bool hit = false;
    index = static_cast<int>(BisectPosition(run.Start, run.Count, Count(), hit));
    assert(hit);
    return true;
}

bool TLanguageKeyTable::Take(std::string_view key, BoundedString& dest)
{
    assert(FFinished);
    TRun run;
    std::int64_t offset = FindRun(key, run);
    if (offset < 0)
        return false;
    // A run of one is a single line, whose record follows its key: that saves a visit
    // to the entry list for most lookups.
    std::uint32_t record;
    if (run.Count == 1) {
        record = RecordOf(static_cast<std::uint32_t>(offset));
    } else {
        bool hit = false;
        std::int64_t at = BisectPosition(run.Start, run.Count, Count(), hit);
        record = FItems[static_cast<std::size_t>(at)].Record;
    }
    FText[record] = 1;
    dest = BoundedString(std::string_view(FText.data() + record + 2, static_cast<unsigned char>(FText[record + 1])));
    return true;
}

BoundedString TLanguageKeyTable::Key(int index) const
{
    assert(index >= 0 && index < Count());
    return BoundedString(RunAt(FItems[static_cast<std::size_t>(index)].Group).Key);
}

BoundedString TLanguageKeyTable::Value(int index) const
{
    assert(index >= 0 && index < Count());
    std::size_t record = FItems[static_cast<std::size_t>(index)].Record;
    return BoundedString(std::string_view(FText.data() + record + 2, static_cast<unsigned char>(FText[record + 1])));
}

bool TLanguageKeyTable::Used(int index) const
{
    assert(index >= 0 && index < Count());
    return FText[FItems[static_cast<std::size_t>(index)].Record] != 0;
}

void TLanguageKeyTable::SetUsed(int index)
{
    assert(index >= 0 && index < Count());
    FText[FItems[static_cast<std::size_t>(index)].Record] = 1;
}

// ---------------------------------------------------------------------------------
// The language file

TLanguageFile::TLanguageFile(const BoundedString& path)
    : FFileName(path)
{
    ReadFile();
    FItems.Finish();
}

TLanguageFile::~TLanguageFile() = default;

void TLanguageFile::ReadFile()
{
    // A directory counts as existing here; it simply fails to open.
    if (!FileExists(FFileName))
        return;
    TReadOnlyFile file;
    if (!file.Open(FFileName))
        return;
    // The size only sizes the storage; the file is read to its end whatever it says.
    TSearchRec found;
    if (FindFirst(FFileName, faAnyFile, found) == 0)
        FItems.Reserve(static_cast<std::uint64_t>(std::max<std::int64_t>(found.Size, 0)));
    FindClose(found);
    TLanguageLineReader reader(
        [this](const BoundedString& key, const BoundedString& value) { FItems.Add(key, value); });
    std::vector<char> buffer(ReadChunkSize);
    // A read that fails part-way answers 0, which keeps the lines read so far.
    for (;;) {
        std::size_t got = file.Read(buffer.data(), buffer.size());
        if (got == 0 || !reader.Feed(buffer.data(), std::min(got, buffer.size())))
            break;
    }
    reader.Finish();
    file.Close();
}

BoundedString TLanguageFile::GetString(const BoundedString& name, const BoundedString& defaultValue)
{
    // Prefix + Name, cut at 255 characters, then a to z upper-cased; built in one
    // buffer, since every text of every window comes through here.
    char key[BoundedString::MaxLength];
    std::size_t length = Prefix.Length();
    std::memcpy(key, Prefix.Data(), length);
    std::size_t more = std::min(name.Length(), BoundedString::MaxLength - length);
    std::memcpy(key + length, name.Data(), more);
    length += more;
    for (std::size_t i = 0; i < length; ++i)
        if (key[i] >= 'a' && key[i] <= 'z')
            key[i] = static_cast<char>(key[i] - 'a' + 'A');
    BoundedString result;
    if (!FItems.Take(std::string_view(key, length), result))
        return defaultValue;
    return result;
}

void TLanguageFile::LoadString(bool apply, BoundedString& dest, const BoundedString& name,
    const BoundedString& defaultValue)
{
    // The lookup comes first and always happens, so a hit is marked even without Apply.
    BoundedString text = GetString(name, defaultValue);
    if (apply)
        dest = text;
}

void TLanguageFile::GetItemValue(int index, BoundedString& dest)
{
    dest = FItems.Value(index);
    FItems.SetUsed(index);
}

void LoadString(TLanguageFile* language, bool apply, BoundedString& dest, const BoundedString& name,
    const BoundedString& defaultValue)
{
    if (language) {
        language->LoadString(apply, dest, name, defaultValue);
        return;
    }
    if (apply)
        dest = defaultValue;
}

// ---------------------------------------------------------------------------------
// The current language and the callbacks

namespace {

TLanguageFile* FCurrentLanguageFile = nullptr;
TList* FLanguageCallbacks = nullptr;
TExitProcedure FSavedExitProcedure = nullptr;
std::uint64_t FApplyPasses = 0;

void CallLanguageCallback(const TLanguageCallback& callback, TLanguageFile* language)
{
    if (callback.FCALLBACKMETHOD)
        callback.FCALLBACKMETHOD(language, true);
    if (callback.FCALLBACKPROC)
        callback.FCALLBACKPROC(language, true);
}

void RVKLanguageUnitExitProcedure()
{
    ExitProcedureChain = FSavedExitProcedure;
    DestroyListAndObjects(FLanguageCallbacks);
    // Nothing can be called with a language any more, so the unit lets go of the last one.
    delete FCurrentLanguageFile;
    FCurrentLanguageFile = nullptr;
}

} // namespace

TLanguageCallback* TLanguageCallback::CREATEMETHOD(TLanguageEvent method)
{
    auto* callback = new TLanguageCallback;
    callback->FCALLBACKMETHOD = std::move(method);
    callback->FCALLBACKPROC = nullptr;
    return callback;
}

TLanguageCallback* TLanguageCallback::CREATEPROC(TLanguageProc proc)
{
    auto* callback = new TLanguageCallback;
    callback->FCALLBACKMETHOD = nullptr;
    callback->FCALLBACKPROC = proc;
    return callback;
}

TLanguageFile* CurrentLanguageFile() noexcept
{
    return FCurrentLanguageFile;
}

const TList* LanguageCallbacks() noexcept
{
    return FLanguageCallbacks;
}

void AddLanguageCallback(TLanguageCallback* callback)
{
    if (!FLanguageCallbacks)
        FLanguageCallbacks = new TList;
    try {
        FLanguageCallbacks->Add(callback);
    } catch (...) {
        // The list owns what it holds; what it could not take is not leaked either.
        delete callback;
        throw;
    }
}

namespace {

void RegisterLanguageCallback(std::unique_ptr<TLanguageCallback> callback)
{
    // The list takes the callback over even when it cannot hold it: it then destroys
    // the callback itself.
    TLanguageCallback& registered = *callback.release();
    AddLanguageCallback(&registered);
    if (FCurrentLanguageFile)
        CallLanguageCallback(registered, FCurrentLanguageFile);
}

} // namespace

void RegisterLanguageMethod(TLanguageEvent method)
{
    RegisterLanguageCallback(std::unique_ptr<TLanguageCallback>(TLanguageCallback::CREATEMETHOD(std::move(method))));
}

void RegisterLanguageProc(TLanguageProc proc)
{
    RegisterLanguageCallback(std::unique_ptr<TLanguageCallback>(TLanguageCallback::CREATEPROC(proc)));
}

void ApplyLanguageFile(TLanguageFile* language)
{
    // Handing in the current file again must not destroy the file that is then used.
    assert(language != FCurrentLanguageFile || !language);
    if (FCurrentLanguageFile != language)
        delete FCurrentLanguageFile;
    FCurrentLanguageFile = language;
    std::uint64_t pass = ++FApplyPasses;
    // Callbacks registered during the pass are called by their registration, not here.
    int count = FLanguageCallbacks ? FLanguageCallbacks->Count() : 0;
    for (int i = 0; i < count; ++i) {
        CallLanguageCallback(*static_cast<TLanguageCallback*>(FLanguageCallbacks->Items(i)), language);
        // A callback that made another file current has destroyed this one; the newer
        // file's own pass has reached every callback already. A pass number is used,
        // since the newer file may well live at the old one's address.
        if (FApplyPasses != pass)
            return;
    }
}

// ---------------------------------------------------------------------------------
// Choosing a language

namespace {

// The empty text for a variable that is not set.
BoundedString EnvironmentValue(const char* name)
{
    const char* value = nullptr;
    return DosScanEnv(name, &value) == NO_ERROR ? BoundedString(value) : BoundedString();
}

} // namespace

void LoadLanguageFile(const BoundedString& fileName)
{
    TLanguageFile* language = nullptr;
    try {
        language = new TLanguageFile(fileName);
    } catch (...) {
        // Running out of memory while reading keeps the language that is current.
        return;
    }
    ApplyLanguageFile(language);
}

bool LoadLanguage(const BoundedString& base, const BoundedString& code)
{
    BoundedString name = base + "_" + code + ".lng";

    BoundedString osDir = EnvironmentValue("OSDIR");
    if (!osDir.Empty()) {
        BoundedString candidate = AddTrailingBackslash(osDir) + "lang\\" + name;
        if (FileExists(candidate)) {
            LoadLanguageFile(candidate);
            return true;
        }
    }

    BoundedString found;
    if (SearchEnvironmentPath("ULSPATH", name, found)) {
        LoadLanguageFile(found);
        return true;
    }

    BoundedString candidate = GetApplicationDir() + name;
    if (FileExists(candidate)) {
        LoadLanguageFile(candidate);
        return true;
    }
    return false;
}

void LoadDefaultLanguage(const BoundedString& base)
{
    BoundedString lang = EnvironmentValue("LANG");
    if (lang.Empty())
        lang = "EN_US";
    BoundedString major = ExtractNextValueNoQuotes(lang, "_");
    BoundedString minor = ExtractNextValueNoQuotes(lang, "_");
    if (!minor.Empty() && LoadLanguage(base, major + "_" + minor))
        return;
    if (LoadLanguage(base, major))
        return;
    LoadLanguageFile(BoundedString());
}

void RVKLanguageUnitInitialization()
{
    FSavedExitProcedure = ExitProcedureChain;
    ExitProcedureChain = &RVKLanguageUnitExitProcedure;
    FLanguageCallbacks = nullptr;
    FCurrentLanguageFile = nullptr;
}
