/*
 * Checks the language unit from the outside: how a .lng file is read into a table of upper-cased
 * keys and values, which entry a lookup meets among duplicates, how lookups put Prefix in front
 * and mark entries used, and what bad input gives. It also checks how the current language file
 * and its registered callbacks are swapped and notified, and how a file is chosen from LANG over
 * four search places. The global allocation operators are replaced so that one request of a chosen
 * size can be made to fail. Tests share the global Calls log, and the callback and search fixtures
 * start the unit with RVKLanguageUnitInitialization and end it through RunExitProcedures.
 */
#include "language/RVKLanguageUnit.h"

#include "platform/core/ExitChain.h"
#include "support/ProfileAndListUnit.h"

#include "ChildProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Allocation in this test program goes through malloc, so that one allocation of a
// chosen size can be made to fail.
namespace {
// Zero means no failure is set up. Otherwise the next request of exactly this many bytes throws,
// and only that one request.
std::size_t FailingAllocationSize = 0;
// Set when the prepared failure fires, so a test can check that a request of that size really
// happened.
bool FailedAnAllocation = false;

// A request for zero bytes is served with one byte, so malloc never returns null for it, which
// would read as running out of memory.
void* Allocate(std::size_t size)
{
    // Resets the size before throwing, so later requests of the same size, during unwinding or
    // afterwards, succeed.
    if (size != 0 && size == FailingAllocationSize) {
        FailingAllocationSize = 0;
        FailedAnAllocation = true;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// The nothrow forms must not throw, so any failure, including the prepared one, becomes a null
// result.
void* AllocateOrNull(std::size_t size) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
} // namespace

// All memory comes from malloc, so every delete form below, sized and nothrow included, releases
// it with free.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// A default no file entry holds, so a miss can be told apart from a hit with an empty value.
const BoundedString Missing("<missing>");

// Tests inspect Items right after this returns, so they rely on the file being read when the
// object is constructed.
std::unique_ptr<TLanguageFile> LoadText(const TempDir& dir, const std::string& contents)
{
    fs::path path = dir.Write("test.lng", contents);
    return std::make_unique<TLanguageFile>(BoundedString(path.string()));
}

// ---------------------------------------------------------------------------------
// The file format

struct FormatCase {
    const char* What;
    std::string Contents;
    // Number of table entries expected. Comment and blank lines add none; duplicates add one each.
    int Count;
    // Names looked up with an empty Prefix, and the text expected (nullopt: the default).
    std::vector<std::pair<std::string, std::optional<std::string>>> Lookups;
};

std::ostream& operator<<(std::ostream& out, const FormatCase& c) { return out << c.What; }

// After "K " or "A " only 253 of these fit in a line's 255 counted characters: 255 minus the key
// and its blank.
const std::string Long300(300, 'v');

// Cases that would hide a byte in a plain literal are built with an explicit length, as the NUL
// case with its length of 10. Lookups of "\xC4X" check that upper-casing leaves bytes above z
// alone. In the Ctrl-Z cut-off case, the Ctrl-Z stands at byte 302, past the 255 counted
// characters, yet it still ends the file, so B is never read.
const FormatCase FormatCases[] = {
    { "empty file", "", 0, { { "A", std::nullopt } } },
    { "comments and blank lines only", "# a comment\r\n\r\n   \r\n#KEY value\r\n", 0, { { "#KEY", std::nullopt } } },
    { "CR LF, lone LF and lone CR all end lines", "A 1\r\nB 2\nC 3\rD 4", 4,
        { { "A", "1" }, { "B", "2" }, { "C", "3" }, { "D", "4" } } },
    { "CR CR LF is an empty line between two", "A 1\r\r\nB 2", 2, { { "A", "1" }, { "B", "2" } } },
    { "LF CR is two line ends", "A 1\n\rB 2\n", 2, { { "A", "1" }, { "B", "2" } } },
    { "a key alone makes an empty value", "Alone\r\n", 1, { { "ALONE", "" } } },
    { "TAB is no separator", "K\tV\r\n", 1, { { "K\tV", "" }, { "K", std::nullopt } } },
    { "doubled quotes in a quoted value", "K \"say \"\"hi\"\" now\"\r\n", 1, { { "K", "say \"hi\" now" } } },
    { "unterminated quote runs to the line end, blanks kept", "K \"abc  \r\nL 1", 2,
        { { "K", "abc  " }, { "L", "1" } } },
    { "a quote inside a plain value is kept", "K ab\"cd\r\n", 1, { { "K", "ab\"cd" } } },
    { "text after the value is ignored", "K value and more\r\n", 1, { { "K", "value" } } },
    { "blanks around the tokens are skipped", "   K    v   \r\n", 1, { { "K", "v" } } },
    { "quoted key with blanks and periods", "\"Main Form.Caption\" \"A title\"\r\n", 1,
        { { "MAIN FORM.CAPTION", "A title" } } },
    { "a quoted key ends at its quote", "\"K\"V\r\n", 1, { { "K", "V" } } },
    { "quoted comment key is skipped", "\"#K\" v\r\n", 0, { { "#K", std::nullopt } } },
    { "empty quoted key is skipped", "\"\" v\r\n", 0, { { "", std::nullopt } } },
    { "keys are upper-cased a to z only", "mixed.Case v\r\n\xE4x w\r\n", 2,
        { { "MIXED.CASE", "v" }, { "\xE4X", "w" }, { "\xC4X", std::nullopt } } },
    { "Ctrl-Z ends the file, the text in front still counts", "A 1\nB 2\x1A\nC 3\nD 4", 2,
        { { "A", "1" }, { "B", "2" }, { "C", std::nullopt } } },
    { "Ctrl-Z right after a CR", "A 1\r\x1A\nB 2", 1, { { "A", "1" }, { "B", std::nullopt } } },
    { "Ctrl-Z inside the cut-off part of a long line", "A " + Long300 + "\x1A\nB 2", 1,
        { { "A", std::string(253, 'v') }, { "B", std::nullopt } } },
    { "only the first 255 characters of a line count", "K " + Long300 + " tail\r\nNEXT 1", 2,
        { { "K", std::string(253, 'v') }, { "NEXT", "1" } } },
    { "a NUL is an ordinary character", std::string("K a\0b\r\nL 2", 10), 2,
        { { "K", std::string("a\0b", 3) }, { "L", "2" } } },
    { "invalid UTF-8 is stored as read", "K \xFF\xC3(\r\n", 1, { { "K", "\xFF\xC3(" } } },
    { "no line end at all", "LAST word", 1, { { "LAST", "word" } } },
};

// Each case gets its own temporary directory for its test.lng.
class LanguageFileFormat : public ::testing::TestWithParam<FormatCase> {
protected:
    TempDir FDir;
};

// Prefix is left empty, so each name in Lookups is the whole key; nullopt cases must come back as
// Missing.
TEST_P(LanguageFileFormat, ReadsLinesAsTheFormatSays)
{
    const FormatCase& c = GetParam();
    auto file = LoadText(FDir, c.Contents);
    EXPECT_EQ(file->Items().Count(), c.Count);
    for (const auto& [name, expected] : c.Lookups) {
        BoundedString got = file->GetString(BoundedString(name), Missing);
        if (expected)
            EXPECT_EQ(got.Str(), *expected) << "key " << name;
        else
            EXPECT_EQ(got, Missing) << "key " << name;
    }
}

// Each instance is named after its case's What, so a failing case shows by name.
INSTANTIATE_TEST_SUITE_P(Cases, LanguageFileFormat, ::testing::ValuesIn(FormatCases),
    [](const auto& info) { return TestNameOf(info.param.What); });

// The line reader must not care where the bytes are cut into pieces.
TEST(LanguageLineReader, GivesTheSameLinesWhereverTheInputIsSplit)
{
    // The text covers doubled quotes, a lone CR, an empty CR CR line and an LF CR LF run, a key
    // with no value, a 300-character line and a Ctrl-Z. That gives six lines: A, B, C, D, the long
    // one and E; the text after the Ctrl-Z is never read.
    const std::string text = "A 1\r\nB \"2 \"\"x\"\"\"\r\rC 3\n\r\nD\r\n" + Long300 + "\r\nE 5\x1A F 6";
    // The second piece is fed only when Feed on the first piece answers true; Finish always
    // follows.
    auto readAll = [](const std::string& s, std::size_t cut) {
        std::vector<std::string> lines;
        TLanguageLineReader reader([&](const BoundedString& k, const BoundedString& v) {
            lines.push_back(k.Str() + "=" + v.Str());
        });
        if (reader.Feed(s.data(), cut))
            reader.Feed(s.data() + cut, s.size() - cut);
        reader.Finish();
        return lines;
    };
    std::vector<std::string> whole = readAll(text, text.size());
    ASSERT_EQ(whole.size(), 6u);
    EXPECT_EQ(whole[1], "B=2 \"x\"");
    EXPECT_EQ(whole[5], "E=5");
    // Cuts run from 0, an empty first piece, to the full size, an empty second piece, so every
    // split is tried, inside the CR LF pairs and the quoted value as well.
    for (std::size_t cut = 0; cut <= text.size(); ++cut)
        EXPECT_EQ(readAll(text, cut), whole) << "cut at " << cut;
}

// ---------------------------------------------------------------------------------
// Duplicate keys and the bisection

struct DuplicateCase {
    const char* What;
    std::string Contents;
    const char* Expected;
};

std::ostream& operator<<(std::ostream& out, const DuplicateCase& c) { return out << c.What; }

// The expected value follows the insertion and search modelled in LanguageTableModelTest.cpp. With
// three A lines, each new A meets an equal key at its first probe, index 0, and goes in front,
// giving A3 A2 A1; the lookup's first probe is (0+2)/2 = 1, which is A 2. With A 1, B x, A 2 the
// table becomes A2 A1 B, and the probe at 1 meets A 1.
const DuplicateCase DuplicateCases[] = {
    { "A 1, A 2 yields 2", "A 1\nA 2\n", "2" },
    { "A 1, A 2, A 3 yields 2", "A 1\nA 2\nA 3\n", "2" },
    { "A 1, B x, A 2 yields 1", "A 1\nB x\nA 2\n", "1" },
    { "keys equal after upper-casing are duplicates", "a 1\nA 2\n", "2" },
    { "a run behind other keys", "0 z\n1 z\nA 1\nA 2\nA 3\nA 4\nB q\n", "3" },
};

class LanguageFileDuplicates : public ::testing::TestWithParam<DuplicateCase> {
protected:
    TempDir FDir;
};

TEST_P(LanguageFileDuplicates, LookupFindsTheEntryTheBisectionMeets)
{
    // Looks up A with an empty Prefix; which duplicate answers depends on where the bisection
    // first meets an equal key.
    auto file = LoadText(FDir, GetParam().Contents);
    EXPECT_EQ(file->GetString("A", Missing), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageFileDuplicates, ::testing::ValuesIn(DuplicateCases),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST(LanguageFileTable, StaysSortedWithEveryLineKept)
{
    TempDir dir;
    // The comment line gives no entry; b and B, and a and A, become equal keys that are both kept.
    auto file = LoadText(dir, "b 1\nA 2\n# c\nB 3\nab 4\na 5\n");
    const TLanguageKeyTable& items = file->Items();
    ASSERT_EQ(items.Count(), 5);
    std::vector<std::string> keys;
    for (int i = 0; i < items.Count(); ++i)
        keys.push_back(items.Key(i).Str());
    EXPECT_EQ(keys, (std::vector<std::string> { "A", "A", "AB", "B", "B" }));
    // FileName answers the path exactly as given to the constructor.
    EXPECT_EQ(file->FileName().Str(), (dir.Path() / "test.lng").string());
}

// ---------------------------------------------------------------------------------
// Lookups

class LanguageFileLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Covers a quoted value, a key with no value (a hit with empty text) and a plain value,
        // under keys of mixed case.
        FFile = LoadText(FDir, "MessageForm.OKButtonCaption \"~Okay\"\nMAINFORM.EMPTY\nplain text\n");
    }
    // Used answers a bool, which adds as 0 or 1.
    int UsedCount() const
    {
        int used = 0;
        for (int i = 0; i < FFile->Items().Count(); ++i)
            used += FFile->Items().Used(i);
        return used;
    }
    TempDir FDir;
    std::unique_ptr<TLanguageFile> FFile;
};

TEST_F(LanguageFileLookup, PrefixIsPutInFrontOfEveryName)
{
    EXPECT_TRUE(FFile->Prefix.Empty());
    // A lower-case prefix still finds MESSAGEFORM.OKBUTTONCAPTION, because the whole name, prefix
    // included, is compared case-blind.
    FFile->Prefix = "messageform.";
    EXPECT_EQ(FFile->GetString("okbuttoncaption", "~OK"), "~Okay");
    EXPECT_EQ(FFile->GetString("CancelButtonCaption", "~Cancel"), "~Cancel");
    FFile->Prefix = "";
    EXPECT_EQ(FFile->GetString("PLAIN", "d"), "text");
}

TEST_F(LanguageFileLookup, LoadStringAppliesOnlyWhenAsked)
{
    struct Row {
        const char* What;
        bool Apply;
        const char* Name;
        const char* Expected;
        int UsedAfter;
    };
    // UsedAfter shows that a hit marks its entry used even when nothing is applied, and that a
    // miss marks nothing.
    const Row rows[] = {
        { "hit applied", true, "OKButtonCaption", "~Okay", 1 },
        { "hit not applied still marks Used", false, "OKButtonCaption", "before", 1 },
        { "miss applied gives the default", true, "Nothing", "default", 0 },
        { "miss not applied", false, "Nothing", "before", 0 },
    };
    for (const Row& row : rows) {
        // Calls SetUp again, so each row starts from a freshly loaded file with nothing marked
        // used. The old file is released when FFile is replaced.
        SetUp();
        FFile->Prefix = "MessageForm.";
        BoundedString dest("before");
        FFile->LoadString(row.Apply, dest, row.Name, "default");
        EXPECT_EQ(dest, row.Expected) << row.What;
        EXPECT_EQ(UsedCount(), row.UsedAfter) << row.What;
    }
}

TEST_F(LanguageFileLookup, AnEmptyValueEmptiesTheDestination)
{
    FFile->Prefix = "MainForm.";
    BoundedString dest("before");
    // A hit with an empty value wins over the default.
    FFile->LoadString(true, dest, "Empty", "default");
    EXPECT_EQ(dest, "");
}

TEST_F(LanguageFileLookup, PlainLoadStringWithoutALanguage)
{
    BoundedString dest("before");
    // Without a language, apply false leaves the destination alone and apply true writes the
    // default.
    LoadString(nullptr, false, dest, "x", "default");
    EXPECT_EQ(dest, "before");
    LoadString(nullptr, true, dest, "x", "default");
    EXPECT_EQ(dest, "default");
    FFile->Prefix = "MessageForm.";
    // With a language, the free function answers as the member does, using that file's Prefix.
    LoadString(FFile.get(), true, dest, "OKButtonCaption", "default");
    EXPECT_EQ(dest, "~Okay");
}

TEST_F(LanguageFileLookup, GetItemValueMarksTheEntryUsed)
{
    int index = -1;
    ASSERT_TRUE(FFile->Items().Find("PLAIN", index));
    BoundedString dest;
    // Reads by index and marks that entry, with no name lookup.
    FFile->GetItemValue(index, dest);
    EXPECT_EQ(dest, "text");
    EXPECT_TRUE(FFile->Items().Used(index));
    EXPECT_EQ(UsedCount(), 1);
    EXPECT_FALSE(FFile->Items().Find("NOPE", index));
}

TEST(LanguageFileLookupLong, PrefixAndNameAreCutAt255)
{
    // Lookups cut Prefix plus name to 255 characters. Here 200 k's plus 55 give exactly the 255
    // K's of the key, so the extra text is dropped and the lookup hits. With 54 the name has only
    // 254 characters and misses.
    TempDir dir;
    // The key fills the line's 255 characters, so its value is cut off and empty: a hit
    // answers the empty text, a miss the default.
    std::string key(255, 'K');
    auto file = LoadText(dir, key + " cut off\n");
    file->Prefix = BoundedString(std::string(200, 'k'));
    EXPECT_EQ(file->GetString(BoundedString(std::string(55, 'k') + "and more"), "default"), "");
    EXPECT_EQ(file->GetString(BoundedString(std::string(54, 'k')), "default"), "default");
}

// ---------------------------------------------------------------------------------
// Bad input

TEST(LanguageFileBadInput, GivesAnEmptyOrPartialTableAndNoError)
{
    TempDir dir;
    // A directory named like a language file, to check that opening it yields no entries.
    fs::create_directory(dir.Path() / "folder.lng");
    struct Row {
        const char* What;
        std::string Path;
        int Count;
    };
    const Row rows[] = {
        { "empty path", "", 0 },
        { "missing file", (dir.Path() / "missing.lng").string(), 0 },
        { "directory", (dir.Path() / "folder.lng").string(), 0 },
    };
    for (const Row& row : rows) {
        // Construction must not throw for any of these paths, so each row builds its file
        // directly.
        TLanguageFile file { BoundedString(row.Path) };
        EXPECT_EQ(file.Items().Count(), row.Count) << row.What;
        EXPECT_EQ(file.GetString("A", "d"), "d") << row.What;
    }
}

// Root reads every file whatever its mode, so as root the file is read by a process
// that runs as the unprivileged user "nobody".
TEST(LanguageFileBadInput, UnreadableFileIsEmpty)
{
    TempDir dir;
    fs::path path = dir.Write("locked.lng", "A 1\n");
    fs::path readable = dir.Write("open.lng", "A 1\n");
    fs::permissions(path, fs::perms::none);
    // When this user cannot open the file, the check can run in this process. Otherwise the user
    // reads every file, and the check needs another user.
    if (!std::ifstream(path).is_open()) {
        TLanguageFile file { BoundedString(path.string()) };
        EXPECT_EQ(file.Items().Count(), 0);
        EXPECT_EQ(file.GetString("A", "d"), "d");
        return;
    }
    if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "this user reads every file, and setpriv is not installed to be another";
    // The other user must be able to enter the directory and read open.lng; the test reaches this
    // point only when the directory's owner can read the locked file.
    fs::permissions(dir.Path(), fs::perms(0755));
    fs::permissions(readable, fs::perms(0644));
    fs::path tool = dir.Path() / "language_tool";
    // The tool is copied into the directory, a place the other user can reach.
    fs::copy_file(HelperDir() / "language_tool", tool);
    auto asNobody = [&](const fs::path& file) {
        // Turns off leak reporting in the child, so that its output holds only the tool's answer.
        return RunChild(ShellCommand({ "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "env",
            "ASAN_OPTIONS=detect_leaks=0", tool.string(), file.string(), "A" }));
    };
    TChildResult open = asNobody(readable);
    // Checks that the other user can read a file it is allowed to read. Only then does the locked
    // file's result show the mode at work.
    ASSERT_EQ(open.Output, "1 1\n") << "the other user reads a file it may read";
    TChildResult locked = asNobody(path);
    // An unreadable file is no error: the tool exits with 0 and reports an empty table.
    EXPECT_EQ(locked.ExitCode, 0);
    EXPECT_EQ(locked.Output, "0 <none>\n");
}

TEST(LanguageFileBadInput, RandomBytesAndHugeLines)
{
    TempDir dir;
    std::mt19937 rng(4711);
    // Random bytes give random line ends, quotes, Ctrl-Z bytes and lines longer than 255
    // characters.
    std::string bytes(200000, '\0');
    for (char& b : bytes)
        b = static_cast<char>(rng());
    auto file = LoadText(dir, bytes);
    for (int i = 0; i < file->Items().Count(); ++i) {
        int index = -1;
        // Find may answer another entry among duplicates, so only the key it finds is compared,
        // not the index.
        ASSERT_TRUE(file->Items().Find(file->Items().Key(i), index));
        EXPECT_EQ(file->Items().Key(index), file->Items().Key(i));
    }
    auto oneLine = LoadText(dir, "K " + std::string(1 << 20, 'x'));
    // A megabyte line keeps only its first 255 characters: 255 minus "K " leaves 253 for the
    // value.
    EXPECT_EQ(oneLine->GetString("K", "d").Length(), 253u);
}

// ---------------------------------------------------------------------------------
// The current language and the callbacks

std::vector<std::string> Calls;

// Logs the file name, or nil for no file, and the apply flag, so tests can check the order and
// arguments of the calls.
void ProcOne(TLanguageFile* language, bool apply)
{
    Calls.push_back(std::string("one ") + (language ? language->FileName().Str() : "nil") + (apply ? " T" : " F"));
}

// Reads the file name without a null check, so it is only registered where a file is current.
void ProcTwo(TLanguageFile* language, bool)
{
    Calls.push_back("two " + language->FileName().Str());
}

// Logs before throwing, so a test can see that the pass reached it and then stopped.
void ProcThrows(TLanguageFile*, bool)
{
    Calls.push_back("throws");
    throw std::runtime_error("callback failed");
}

// A language file that says when it is destroyed.
class ProbeLanguageFile : public TLanguageFile {
public:
    // The name need not exist on disk; a missing file gives an empty table.
    explicit ProbeLanguageFile(const char* name) : TLanguageFile(BoundedString(name)) { }
    // Logs its destruction, so the order against the callbacks shows in Calls.
    ~ProbeLanguageFile() override { Calls.push_back("destroyed " + FileName().Str()); }
};

class LanguageCallbacksTest : public ::testing::Test {
protected:
    // Clears the shared log and starts the unit, so each test begins with no current file and no
    // callback list.
    void SetUp() override
    {
        Calls.clear();
        RVKLanguageUnitInitialization();
    }
    // Frees the current file and the callbacks, as LanguageUnitCleanUp checks, so no state passes
    // to the next test.
    void TearDown() override { RunExitProcedures(); }
};

TEST_F(LanguageCallbacksTest, NothingIsCalledBeforeALanguageIsCurrent)
{
    EXPECT_EQ(CurrentLanguageFile(), nullptr);
    EXPECT_EQ(LanguageCallbacks(), nullptr);
    RegisterLanguageProc(ProcOne);
    RegisterLanguageMethod([](TLanguageFile* language, bool) { Calls.push_back("method " + language->FileName().Str()); });
    RegisterLanguageProc(ProcTwo);
    EXPECT_TRUE(Calls.empty());
    ASSERT_NE(LanguageCallbacks(), nullptr);
    EXPECT_EQ(LanguageCallbacks()->Count(), 3);

    // The unit takes the new file and calls each callback in the order registered, with apply
    // true.
    ApplyLanguageFile(new TLanguageFile("first"));
    EXPECT_EQ(Calls, (std::vector<std::string> { "one first T", "method first", "two first" }));
    EXPECT_EQ(CurrentLanguageFile()->FileName(), "first");
}

TEST_F(LanguageCallbacksTest, RegisteringWhileCurrentCallsOnlyTheNewOneOnce)
{
    RegisterLanguageProc(ProcOne);
    ApplyLanguageFile(new TLanguageFile("first"));
    Calls.clear();
    // A file is already current, so registering calls the new callback alone, at once.
    RegisterLanguageProc(ProcTwo);
    EXPECT_EQ(Calls, (std::vector<std::string> { "two first" }));
}

TEST_F(LanguageCallbacksTest, ApplyingWithoutCallbacksOnlyChangesTheFile)
{
    ApplyLanguageFile(new TLanguageFile("first"));
    ApplyLanguageFile(new TLanguageFile("second"));
    EXPECT_EQ(CurrentLanguageFile()->FileName(), "second");
    // Applying a file does not create the callback list; only registering does.
    EXPECT_EQ(LanguageCallbacks(), nullptr);
    EXPECT_TRUE(Calls.empty());
}

TEST_F(LanguageCallbacksTest, TheSameProcedureTwiceIsCalledTwice)
{
    RegisterLanguageProc(ProcTwo);
    RegisterLanguageProc(ProcTwo);
    // Registrations are not merged, so the same procedure registered twice is called twice.
    ApplyLanguageFile(new TLanguageFile("x"));
    EXPECT_EQ(Calls, (std::vector<std::string> { "two x", "two x" }));
}

TEST_F(LanguageCallbacksTest, ThePreviousFileIsDestroyedBeforeAnyCallback)
{
    ApplyLanguageFile(new ProbeLanguageFile("old"));
    RegisterLanguageProc(ProcTwo);
    Calls.clear();
    ApplyLanguageFile(new TLanguageFile("new"));
    // The old file is destroyed first, before any callback runs, so no callback gets the file
    // being replaced.
    EXPECT_EQ(Calls, (std::vector<std::string> { "destroyed old", "two new" }));
}

TEST_F(LanguageCallbacksTest, ACallbackRegisteredDuringANotificationIsCalledOnce)
{
    RegisterLanguageMethod([](TLanguageFile*, bool) {
        Calls.push_back("outer");
        // Registers ProcTwo only on the first pass, while the list holds one entry. The
        // registration calls ProcTwo at once, and the pass already under way must not call it
        // again.
        if (LanguageCallbacks()->Count() == 1)
            RegisterLanguageProc(ProcTwo);
    });
    ApplyLanguageFile(new TLanguageFile("x"));
    EXPECT_EQ(Calls, (std::vector<std::string> { "outer", "two x" }));
    Calls.clear();
    ApplyLanguageFile(new TLanguageFile("y"));
    EXPECT_EQ(Calls, (std::vector<std::string> { "outer", "two y" }));
}

TEST_F(LanguageCallbacksTest, AnExceptionPassesOutWithTheNewFileCurrent)
{
    RegisterLanguageProc(ProcThrows);
    RegisterLanguageProc(ProcTwo);
    auto* file = new TLanguageFile("new");
    // ProcThrows runs first, so ProcTwo is never called, but the new file has already become
    // current.
    EXPECT_THROW(ApplyLanguageFile(file), std::runtime_error);
    EXPECT_EQ(CurrentLanguageFile(), file);
    EXPECT_EQ(Calls, (std::vector<std::string> { "throws" }));

    // From a registration the exception passes out too, and the callback stays registered.
    Calls.clear();
    // Registering calls the callback at once. It throws, yet the list keeps it, so the count is
    // ProcThrows, ProcTwo and ProcThrows again.
    EXPECT_THROW(RegisterLanguageProc(ProcThrows), std::runtime_error);
    EXPECT_EQ(LanguageCallbacks()->Count(), 3);
}

TEST_F(LanguageCallbacksTest, LoadingALanguageInsideACallbackEndsTheOlderPass)
{
    RegisterLanguageMethod([](TLanguageFile* language, bool) {
        Calls.push_back("first " + language->FileName().Str());
        if (language->FileName() == "outer")
            LoadLanguageFile("inner");
    });
    RegisterLanguageProc(ProcTwo);
    ApplyLanguageFile(new TLanguageFile("outer"));
    EXPECT_EQ(Calls, (std::vector<std::string> { "first outer", "first inner", "two inner" }));
    EXPECT_EQ(CurrentLanguageFile()->FileName(), "inner");
}

// The list cannot take a new callback: the registration fails, the callback is
// destroyed once (a second destruction is caught by the address sanitizer) and nothing
// else changes.
TEST_F(LanguageCallbacksTest, ACallbackTheListCannotTakeIsDestroyedOnce)
{
    RegisterLanguageProc(ProcOne);
    ApplyLanguageFile(new TLanguageFile("x"));
    Calls.clear();
    // The list's storage grows from one entry to two.
    FailedAnAllocation = false;
    // The list grows from one pointer to two. Failing exactly that request makes the registration
    // throw without touching anything else.
    FailingAllocationSize = 2 * sizeof(TObject*);
    EXPECT_THROW(RegisterLanguageProc(ProcTwo), std::bad_alloc);
    FailingAllocationSize = 0;
    EXPECT_TRUE(FailedAnAllocation);
    EXPECT_EQ(LanguageCallbacks()->Count(), 1);
    // No callback ran: ProcOne already ran when the file was applied, and ProcTwo never joined the
    // list.
    EXPECT_TRUE(Calls.empty()) << "a callback that is not registered is not called";
}

TEST_F(LanguageCallbacksTest, CallbackWrappersHoldOneKindEach)
{
    // CREATEMETHOD takes a callable and CREATEPROC a plain function pointer; each wrapper fills
    // its own field and leaves the other empty.
    std::unique_ptr<TLanguageCallback> method(TLanguageCallback::CREATEMETHOD([](TLanguageFile*, bool) { }));
    std::unique_ptr<TLanguageCallback> proc(TLanguageCallback::CREATEPROC(ProcOne));
    EXPECT_TRUE(method->FCALLBACKMETHOD);
    EXPECT_EQ(method->FCALLBACKPROC, nullptr);
    EXPECT_FALSE(proc->FCALLBACKMETHOD);
    EXPECT_EQ(proc->FCALLBACKPROC, &ProcOne);
}

std::vector<std::string> ExitOrder;
void EarlierExitProcedure() { ExitOrder.push_back("earlier"); }

TEST(LanguageUnitCleanUp, RunsThroughTheExitChainAndRestoresIt)
{
    ExitOrder.clear();
    // Saves the chain so it can be put back afterwards and later tests find it as it was.
    TExitProcedure saved = ExitProcedureChain;
    ExitProcedureChain = &EarlierExitProcedure;
    RVKLanguageUnitInitialization();
    // Starting the unit puts its own exit procedure at the head of the chain.
    EXPECT_NE(ExitProcedureChain, &EarlierExitProcedure);
    RegisterLanguageProc(ProcOne);
    ApplyLanguageFile(new TLanguageFile("x"));

    RunExitProcedures();
    // Running the chain reaches the procedure that was there before, so the unit's procedure
    // passed control on.
    EXPECT_EQ(ExitOrder, (std::vector<std::string> { "earlier" }));
    EXPECT_EQ(LanguageCallbacks(), nullptr);
    EXPECT_EQ(CurrentLanguageFile(), nullptr);
    ExitProcedureChain = saved;
}

// ---------------------------------------------------------------------------------
// Choosing a language

// The places the search looks in, each a fresh directory, and the environment that
// names them. The program's directory cannot be chosen, so files put there carry a
// base name of their own and are removed afterwards.
class ChoosingLanguageTest : public ::testing::Test {
protected:
    // The four places the search looks in, listed in the order it tries them.
    enum class Place { OsDir, UlsPath, Current, Program };

    // ProcOne is registered, so each language made current logs one call. Without a current file a
    // registration calls nothing.
    void SetUp() override
    {
        Calls.clear();
        RVKLanguageUnitInitialization();
        RegisterLanguageProc(ProcOne);
        fs::create_directories(FOsDir.Path() / "lang");
    }
    void TearDown() override
    {
        // Removes the files put in the program's directory, ignoring errors, so a file that is
        // already gone does not stop the teardown.
        for (const fs::path& path : FProgramFiles) {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
        RunExitProcedures();
    }

    // Each file holds one entry, WHERE, whose value is the file's own path. The current language
    // thus shows which file was loaded.
    fs::path Put(Place place, const std::string& name)
    {
        fs::path path;
        switch (place) {
        case Place::OsDir: path = FOsDir.Path() / "lang" / name; break;
        case Place::UlsPath: path = FUlsPath.Path() / name; break;
        case Place::Current: path = FCurrent.Path() / name; break;
        case Place::Program:
            path = fs::path(GetApplicationDir().Str()) / name;
            FProgramFiles.push_back(path);
            break;
        }
        std::ofstream(path, std::ios::binary) << "WHERE \"" << path.string() << "\"\n";
        return path;
    }

    // What the current language says about where it came from; empty for the empty language.
    std::string Loaded() const
    {
        TLanguageFile* file = CurrentLanguageFile();
        return file ? file->GetString("WHERE", "").Str() : "<none>";
    }

    // Unique to the run, since the program's directory is shared with other runs.
    std::string Base() const
    {
        // Static, so it is drawn once and every test in the run uses the same base name.
        static const std::string base = "brelvantest" + std::to_string(std::random_device {}());
        return base;
    }

    // The directories are declared before the environment and working-directory guards built from
    // their paths. So they exist first, and the guards are undone before the directories are
    // removed.
    TempDir FOsDir, FUlsPath, FCurrent;
    std::vector<fs::path> FProgramFiles;
    ScopedEnv FOsDirEnv { "OSDIR", FOsDir.Path().c_str() };
    ScopedEnv FUlsPathEnv { "ULSPATH", FUlsPath.Path().c_str() };
    ScopedCurrentDir FCurrentDir { FCurrent.Path() };
};

TEST_F(ChoosingLanguageTest, LangSelectsTheNamesTried)
{
    struct Row {
        const char* What;
        const char* Lang; // nullptr: unset
        const char* File;
        bool Found;
    };
    const Row rows[] = {
        { "unset LANG tries EN_US", nullptr, "_EN_US.lng", true },
        { "unset LANG then tries EN", nullptr, "_EN.lng", true },
        { "empty LANG is EN_US", "", "_EN_US.lng", true },
        { "one part only", "de", "_de.lng", true },
        { "one part does not try EN", "de", "_EN.lng", false },
        { "a third part is ignored", "de_CH_x", "_de_CH.lng", true },
        { "blanks and quotes around the parts go", " \"de\" _ \"AT\" ", "_de_AT.lng", true },
        { "leading _ tries the empty major with the minor", "_AT", "__AT.lng", true },
        { "leading _ then the empty major", "_AT", "_.lng", true },
        { "the usual Linux LANG finds the major through case-blind names", "de_DE.UTF-8", "_DE.lng", true },
        { "the full Linux LANG is a name too", "de_DE.UTF-8", "_de_DE.UTF-8.lng", true },
    };
    // Each row gets its own ULSPATH directory holding only its file. A name LANG does not lead to
    // loads nothing, and Loaded then shows the empty language.
    for (const Row& row : rows) {
        TempDir dir;
        ScopedEnv uls("ULSPATH", dir.Path().c_str());
        ScopedEnv lang("LANG", row.Lang);
        fs::path path = dir.Path() / (Base() + row.File);
        std::ofstream(path) << "WHERE \"" << path.string() << "\"\n";
        Calls.clear();
        LoadDefaultLanguage(BoundedString(Base()));
        EXPECT_EQ(Loaded(), row.Found ? path.string() : "") << row.What;
        // Whether a file is found or not, exactly one language becomes current, so ProcOne runs
        // once.
        EXPECT_EQ(Calls.size(), 1u) << row.What;
    }
}

// A code without a second part names one file: base, "_", the code, ".lng". The name
// the empty second part would give, with its "_" left on, is never tried, wherever it
// stands in the search.
TEST_F(ChoosingLanguageTest, ACodeOfOnePartNeverTriesANameWithATrailingUnderscore)
{
    struct Row {
        const char* What;
        const char* Lang;
        const char* Decoy;    // in OSDIR's lang directory, the first place searched
        const char* Expected; // in the program's directory, the last; nullptr: none there
    };
    const Row rows[] = {
        { "a two-letter code", "de", "_de_.lng", "_de.lng" },
        { "a code ending in _", "fr_", "_fr_.lng", "_fr.lng" },
        { "a second part of blanks", "it_  ", "_it_.lng", "_it.lng" },
        { "the trailing-underscore name alone gives the empty language", "nl", "_nl_.lng", nullptr },
    };
    // The rows share one base and one set of directories. Decoys and program files from earlier
    // rows stay, but each row's names differ.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        ScopedEnv lang("LANG", row.Lang);
        Put(Place::OsDir, Base() + row.Decoy);
        const std::string expected = row.Expected ? Put(Place::Program, Base() + row.Expected).string() : "";
        Calls.clear();
        LoadDefaultLanguage(BoundedString(Base()));
        EXPECT_EQ(Loaded(), expected);
        EXPECT_EQ(Calls.size(), 1u);
    }
}

TEST_F(ChoosingLanguageTest, TheFullCodeWinsOverTheMajor)
{
    ScopedEnv lang("LANG", "de_AT");
    // The file for the major part alone lies in a place searched earlier, yet the full code's file
    // in a later place wins.
    Put(Place::Current, Base() + "_de.lng");
    fs::path full = Put(Place::Program, Base() + "_de_AT.lng");
    LoadDefaultLanguage(BoundedString(Base()));
    EXPECT_EQ(Loaded(), full.string());
}

TEST_F(ChoosingLanguageTest, ThePlacesAreSearchedInOrder)
{
    struct Row {
        const char* What;
        std::vector<Place> Present;
        Place Expected;
    };
    const Row rows[] = {
        { "OSDIR's lang directory first", { Place::OsDir, Place::Current, Place::UlsPath, Place::Program }, Place::OsDir },
        { "then the current directory", { Place::Current, Place::UlsPath, Place::Program }, Place::Current },
        { "then ULSPATH", { Place::UlsPath, Place::Program }, Place::UlsPath },
        { "then the program's directory", { Place::Program }, Place::Program },
    };
    int round = 0;
    for (const Row& row : rows) {
        // Each row uses its own code, so files from earlier rows, still present, cannot answer.
        std::string name = Base() + "_r" + std::to_string(round++) + ".lng";
        fs::path expected;
        for (Place place : row.Present) {
            fs::path path = Put(place, name);
            if (place == row.Expected)
                expected = path;
        }
        Calls.clear();
        // round was already increased when the name was built, so round - 1 is this row's code.
        EXPECT_TRUE(LoadLanguage(BoundedString(Base()), BoundedString("r" + std::to_string(round - 1)))) << row.What;
        EXPECT_EQ(Loaded(), expected.string()) << row.What;
        EXPECT_EQ(Calls.size(), 1u) << row.What;
    }
}

TEST_F(ChoosingLanguageTest, OsDirWithOrWithoutTrailingBackslash)
{
    fs::path path = Put(Place::OsDir, Base() + "_xx.lng");
    // The second value ends in a backslash; the file must be found under OSDIR either way.
    for (std::string dir : { FOsDir.Path().string(), FOsDir.Path().string() + "\\" }) {
        ScopedEnv osDir("OSDIR", dir.c_str());
        EXPECT_TRUE(LoadLanguage(BoundedString(Base()), "xx")) << dir;
        EXPECT_EQ(Loaded(), path.string()) << dir;
    }
}

TEST_F(ChoosingLanguageTest, ADirectoryBearingTheNameCountsAsFound)
{
    // A directory bearing the file name in the first place searched ends the search, even though a
    // real file sits in the current directory; the result is an empty table.
    fs::create_directory(FOsDir.Path() / "lang" / (Base() + "_EN_US.lng"));
    Put(Place::Current, Base() + "_EN_US.lng");
    ScopedEnv lang("LANG", nullptr);
    LoadDefaultLanguage(BoundedString(Base()));
    ASSERT_NE(CurrentLanguageFile(), nullptr);
    EXPECT_EQ(CurrentLanguageFile()->Items().Count(), 0);
    EXPECT_EQ(Calls.size(), 1u);
}

TEST_F(ChoosingLanguageTest, NothingFoundGivesTheEmptyLanguage)
{
    ScopedEnv lang("LANG", "zz_ZZ");
    // LoadLanguage reports failure, leaves no language current and calls nothing.
    EXPECT_FALSE(LoadLanguage(BoundedString(Base()), "zz"));
    EXPECT_EQ(CurrentLanguageFile(), nullptr);
    EXPECT_TRUE(Calls.empty());

    LoadDefaultLanguage(BoundedString(Base()));
    ASSERT_NE(CurrentLanguageFile(), nullptr);
    EXPECT_EQ(CurrentLanguageFile()->FileName(), "");
    EXPECT_EQ(CurrentLanguageFile()->Items().Count(), 0);
    // LoadDefaultLanguage makes the empty language current instead. ProcOne logs its empty file
    // name, hence the two blanks.
    EXPECT_EQ(Calls, (std::vector<std::string> { "one  T" }));
}

TEST_F(ChoosingLanguageTest, OsDirEmptyIsSkipped)
{
    // An empty OSDIR does not count as a place, so the search goes on to the current directory.
    ScopedEnv osDir("OSDIR", "");
    fs::path path = Put(Place::Current, Base() + "_qq.lng");
    EXPECT_TRUE(LoadLanguage(BoundedString(Base()), "qq"));
    EXPECT_EQ(Loaded(), path.string());
}

} // namespace
