/*
 * Exercises the user-profile calls (string and batch queries, string and data writes, adds, and
 * the per-thread last error) against an SQLite file. The file's path comes from USER_INI, or else
 * from XDG_CONFIG_HOME or HOME. Each test points USER_INI at a fresh temporary file through the
 * fixture or a ScopedEnv. It then writes and reads through the library, or meddles with the file
 * directly through TRawDatabase. Some tests run the profile_tool helper as child processes that
 * die mid-write, hold a lock or act as another user, and the test then checks the bytes, journals
 * and error ids left behind. Errors are read back with WinGetLastError(0), which also clears them,
 * so each check reads the error right after the call that set it.
 */
#include "platform/core/Profile.h"

#include "ChildProcess.h"
#include "FifoDeadline.h"
#include "TestSupport.h"
#include "helpers/ProfileSequence.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Application name used by most tests and passed on to the helper tool.
constexpr const char* App = "WPURLDEFAULTSETTINGS";

// A missing or unreadable file yields an empty string, because the failed stream gives an empty
// iterator range; the journal checks rely on this when no journal exists.
std::string ReadFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a caller of the 256-byte buffer sees: the count and the counted bytes.
struct TQuery {
    // What the call returned, which includes a terminating NUL whenever one was written.
    ULONG Count = 0;
    std::string Bytes;
};

// Sizes the buffer 16 bytes past size and fills it with '#', but tells the library only size;
// copies exactly Count bytes back. For example, size 4 and a stored "0123456789" should give Count
// 4, bytes "012" plus NUL, and bytes 4 through 19 still '#'.
TQuery Query(const char* application, const char* key, const char* defaultValue, ULONG size = 256)
{
    std::vector<char> buffer(size + 16, '#');
    TQuery result;
    result.Count = PrfQueryProfileString(HINI_USERPROFILE, application, key, defaultValue, buffer.data(), size);
    result.Bytes.assign(buffer.data(), result.Count);
    // Nothing past the given size may be touched.
    for (std::size_t i = size; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], '#') << "byte " << i << " written past a buffer of " << size;
    return result;
}

// True while the thread Tid of this process sleeps between two tries of a lock, as
// SQLite's busy handler does.
bool ThreadSleeps(pid_t tid)
{
    // The first field of this file is the number of the system call the thread is blocked in; any
    // other content, or a file that cannot be read, matches neither sleep call and answers false.
    std::ifstream call("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    call >> number;
    return number == SYS_nanosleep || number == SYS_clock_nanosleep;
}

// Appends one NUL, so Z("abc") is four bytes: the count and bytes a query reports for a stored
// "abc".
std::string Z(const std::string& text) { return text + std::string(1, '\0'); }

// One query of several keys, as the program reads its values.
struct TBatch {
    // What PrfQueryProfileValues returned: 0 when the batch was read, else the error id the tests
    // compare with SQLite codes.
    ERRORID Error = 0;
    std::vector<TProfileValue> Values;
};

// Each Key points into the matching string of keys; Values come back in the same order as keys,
// which Describe and the index checks rely on.
TBatch QueryMany(const std::vector<std::string>& keys, const char* application = App)
{
    TBatch batch;
    batch.Values.resize(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        batch.Values[i].Key = keys[i].c_str();
    batch.Error = PrfQueryProfileValues(HINI_USERPROFILE, application, batch.Values.data(),
        static_cast<ULONG>(batch.Values.size()));
    return batch;
}

// "S:bytes", "M" or "U" for each value, so that a whole query compares in one line.
std::string Describe(const TBatch& batch)
{
    // Joins values with single spaces, e.g. stored "a", a missing key and a stored empty value
    // give "S:a M S:"; bytes are appended raw, so NULs stay in the text.
    std::string text;
    for (const TProfileValue& value : batch.Values) {
        if (!text.empty())
            text += ' ';
        switch (value.State) {
        case TProfileValueState::Stored:
            text += "S:" + value.Bytes;
            break;
        case TProfileValueState::Missing:
            text += "M";
            break;
        case TProfileValueState::Unreadable:
            text += "U";
            break;
        }
    }
    return text;
}

// Direct access to the database file, as another program would have it.
class TRawDatabase {
public:
    // Opens read-write and creates the file if absent; the destructor closes the handle, so a
    // temporary TRawDatabase(...) closes its connection by the end of its statement, before the
    // library touches the file again.
    explicit TRawDatabase(const fs::path& path) { sqlite3_open_v2(path.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr); }
    ~TRawDatabase() { sqlite3_close(FDb); }
    int Exec(const std::string& sql) { return sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, nullptr); }
    std::string Text(const std::string& sql)
    {
        sqlite3_stmt* statement = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(FDb, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            result = text ? reinterpret_cast<const char*>(text) : "<null>";
        } else
            result = "<none>";
        sqlite3_finalize(statement);
        return result;
    }
    // INSERT OR REPLACE overwrites any row with the same application and key. The value is bound
    // as a blob with its exact length, so embedded NULs and bytes that are not UTF-8 are stored as
    // given. The profile table must already exist, which is why callers write once through the
    // library first.
    void SetValue(const std::string& application, const std::string& key, const std::string& value)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(FDb, "INSERT OR REPLACE INTO profile VALUES (?1, ?2, ?3)", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, application.data(), static_cast<int>(application.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(statement, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_finalize(statement);
    }

private:
    sqlite3* FDb = nullptr;
};

// Gives each test a fresh temporary directory with USER_INI naming profile.db in it, and with the
// busy timeout variable unset so its default applies; the ScopedEnv members put the environment
// back when the fixture ends.
class ProfileTest : public ::testing::Test {
protected:
    // Members are built in declaration order: FDir, then FProfile from it, then FUserIni, which
    // reads FProfile. Calling WinGetLastError(0) clears this thread's last error, since a read
    // resets it, so every test starts at 0.
    ProfileTest()
        : FProfile(FDir.Path() / "profile.db")
        , FUserIni("USER_INI", FProfile.c_str())
        , FBusy("BRELVANITE_PROFILE_BUSY_MS", nullptr)
    {
        WinGetLastError(0);
    }

    bool Write(const char* key, const char* value, const char* application = App)
    {
        return PrfWriteProfileString(HINI_USERPROFILE, application, key, value) == TRUE;
    }

    // The helper program used as writer, lock holder and reader in child processes.
    fs::path Tool() const { return HelperDir() / "profile_tool"; }
    // The rollback journal SQLite keeps beside a database: its path with "-journal" appended.
    fs::path Journal() const { return FProfile.string() + "-journal"; }

    // Leaves what a writer that died in the middle of a large transaction leaves: a hot
    // journal holding the committed pages, and a file holding some uncommitted ones.
    void KillWriterMidTransaction(const char* application = App)
    {
        // Snapshot taken so that the check below can prove the dying writer changed the file.
        const std::string before = ReadFileBytes(FProfile);
        // The helper's diemidwrite command is to end by a signal, so only a nonzero exit counts as
        // the expected death.
        TChildResult child = RunChild(ShellCommand({ Tool().string(), "diemidwrite", FProfile.string(), application }));
        ASSERT_NE(child.ExitCode, 0) << "the writer was to die by its signal: " << child.Output;
        ASSERT_TRUE(fs::exists(Journal())) << "no journal was left behind";
        ASSERT_NE(ReadFileBytes(FProfile), before) << "no uncommitted page reached the file";
    }

    // Several tests assign FProfile to a file of their own so that Journal() and
    // KillWriterMidTransaction follow it.
    TempDir FDir;
    fs::path FProfile;
    ScopedEnv FUserIni;
    ScopedEnv FBusy;
};

TEST_F(ProfileTest, QueryAnswersTheDefaultWhenNothingIsStored)
{
    // Creates the profile and its table first, so every case below is a lookup in an existing
    // profile rather than a read of no profile.
    ASSERT_TRUE(Write("Other", "x"));
    struct Case {
        const char* What;
        const char* Application;
        const char* Key;
        const char* Default;
        ULONG Count;
        std::string Bytes;
    } cases[] = {
        { "missing key, default abc", App, "Missing", "abc", 4, Z("abc") },
        { "missing key, empty default", App, "Missing", "", 1, Z("") },
        { "missing application", "NoSuchApp", "Other", "d", 2, Z("d") },
        { "missing key, no default", App, "Missing", nullptr, 0, "" },
        { "null key", App, nullptr, "d", 2, Z("d") },
        { "null application", nullptr, "Other", "d", 2, Z("d") },
        { "key differs only in case", App, "OTHER", "d", 2, Z("d") },
    };
    // The counts include the NUL after the default, e.g. "abc" gives 4. A null default gives 0 and
    // writes nothing. Key lookups are case-sensitive, so "OTHER" misses "Other".
    for (const Case& c : cases) {
        TQuery q = Query(c.Application, c.Key, c.Default);
        EXPECT_EQ(q.Count, c.Count) << c.What;
        EXPECT_EQ(q.Bytes, c.Bytes) << c.What;
    }
}

TEST_F(ProfileTest, ValuesComeBackByteForByteWithinTheBuffer)
{
    // Bytes that are not valid UTF-8, to show values are passed through unchecked.
    const std::string invalidUtf8 = "\xC3\x28\xFF\xFE path";
    const std::string longName(255, 'n');
    struct Case {
        const char* What;
        std::string Application;
        std::string Key;
        std::string Value;
        std::string Expected; // what a 256-byte buffer receives
    } cases[] = {
        { "short value", App, "DefaultMailExe", "C:\\MAIL\\MAIL.EXE", Z("C:\\MAIL\\MAIL.EXE") },
        { "255 bytes fit whole", App, "K255", std::string(255, 'a'), Z(std::string(255, 'a')) },
        { "300 bytes give the first 255", App, "K300", std::string(200, 'b') + std::string(100, 'c'),
            Z(std::string(200, 'b') + std::string(55, 'c')) },
        { "empty value", App, "Empty", "", Z("") },
        { "invalid UTF-8 kept", App, "Bytes", invalidUtf8, Z(invalidUtf8) },
        { "255-byte names", longName, longName, "v", Z("v") },
    };
    // All cases are written before any is read, so a later write that disturbed an earlier key
    // would show.
    for (const Case& c : cases)
        ASSERT_TRUE(Write(c.Key.c_str(), c.Value.c_str(), c.Application.c_str())) << c.What;
    for (const Case& c : cases) {
        TQuery q = Query(c.Application.c_str(), c.Key.c_str(), "default");
        EXPECT_EQ(q.Bytes, c.Expected) << c.What;
        // For K300 the buffer takes 255 bytes plus the NUL, 256 in all, which fills the buffer
        // given to the query.
        EXPECT_EQ(q.Count, c.Expected.size()) << c.What;
    }
    // The 300-byte value itself is stored whole.
    TRawDatabase raw(FProfile);
    // Truncation is only in what the query hands back; the row still holds all 300 bytes.
    EXPECT_EQ(raw.Text("SELECT length(value) FROM profile WHERE key = 'K300'"), "300");
}

TEST_F(ProfileTest, EmptyValueIsStoredNotDeleted)
{
    ASSERT_TRUE(Write("Key", "something"));
    // Overwriting with "" keeps the row as a zero-length blob rather than removing it; a query
    // then answers the empty value, not the default.
    ASSERT_TRUE(Write("Key", ""));
    TRawDatabase raw(FProfile);
    EXPECT_EQ(raw.Text("SELECT typeof(value) || ':' || length(value) FROM profile WHERE key = 'Key'"), "blob:0");
    EXPECT_EQ(Query(App, "Key", "default").Bytes, Z(""));
}

// A value stored by a writer of C strings ends in its terminating NUL, which the count
// then includes once; any other NUL is part of the value.
TEST_F(ProfileTest, NulInsideAStoredValueIsKept)
{
    struct Case {
        const char* What;
        std::string Stored;
        std::string Expected; // the counted bytes
    } cases[] = {
        { "a NUL inside", std::string("abc\0def", 7), std::string("abc\0def\0", 8) },
        { "stored with its terminating NUL", std::string("/bin/ls\0", 8), std::string("/bin/ls\0", 8) },
        { "two NULs at the end: one is the terminator", std::string("ab\0\0", 4), std::string("ab\0\0", 4) },
        { "a NUL alone", std::string(1, '\0'), std::string(1, '\0') },
        { "400 bytes fill the buffer", std::string(400, 'z'), Z(std::string(255, 'z')) },
        { "256 bytes with the terminator fill it whole", std::string(255, 'y') + '\0', Z(std::string(255, 'y')) },
    };
    // Creates the profile and its table through the library before the raw inserts below.
    ASSERT_TRUE(Write("Seed", "x"));
    {
        TRawDatabase raw(FProfile);
        for (const Case& c : cases)
            raw.SetValue(App, c.What, c.Stored);
    }
    // The count includes one terminating NUL: appended when the stored bytes do not end in one and
    // room remains, otherwise the stored one. So "abc\0def" (7 bytes) gives 8, while "/bin/ls\0"
    // stays 8.
    for (const Case& c : cases) {
        TQuery q = Query(App, c.What, "default");
        EXPECT_EQ(q.Count, c.Expected.size()) << c.What;
        EXPECT_EQ(q.Bytes, c.Expected) << c.What;
    }
}

TEST_F(ProfileTest, SmallBuffersAreNeverOverrun)
{
    ASSERT_TRUE(Write("Key", "0123456789"));
    struct Case {
        ULONG Size;
        ULONG Count;
        std::string Bytes;
    } cases[] = {
        { 4, 4, Z("012") },
        { 1, 1, Z("") },
        { 11, 11, Z("0123456789") },
        { 0, 0, "" },
    };
    // Size 4 gives "012" plus NUL, size 1 only the NUL, size 11 the whole ten bytes plus NUL, and
    // size 0 neither bytes nor a count.
    for (const Case& c : cases) {
        TQuery q = Query(App, "Key", "default", c.Size);
        EXPECT_EQ(q.Count, c.Count) << "size " << c.Size;
        EXPECT_EQ(q.Bytes, c.Bytes) << "size " << c.Size;
    }
    // With no buffer the call answers 0 even though a size of 256 is given.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, App, "Key", "d", nullptr, 256), 0u);
}

TEST_F(ProfileTest, ReadingNeverCreatesTheProfile)
{
    // Neither folder exists yet. The read must not create them, while the first write creates both
    // folders and the file.
    ScopedEnv userIni("USER_INI", (FDir.Path() / "sub" / "dir" / "p.db").c_str());
    EXPECT_EQ(Query(App, "Key", "d").Bytes, Z("d"));
    EXPECT_FALSE(fs::exists(FDir.Path() / "sub"));
    ASSERT_TRUE(Write("Key", "v"));
    EXPECT_TRUE(fs::is_regular_file(FDir.Path() / "sub" / "dir" / "p.db"));
    EXPECT_EQ(Query(App, "Key", "d").Bytes, Z("v"));
}

TEST_F(ProfileTest, LocationFollowsTheEnvironmentOnEveryCall)
{
    // With USER_INI unset, the path falls to XDG_CONFIG_HOME/brelvanite/user-profile.db.
    ScopedEnv noUserIni("USER_INI", nullptr);
    ScopedEnv config("XDG_CONFIG_HOME", (FDir.Path() / "config").c_str());
    ScopedEnv home("HOME", (FDir.Path() / "home").c_str());
    ASSERT_TRUE(Write("Key", "xdg"));
    EXPECT_TRUE(fs::exists(FDir.Path() / "config" / "brelvanite" / "user-profile.db"));
    {
        // A relative XDG_CONFIG_HOME is not valid; the home directory's .config is used.
        ScopedEnv relative("XDG_CONFIG_HOME", "relative/config");
        ASSERT_TRUE(Write("Key", "home"));
        EXPECT_TRUE(fs::exists(FDir.Path() / "home" / ".config" / "brelvanite" / "user-profile.db"));
        EXPECT_EQ(Query(App, "Key", "d").Bytes, Z("home"));
    }
    {
        // USER_INI takes precedence over the XDG path, and this file is new, so the first read
        // answers the default.
        ScopedEnv other("USER_INI", (FDir.Path() / "other.db").c_str());
        EXPECT_EQ(Query(App, "Key", "d").Bytes, Z("d"));
        ASSERT_TRUE(Write("Key", "other"));
        EXPECT_EQ(Query(App, "Key", "d").Bytes, Z("other"));
    }
    // Once the inner scopes end, the environment reverts and the next call reads the XDG file
    // again, so the path is worked out anew on each call.
    EXPECT_EQ(Query(App, "Key", "d").Bytes, Z("xdg"));
}

TEST_F(ProfileTest, NewProfileCarriesItsSettings)
{
    ASSERT_TRUE(Write("Key", "v"));
    TRawDatabase raw(FProfile);
    EXPECT_EQ(raw.Text("PRAGMA application_id"), std::to_string(0x42524C56));
    // Delete journal mode removes the rollback journal after each commit, so neither a -wal file
    // nor a journal remains.
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "delete");
    EXPECT_EQ(raw.Text("SELECT count(*) FROM sqlite_schema WHERE name = 'profile'"), "1");
    EXPECT_FALSE(fs::exists(FDir.Path() / "profile.db-wal"));
    EXPECT_FALSE(fs::exists(FDir.Path() / "profile.db-journal"));
}

TEST_F(ProfileTest, ProfileLeftInWalModeIsTurnedBack)
{
    ASSERT_TRUE(Write("Key", "before"));
    // Switches the file to WAL through its own connection, which is closed at the end of this
    // statement.
    ASSERT_EQ(TRawDatabase(FProfile).Text("PRAGMA journal_mode = WAL"), "wal");
    ASSERT_TRUE(Write("Key", "after"));
    // The library's later write has turned the file back to delete mode.
    EXPECT_EQ(TRawDatabase(FProfile).Text("PRAGMA journal_mode"), "delete");
    EXPECT_EQ(Query(App, "Key", "d").Bytes, Z("after"));
}

TEST_F(ProfileTest, ReadsSeeTheCommittedValuesAfterAWriterDiedMidTransaction)
{
    std::vector<std::string> keys;
    // Fifteen committed values make up the state that the rollback must bring back.
    for (int i = 0; i < 15; ++i) {
        keys.push_back("K" + std::to_string(i));
        ASSERT_TRUE(Write(keys.back().c_str(), ("committed " + std::to_string(i)).c_str()));
    }
    KillWriterMidTransaction();

    // This single-key read is the first access after the kill; it must roll the hot journal back,
    // which is why the journal is gone afterwards.
    EXPECT_EQ(Query(App, "K3", "default").Bytes, Z("committed 3"));
    EXPECT_FALSE(fs::exists(Journal())) << "the journal was rolled back";
    TBatch batch = QueryMany(keys);
    EXPECT_EQ(batch.Error, 0u);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(batch.Values[i].State, TProfileValueState::Stored) << keys[i];
        EXPECT_EQ(batch.Values[i].Bytes, "committed " + std::to_string(i)) << keys[i];
    }
    EXPECT_EQ(Describe(QueryMany({ "F0" }, "filler")), "M") << "nothing of the dead transaction is left";
}

TEST_F(ProfileTest, ManyKeysInOneGoFromTheStoredMissingToTheUnreadable)
{
    // Nul and Long are inserted raw, so the batch below shows values over 255 bytes and with inner
    // NULs.
    ASSERT_TRUE(Write("A", "a"));
    ASSERT_TRUE(Write("Empty", ""));
    {
        TRawDatabase raw(FProfile);
        raw.SetValue(App, "Nul", std::string("x\0y", 3));
        raw.SetValue(App, "Long", std::string(300, 'L'));
    }
    // A batch answers each whole value, with no 256-byte limit and no NUL appended, unlike Query.
    TBatch batch = QueryMany({ "A", "Missing", "Empty", "Nul", "Long" });
    EXPECT_EQ(batch.Error, 0u);
    EXPECT_EQ(Describe(batch), "S:a M S: S:" + std::string("x\0y", 3) + " S:" + std::string(300, 'L'));
    // An application with no rows gives M for its key, not an error.
    EXPECT_EQ(Describe(QueryMany({ "A" }, "OtherApp")), "M");

    // Each case gets its own directory, and USER_INI overrides the fixture's. An empty file counts
    // as no profile. A file of another kind gives SQLITE_NOTADB with every value U, and a
    // directory gives SQLITE_CANTOPEN.
    struct Case {
        const char* What;
        std::function<void(const fs::path&)> Make;
        ERRORID Error;
        const char* Described;
    } cases[] = {
        { "no profile yet", [](const fs::path&) {}, 0, "M M" },
        { "empty file: no profile yet", [](const fs::path& p) { std::ofstream(p.string()); }, 0, "M M" },
        { "text file", [](const fs::path& p) { std::ofstream(p.string()) << "not a database at all, but text\n"; },
            SQLITE_NOTADB, "U U" },
        { "database of another kind",
            [](const fs::path& p) { TRawDatabase(p).Exec("PRAGMA application_id = 1234; CREATE TABLE notes(x)"); },
            SQLITE_NOTADB, "U U" },
        { "our id but no profile table",
            [](const fs::path& p) { TRawDatabase(p).Exec("PRAGMA application_id = 1112689750; CREATE TABLE notes(x)"); },
            SQLITE_NOTADB, "U U" },
        { "directory", [](const fs::path& p) { fs::create_directory(p); }, SQLITE_CANTOPEN, "U U" },
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::path profile = dir.Path() / "p.db";
        ScopedEnv userIni("USER_INI", profile.c_str());
        c.Make(profile);
        TBatch other = QueryMany({ "A", "B" });
        EXPECT_EQ(other.Error, c.Error) << c.What;
        EXPECT_EQ(Describe(other), c.Described) << c.What;
    }
}

TEST_F(ProfileTest, ManyKeysWaitOutALockOnceAndThenReportIt)
{
    ASSERT_TRUE(Write("A", "a"));
    // 200 ms keeps the wait for the held lock short.
    ScopedEnv busy("BRELVANITE_PROFILE_BUSY_MS", "200");
    TProfileLockHolder holder;
    // Hold answers "held" once the helper has taken the lock.
    ASSERT_EQ(holder.Hold(FProfile), "held");
    TBatch batch = QueryMany({ "A", "B" });
    // The batch fails as a whole with SQLITE_BUSY, and each value is U, not M, so a lock is not
    // mistaken for missing keys.
    EXPECT_EQ(batch.Error, static_cast<ERRORID>(SQLITE_BUSY));
    EXPECT_EQ(Describe(batch), "U U");
    ASSERT_TRUE(holder.Release());
    EXPECT_EQ(Describe(QueryMany({ "A", "B" })), "S:a M");
}

TEST_F(ProfileTest, DataWithNulsIsWrittenExactlyAndNullDataIsRefused)
{
    // 3 + 300 + 2 = 305 bytes: a NUL inside, more than a query buffer holds, and bytes that are
    // not UTF-8.
    const std::string bytes = std::string("a\0b", 3) + std::string(300, 'x') + "\xC3\x28";
    ASSERT_EQ(PrfWriteProfileData(HINI_USERPROFILE, App, "Bytes", bytes.data(), static_cast<ULONG>(bytes.size())), TRUE);
    EXPECT_EQ(Describe(QueryMany({ "Bytes" })), "S:" + bytes);
    // Null data is refused with SQLITE_MISUSE; the value stored before is not deleted.
    EXPECT_EQ(PrfWriteProfileData(HINI_USERPROFILE, App, "Bytes", nullptr, 0), FALSE);
    EXPECT_EQ(WinGetLastError(0), static_cast<ERRORID>(SQLITE_MISUSE));
    EXPECT_EQ(Describe(QueryMany({ "Bytes" })), "S:" + bytes) << "a null value deletes nothing";
}

TEST_F(ProfileTest, AnEmptyFileBecomesAProfile)
{
    // A zero-byte file at the path is taken as a new profile and written into.
    FDir.Write("profile.db", "");
    ASSERT_TRUE(Write("Key", "v"));
    EXPECT_EQ(Query(App, "Key", "d").Bytes, Z("v"));
}

// Files at the profile's path that are not a profile: reads answer the default, writes
// fail with the error id, and the file is left byte for byte as it was.
struct TForeignFile {
    const char* What;
    std::function<void(const fs::path&)> Make;
    // 0 means the test requires only some nonzero error.
    ERRORID Error; // 0: any failure
};

// Lets gtest show the case name when it prints a parameter.
void PrintTo(const TForeignFile& file, std::ostream* out) { *out << file.What; }

class ProfileForeignFileTest : public ProfileTest, public ::testing::WithParamInterface<TForeignFile> { };

TEST_P(ProfileForeignFileTest, IsNeverWrittenOrRepaired)
{
    // For a directory or a FIFO there are no bytes to compare, so only the directory listing is
    // checked.
    GetParam().Make(FProfile);
    const bool isFile = fs::is_regular_file(FProfile);
    const std::string before = isFile ? ReadFileBytes(FProfile) : std::string();
    // Counting directory entries catches a journal, WAL or other file that a read or write might
    // leave.
    const auto entriesBefore = std::distance(fs::directory_iterator(FDir.Path()), fs::directory_iterator());

    EXPECT_EQ(Query(App, "Key", "d").Bytes, Z("d"));
    EXPECT_FALSE(Write("Key", "v"));
    ERRORID error = WinGetLastError(0);
    if (GetParam().Error != 0) {
        EXPECT_EQ(error, GetParam().Error);
    } else {
        EXPECT_NE(error, 0u);
    }

    if (isFile) {
        EXPECT_EQ(ReadFileBytes(FProfile), before);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(FDir.Path()), fs::directory_iterator()), entriesBefore)
        << "no journal or other file left behind";
}

// 0x1A and 0x0E are the values of SQLite's SQLITE_NOTADB and SQLITE_CANTOPEN. The first database
// case has the profile table's shape and differs only in its application id.
const TForeignFile ForeignFiles[] = {
    { "text file", [](const fs::path& p) { std::ofstream(p) << "this is not a database, just some text\n"; }, 0x1A },
    { "database of another kind",
        [](const fs::path& p) {
            TRawDatabase raw(p);
            raw.Exec("PRAGMA application_id = 1234; CREATE TABLE profile(application TEXT, key TEXT, value BLOB, PRIMARY KEY(application, key))");
        },
        0x1A },
    { "database of another kind in WAL mode",
        [](const fs::path& p) { TRawDatabase(p).Exec("PRAGMA journal_mode = WAL; CREATE TABLE notes(x); INSERT INTO notes VALUES (1)"); },
        0x1A },
    { "database without an application id",
        [](const fs::path& p) { TRawDatabase(p).Exec("CREATE TABLE notes(x)"); }, 0x1A },
    { "our id but no profile table",
        [](const fs::path& p) { TRawDatabase(p).Exec("PRAGMA application_id = 1112689750; CREATE TABLE notes(x)"); }, 0x1A },
    { "truncated profile",
        [](const fs::path& p) {
            {
                TRawDatabase raw(p);
                raw.Exec("PRAGMA application_id = 1112689750; CREATE TABLE profile(application TEXT NOT NULL, key TEXT NOT NULL,"
                         " value BLOB NOT NULL, PRIMARY KEY(application, key)) WITHOUT ROWID");
                // Two hundred rows of 200 bytes make the file span more than one page, so cutting
                // it in half drops pages the schema refers to.
                for (int i = 0; i < 200; ++i)
                    raw.SetValue(App, "K" + std::to_string(i), std::string(200, 'v'));
            }
            fs::resize_file(p, fs::file_size(p) / 2);
        },
        0 },
    { "directory at the profile's path", [](const fs::path& p) { fs::create_directory(p); }, 0x0E },
    { "named pipe at the profile's path",
        [](const fs::path& p) { ASSERT_EQ(std::system(("mkfifo " + ShellQuote(p.string())).c_str()), 0); }, 0x0E },
};

// Builds each test's name from the case's What text.
INSTANTIATE_TEST_SUITE_P(Files, ProfileForeignFileTest, ::testing::ValuesIn(ForeignFiles),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST_F(ProfileTest, ForeignDatabaseWithAHotJournalIsNotRolledBackByAReaderOrAWriter)
{
    {
        // A database of another id holding a row that looks like a profile value, so only the id
        // tells it apart.
        TRawDatabase raw(FProfile);
        raw.Exec("PRAGMA application_id = 1234; CREATE TABLE profile(application TEXT, key TEXT, value BLOB,"
                 " PRIMARY KEY(application, key))");
        raw.SetValue(App, "Key", "theirs");
    }
    // Leaves a hot journal beside the foreign file.
    KillWriterMidTransaction();
    const std::string file = ReadFileBytes(FProfile);
    const std::string journal = ReadFileBytes(Journal());
    // Neither the reads nor the write may roll that journal back: the file and journal bytes are
    // compared afterwards.
    EXPECT_EQ(Query(App, "Key", "d").Bytes, Z("d"));
    EXPECT_EQ(QueryMany({ "Key" }).Error, static_cast<ERRORID>(SQLITE_NOTADB));
    EXPECT_FALSE(Write("Key", "ours"));
    EXPECT_EQ(WinGetLastError(0), static_cast<ERRORID>(SQLITE_NOTADB));
    EXPECT_EQ(ReadFileBytes(FProfile), file);
    EXPECT_EQ(ReadFileBytes(Journal()), journal);
}

// Where a profile's path cannot be reached, a read says so; only a path that names
// nothing means that there is no profile yet.
TEST_F(ProfileTest, OnlyAPathThatNamesNothingMeansNoProfile)
{
    struct Case {
        const char* What;
        std::function<fs::path(const fs::path& dir)> Make; // answers the profile's path
        ERRORID Error;
        const char* Described;
    } cases[] = {
        { "no file", [](const fs::path& dir) { return dir / "p.db"; }, 0, "M M" },
        { "no folder", [](const fs::path& dir) { return dir / "none" / "p.db"; }, 0, "M M" },
        { "symlink loop at the profile's path",
            [](const fs::path& dir) {
                // A link to itself, so resolving the path loops; this gives SQLITE_CANTOPEN and U,
                // not M.
                fs::create_symlink("p.db", dir / "p.db");
                return dir / "p.db";
            },
            SQLITE_CANTOPEN, "U U" },
        { "symlink loop for its folder",
            [](const fs::path& dir) {
                // The folder is a link to itself, so the path below it cannot be reached.
                fs::create_symlink("loop", dir / "loop");
                return dir / "loop" / "p.db";
            },
            SQLITE_CANTOPEN, "U U" },
        { "a regular file for its folder",
            [](const fs::path& dir) {
                // A regular file in the place of the folder.
                std::ofstream(dir / "plain") << "x";
                return dir / "plain" / "p.db";
            },
            SQLITE_CANTOPEN, "U U" },
    };
    for (const Case& c : cases) {
        TempDir dir;
        ScopedEnv userIni("USER_INI", c.Make(dir.Path()).c_str());
        TBatch batch = QueryMany({ "A", "B" });
        EXPECT_EQ(batch.Error, c.Error) << c.What;
        EXPECT_EQ(Describe(batch), c.Described) << c.What;
    }
}

bool RunningAsRootWithSetpriv()
{
    // std::system answers 0 only when both commands succeed: grep matches a user id of exactly 0,
    // and command -v finds setpriv.
    return std::system("id -u | grep -qx 0") == 0 && std::system("command -v setpriv >/dev/null 2>&1") == 0;
}

// Root searches every folder, so a folder that may not be searched is shown with a
// reader that runs as the unprivileged user "nobody".
TEST_F(ProfileTest, AFolderThatMayNotBeSearchedIsAReadFailure)
{
    if (!RunningAsRootWithSetpriv())
        GTEST_SKIP() << "needs root and setpriv to start a process as another user";
    // 0755 lets the unprivileged reader into the temporary directory, and the copied tool lives
    // there so the reader runs it from a folder it may search; private is 0700, closed to that
    // reader.
    fs::permissions(FDir.Path(), fs::perms(0755));
    fs::path tool = FDir.Path() / "profile_tool";
    fs::copy_file(Tool(), tool);
    fs::create_directory(FDir.Path() / "private");
    fs::permissions(FDir.Path() / "private", fs::perms(0700));
    struct Case {
        const char* What;
        fs::path Profile;
        std::string Output;
    } cases[] = {
        { "a folder closed to the reader", FDir.Path() / "private" / "p.db", "0000000E U U\n" },
        { "a folder that is not there", FDir.Path() / "none" / "p.db", "00000000 M M\n" },
    };
    for (const Case& c : cases) {
        // setpriv runs the copied tool as uid and gid 65534 with no extra groups, with USER_INI
        // set and leak detection off. The tool's "values" command prints the error as eight hex
        // digits followed by each state, e.g. "0000000E U U".
        TChildResult read = RunChild(ShellCommand({ "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "env",
            "ASAN_OPTIONS=detect_leaks=0", "USER_INI=" + c.Profile.string(), tool.string(), "values", App, "A", "B" }));
        EXPECT_EQ(read.Output, c.Output) << c.What;
    }
}

// A hot journal left beside the profile: what a reader and a writer do with it when it
// is not the profile owner's alone. (Root owns the profile; "nobody" is another user.)
TEST_F(ProfileTest, AHotJournalIsRolledBackOnlyWhenItIsTheOwnersAlone)
{
    // Each case changes one property of the journal a killed writer left; error 0 means the read
    // rolls it back and sees the committed value.
    struct Case {
        const char* What;
        std::function<void(const fs::path& journal)> Change;
        ERRORID Error; // 0: rolled back and read
    } cases[] = {
        { "the owner's, writable by the owner only", [](const fs::path&) {}, 0 },
        { "owned by another user",
            [](const fs::path& journal) { ASSERT_EQ(::chown(journal.c_str(), 65534, 65534), 0); },
            SQLITE_READONLY_ROLLBACK },
        { "writable by the group", [](const fs::path& journal) { fs::permissions(journal, fs::perms(0664)); },
            SQLITE_READONLY_ROLLBACK },
        { "writable by everyone", [](const fs::path& journal) { fs::permissions(journal, fs::perms(0646)); },
            SQLITE_READONLY_ROLLBACK },
        { "a symlink to the owner's journal",
            [](const fs::path& journal) {
                // The journal moves aside and a relative symlink takes its name, so the path
                // resolves to the same bytes through a link.
                fs::rename(journal, journal.string() + "-elsewhere");
                fs::create_symlink(journal.filename().string() + "-elsewhere", journal);
            },
            SQLITE_CANTOPEN },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TempDir dir;
        ScopedEnv userIni("USER_INI", (dir.Path() / "p.db").c_str());
        // Reassigned so that Journal() and KillWriterMidTransaction act on this case's file.
        FProfile = dir.Path() / "p.db";
        ASSERT_TRUE(Write("Key", "committed"));
        // 0644 on the profile and then on the journal sets the base case, where only the owner may
        // write either; each Change then alters one property.
        fs::permissions(FProfile, fs::perms(0644));
        KillWriterMidTransaction();
        fs::permissions(Journal(), fs::perms(0644));
        c.Change(Journal());
        const std::string file = ReadFileBytes(FProfile);
        const std::string journal = ReadFileBytes(Journal());

        TBatch batch = QueryMany({ "Key" });
        EXPECT_EQ(batch.Error, c.Error);
        if (c.Error == 0) {
            EXPECT_EQ(Describe(batch), "S:committed");
            // symlink_status also sees a dangling link, so a link left behind would still count as
            // a journal.
            EXPECT_FALSE(fs::exists(fs::symlink_status(Journal()))) << "rolled back";
            continue;
        }
        EXPECT_EQ(Describe(batch), "U");
        EXPECT_FALSE(Write("Key", "new"));
        EXPECT_EQ(WinGetLastError(0), c.Error);
        EXPECT_TRUE(ReadFileBytes(FProfile) == file) << "the profile is left as it is";
        EXPECT_TRUE(ReadFileBytes(Journal()) == journal) << "the journal is left as it is";
    }
}

// Sets the process's umask for the life of the object.
class ScopedUmask {
public:
    // umask sets the new mask and answers the old one, which the destructor restores; copying is
    // deleted so the restore happens once.
    explicit ScopedUmask(mode_t mask) : FOld(::umask(mask)) { }
    ~ScopedUmask() { ::umask(FOld); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t FOld;
};

// 07777 keeps the setuid, setgid and sticky bits, so a mode of 01777 is compared whole.
unsigned ModeOf(const fs::path& path) { return static_cast<unsigned>(fs::status(path).permissions()) & 07777; }

TEST_F(ProfileTest, ANewProfileAndItsNewFoldersAreTheUsersAloneWhateverTheUmask)
{
    // The modes expected are 0700 and 0600 under every mask; under 0277 alone a new folder would
    // get 0500 and a file 0400.
    for (mode_t mask : { 0000, 0022, 0277 }) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        TempDir dir;
        fs::create_directory(dir.Path() / "shared");
        // An existing world-writable sticky folder, which must keep its mode while a new folder is
        // made inside it.
        fs::permissions(dir.Path() / "shared", fs::perms(01777));
        ScopedUmask umask(mask);
        {
            ScopedEnv noUserIni("USER_INI", nullptr);
            ScopedEnv config("XDG_CONFIG_HOME", (dir.Path() / "config").c_str());
            ASSERT_TRUE(Write("Key", "v"));
        }
        EXPECT_EQ(ModeOf(dir.Path() / "config"), 0700u);
        EXPECT_EQ(ModeOf(dir.Path() / "config" / "brelvanite"), 0700u);
        EXPECT_EQ(ModeOf(dir.Path() / "config" / "brelvanite" / "user-profile.db"), 0600u);

        ScopedEnv userIni("USER_INI", (dir.Path() / "shared" / "mine" / "p.db").c_str());
        ASSERT_TRUE(Write("Key", "v"));
        // Only folders the write created get 0700; an existing one keeps 01777.
        EXPECT_EQ(ModeOf(dir.Path() / "shared"), 01777u) << "a folder that was there is left as it is";
        EXPECT_EQ(ModeOf(dir.Path() / "shared" / "mine"), 0700u);
        EXPECT_EQ(ModeOf(dir.Path() / "shared" / "mine" / "p.db"), 0600u);
        EXPECT_EQ(Query(App, "Key", "d").Bytes, Z("v"));
    }
}

TEST_F(ProfileTest, AJournalPathThatIsNoFileIsAReadFailureAtOnce)
{
    // Opening a FIFO for reading blocks until some writer opens it, so a library that opened the
    // journal path would hang there.
    struct Case {
        const char* What;
        std::function<void(const fs::path& journal)> Make;
    } cases[] = {
        { "a FIFO", [](const fs::path& journal) { ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0); } },
        { "a directory", [](const fs::path& journal) { fs::create_directory(journal); } },
        { "a symlink to a FIFO",
            [](const fs::path& journal) {
                ASSERT_EQ(::mkfifo((journal.string() + "-fifo").c_str(), 0600), 0);
                fs::create_symlink(journal.filename().string() + "-fifo", journal);
            } },
    };
    ASSERT_TRUE(Write("Key", "stored"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        c.Make(Journal());
        // In the symlink case, the FIFO the deadline watches is the link's target.
        const fs::path fifo = fs::is_symlink(Journal()) ? fs::path(Journal().string() + "-fifo") : Journal();
        // Bounds the wait at 20 s; the message below reads a true result from Finish as the
        // journal having been opened and waited on.
        TFifoDeadline deadline(fifo, std::chrono::seconds(20));
        TBatch batch = QueryMany({ "Key" });
        const bool written = Write("Key", "new");
        const ERRORID writeError = WinGetLastError(0);
        EXPECT_FALSE(deadline.Finish()) << "the profile's journal was opened and waited on";
        EXPECT_EQ(batch.Error, static_cast<ERRORID>(SQLITE_CANTOPEN));
        EXPECT_EQ(Describe(batch), "U");
        EXPECT_FALSE(written);
        EXPECT_EQ(writeError, static_cast<ERRORID>(SQLITE_CANTOPEN));
        // Removes whatever the case made, then a read shows the stored value survived.
        fs::remove(Journal());
        fs::remove(Journal().string() + "-fifo");
        EXPECT_EQ(Describe(QueryMany({ "Key" })), "S:stored");
    }
}

// The profile's path is a link to a file in another folder: the journal that counts is
// the one beside that file, where SQLite looks for it.
TEST_F(ProfileTest, TheJournalOfALinkedProfileIsTheOneBesideItsFile)
{
    struct Case {
        const char* What;
        std::function<void(const fs::path& journal)> Make;
        ERRORID Error;
    } cases[] = {
        { "a FIFO", [](const fs::path& journal) { ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0); }, SQLITE_CANTOPEN },
        { "a hot journal of another user",
            [this](const fs::path& journal) {
                // A hot journal owned by nobody (65534) beside the real file; chown needs root.
                KillWriterMidTransaction();
                ASSERT_EQ(::chown(journal.c_str(), 65534, 65534), 0);
            },
            SQLITE_READONLY_ROLLBACK },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TempDir dir;
        // FProfile names the real file, so Journal() is the journal beside it, not one beside
        // link.db.
        FProfile = dir.Path() / "real" / "p.db";
        {
            ScopedEnv userIni("USER_INI", FProfile.c_str());
            ASSERT_TRUE(Write("Key", "stored"));
        }
        // USER_INI will name this link, while the journal the case makes lies beside its target.
        fs::create_symlink(FProfile, dir.Path() / "link.db");
        ScopedEnv userIni("USER_INI", (dir.Path() / "link.db").c_str());
        c.Make(Journal());
        TFifoDeadline deadline(Journal(), std::chrono::seconds(20));
        TBatch batch = QueryMany({ "Key" });
        EXPECT_FALSE(deadline.Finish()) << "the journal was opened and waited on";
        EXPECT_EQ(batch.Error, c.Error);
        EXPECT_EQ(Describe(batch), "U");
    }
}

TEST_F(ProfileTest, AddingLeavesAStoredValueOfAnyTypeAsItIs)
{
    ASSERT_TRUE(Write("Blob", "bytes"));
    // Values of SQLite's real, integer and text types, which the library itself never writes.
    TRawDatabase(FProfile).Exec("INSERT INTO profile VALUES ('" + std::string(App) + "', 'Real', 0.30000000000000004),"
        " ('" + App + "', 'Integer', 42), ('" + App + "', 'Text', 'text')");
    auto stored = [this](const char* key) {
        return TRawDatabase(FProfile).Text("SELECT typeof(value) || ':' || quote(value) FROM profile WHERE application = '"
            + std::string(App) + "' AND key = '" + key + "'");
    };
    // After an add of "", each existing row keeps its type and value; only the missing key gains a
    // new, empty blob.
    const std::vector<std::pair<const char*, std::string>> expected = {
        { "Blob", "blob:X'6279746573'" },
        { "Real", "real:3.00000000000000044408e-01" },
        { "Integer", "integer:42" },
        { "Text", "text:'text'" },
        { "Missing", "blob:X''" },
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(PrfAddProfileString(HINI_USERPROFILE, App, key, ""), TRUE) << key;
    for (const auto& [key, value] : expected)
        EXPECT_EQ(stored(key), value) << key;
    // A null key is refused with SQLITE_MISUSE.
    EXPECT_EQ(PrfAddProfileString(HINI_USERPROFILE, App, nullptr, ""), FALSE);
    EXPECT_EQ(WinGetLastError(0), static_cast<ERRORID>(SQLITE_MISUSE));
}

TEST_F(ProfileTest, ParentPathThatIsAFileFailsWithCantOpen)
{
    // Write answers the path of the file it made, used here as the profile's folder.
    fs::path parent = FDir.Write("plain", "a regular file");
    ScopedEnv userIni("USER_INI", (parent / "profile.db").c_str());
    EXPECT_EQ(Query(App, "Key", "d").Bytes, Z("d"));
    EXPECT_FALSE(Write("Key", "v"));
    // 0x0E, SQLITE_CANTOPEN; the file standing in for the folder is left unchanged.
    EXPECT_EQ(WinGetLastError(0), 0x0Eu);
    EXPECT_EQ(ReadFileBytes(parent), "a regular file");
}

TEST_F(ProfileTest, RefusedArgumentsFailAndDeleteNothing)
{
    ASSERT_TRUE(Write("Key", "kept"));
    // A null value is refused with SQLITE_MISUSE rather than taken as a deletion; the read below
    // still sees "kept".
    EXPECT_EQ(PrfWriteProfileString(HINI_USERPROFILE, App, "Key", nullptr), FALSE);
    EXPECT_EQ(WinGetLastError(0), static_cast<ERRORID>(SQLITE_MISUSE));
    EXPECT_EQ(PrfWriteProfileString(HINI_USERPROFILE, App, nullptr, "v"), FALSE);
    EXPECT_EQ(PrfWriteProfileString(HINI_USERPROFILE, nullptr, "Key", "v"), FALSE);
    // Handle 0 is refused.
    EXPECT_EQ(PrfWriteProfileString(0, App, "Key", "v"), FALSE);
    EXPECT_EQ(Query(App, "Key", "d").Bytes, Z("kept"));
}

TEST_F(ProfileTest, LastErrorBelongsToTheThreadAndIsResetByReading)
{
    fs::path parent = FDir.Write("plain", "x");
    ScopedEnv userIni("USER_INI", (parent / "profile.db").c_str());
    EXPECT_FALSE(Write("Key", "v"));
    ERRORID otherThread = 1;
    // A new thread reads 0, so the error belongs to the thread that failed.
    std::thread([&] { otherThread = WinGetLastError(0); }).join();
    EXPECT_EQ(otherThread, 0u);
    // The first read answers 0x0E and clears it; the second answers 0.
    EXPECT_EQ(WinGetLastError(0), 0x0Eu);
    EXPECT_EQ(WinGetLastError(0), 0u);
}

TEST(ProfileBusyTimeoutTest, ComesFromTheEnvironmentWithinLimits)
{
    // Unset, empty, negative, above 600000, with trailing junk or overflowing, the value falls
    // back to 5000 ms; 0 through 600000 are taken as given.
    struct Case {
        const char* Value;
        int Expected;
    } cases[] = {
        { nullptr, 5000 }, { "", 5000 }, { "250", 250 }, { "0", 0 }, { "600000", 600000 },
        { "600001", 5000 }, { "-1", 5000 }, { "12abc", 5000 }, { "99999999999999999999", 5000 },
    };
    for (const Case& c : cases) {
        ScopedEnv busy("BRELVANITE_PROFILE_BUSY_MS", c.Value);
        EXPECT_EQ(ProfileBusyTimeoutMs(), c.Expected) << (c.Value ? c.Value : "(unset)");
    }
}

TEST_F(ProfileTest, WriteFailsWithBusyWhileAnotherProcessHoldsTheLock)
{
    ASSERT_TRUE(Write("Key", "earlier"));
    const std::string before = ReadFileBytes(FProfile);
    // 200 ms, so both the write and the read below give up while the lock is still held.
    ScopedEnv busy("BRELVANITE_PROFILE_BUSY_MS", "200");
    TProfileLockHolder holder;
    ASSERT_EQ(holder.Hold(FProfile), "held");
    EXPECT_FALSE(Write("Key", "later"));
    // 5 is the value of SQLITE_BUSY.
    EXPECT_EQ(WinGetLastError(0), 5u);
    EXPECT_EQ(Query(App, "Key", "d").Bytes, Z("d")) << "a read that outwaits its timeout answers the default";
    ASSERT_TRUE(holder.Release());
    EXPECT_EQ(ReadFileBytes(FProfile), before);
    EXPECT_EQ(Query(App, "Key", "d").Bytes, Z("earlier"));
}

TEST_F(ProfileTest, ReadWaitsOutAShortLock)
{
    // Without /proc/self/syscall, ThreadSleeps cannot see the reader waiting.
    if (!std::ifstream("/proc/self/syscall"))
        GTEST_SKIP() << "this system does not show what a thread waits in";
    ASSERT_TRUE(Write("Key", "value"));
    // Far longer than the lock is held: the reader must never give up here.
    ScopedEnv busy("BRELVANITE_PROFILE_BUSY_MS", "120000");
    TProfileLockHolder holder;
    ASSERT_EQ(holder.Hold(FProfile), "held");
    // Stays 0 until the reader thread records its own id, so ThreadSleeps is not called before
    // then.
    std::atomic<pid_t> readerThread { 0 };
    std::atomic<bool> answered { false };
    TQuery read;
    std::thread reader([&] {
        readerThread = ::gettid();
        read = Query(App, "Key", "d");
        answered = true;
    });
    // The lock is let go once the reader waits for it; a reader that does not wait
    // answers first. The guard ends the look at a reader that waits some other way.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool waits = false;
    // Spins until the reader answers, is seen asleep in a retry, or the guard passes; waits is
    // assigned inside the condition and only while no answer has come.
    while (!answered && !(waits = readerThread != 0 && ThreadSleeps(readerThread))
        && std::chrono::steady_clock::now() < guard)
        std::this_thread::yield();
    EXPECT_FALSE(answered) << "the reader answered while the lock was held";
    EXPECT_TRUE(answered || waits) << "the reader was never seen waiting for the lock";
    ASSERT_TRUE(holder.Release());
    reader.join();
    EXPECT_EQ(read.Bytes, Z("value"));
    EXPECT_TRUE(Write("Key", "after the lock"));
    EXPECT_EQ(Query(App, "Key", "d").Bytes, Z("after the lock"));
}

// Root ignores file modes, so the read-only case is shown with a writer that runs as
// the unprivileged user "nobody".
TEST_F(ProfileTest, ReadOnlyProfileOfAnotherUserIsLeftAlone)
{
    if (std::system("id -u | grep -qx 0") != 0)
        GTEST_SKIP() << "needs root to start a process as another user";
    if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "setpriv is not installed";
    // 0755 lets nobody into the directory where the copied tool is run.
    fs::permissions(FDir.Path(), fs::perms(0755));
    fs::path tool = FDir.Path() / "profile_tool";
    fs::copy_file(Tool(), tool);
    ASSERT_TRUE(Write("Key", "root's value"));
    // 0644 lets nobody read the profile but not write it.
    fs::permissions(FProfile, fs::perms(0644));
    const std::string before = ReadFileBytes(FProfile);

    // Runs the copied tool as uid and gid 65534 with USER_INI naming root's profile; words holds
    // the tool's command and arguments.
    auto asNobody = [&](std::vector<std::string> words) {
        std::vector<std::string> command { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
            "env", "ASAN_OPTIONS=detect_leaks=0", "USER_INI=" + FProfile.string(), tool.string() };
        command.insert(command.end(), words.begin(), words.end());
        return RunChild(ShellCommand(command));
    };
    TChildResult read = asNobody({ "read", App, "Key", "d" });
    EXPECT_EQ(read.Output, "root's value\n");
    TChildResult write = asNobody({ "write", App, "Key", "nobody's value" });
    EXPECT_NE(write.ExitCode, 0);
    // The tool prints a line starting "fail " when its write is refused.
    EXPECT_EQ(write.Output.substr(0, 5), "fail ") << write.Output;
    EXPECT_EQ(ReadFileBytes(FProfile), before);
    EXPECT_EQ(Query(App, "Key", "d").Bytes, Z("root's value"));
}

// Kills a writer before each of the file steps of its first writes in turn, in the
// middle of a commit as often as not, and reads after each kill with the program's own
// query: every write that answered TRUE must be seen, whole, and a journal the kill left
// behind is rolled back by that read. The writer stops before the step itself, so the
// same steps are hit however fast the machine runs. The figures go to the test's output.
TEST_F(ProfileTest, EveryAcknowledgedWriteSurvivesAKillAtAnyMoment)
{
    // A write takes about two dozen file steps once the profile holds every key; round
    // r stops its writer before step r + 1, so the kills sweep every step of a writer's
    // first five writes or so.
    constexpr int Rounds = 120;
    // Eight keys of 6000-byte values, so each write changes several pages and a commit takes many
    // file steps.
    constexpr int Keys = 8;
    constexpr int Bytes = 6000;
    const std::string journalMagic("\xD9\xD5\x05\xF9\x20\xA1\x63\xD7", 8);
    // 10 s, so the read after a kill waits for a lock rather than failing.
    ScopedEnv busy("BRELVANITE_PROFILE_BUSY_MS", "10000");
    std::vector<std::string> keys;
    for (int k = 0; k < Keys; ++k)
        keys.push_back("Seq" + std::to_string(k));
    // For each key, the highest acknowledged sequence number, or -1 while none has been
    // acknowledged.
    std::vector<long> acknowledged(Keys, -1);
    long next = 0;
    int acks = 0, missing = 0, unreadable = 0, journalsLeft = 0, hotJournals = 0, rolledBack = 0;
    std::map<std::string, int> killsBefore;
    for (int round = 0; round < Rounds; ++round) {
        // Each writer starts its sequence where the last acknowledged one ended, so that
        // a later value of a key always carries a higher number.
        TBackgroundChild writer;
        // Passes the first sequence number to use and the step to stop before (round + 1); Start
        // answers "ready" once the writer is running.
        ASSERT_EQ(writer.Start("exec " + ShellCommand({ Tool().string(), "writeseq", App, "Seq", std::to_string(Keys),
            std::to_string(Bytes), std::to_string(next), std::to_string(round + 1) })), "ready");
        std::string line = writer.ReadLine();
        // Each "ack N" line is a write the writer saw succeed; N % Keys picks the key, e.g. N 13
        // is Seq5, and next becomes 14.
        for (; line.rfind("ack ", 0) == 0; line = writer.ReadLine()) {
            long i = std::stol(line.substr(4));
            acknowledged[static_cast<std::size_t>(i % Keys)] = i;
            next = i + 1;
            ++acks;
        }
        // "stopped before " is 15 characters, so substr(15) is the step's name, counted in
        // killsBefore.
        ASSERT_EQ(line.rfind("stopped before ", 0), 0u) << "round " << round << ": " << line;
        ++killsBefore[line.substr(15)];
        // Kills the writer, then Finish waits for its end.
        writer.Kill();
        writer.Finish();
        // A write that was never acknowledged may have committed: the next writer must
        // not reuse its number.
        next += Keys;
        // A journal is hot once its header is written, unless the profile is still empty:
        // any other is left for the next writer.
        journalsLeft += fs::exists(Journal());
        // A missing journal reads as empty and so is not hot; a journal counts as hot when it
        // starts with the journal magic and the profile is not empty.
        const bool hot = ReadFileBytes(Journal()).rfind(journalMagic, 0) == 0 && fs::file_size(FProfile) > 0;
        hotJournals += hot;
        // The program's own batch read, which must roll back any hot journal and see every
        // acknowledged value.
        TBatch batch = QueryMany(keys);
        rolledBack += hot && !fs::exists(Journal());
        if (batch.Error != 0)
            ++unreadable;
        for (int k = 0; k < Keys; ++k) {
            const TProfileValue& value = batch.Values[static_cast<std::size_t>(k)];
            // -1 for a value that is not stored; a stored value that gives a negative number is
            // counted as torn.
            long seen = value.State == TProfileValueState::Stored ? SequenceNumber(value.Bytes, Bytes) : -1;
            // A key counts as missing when its last acknowledged write, or a later one, is not
            // what the read sees.
            if (acknowledged[k] >= 0 && seen < acknowledged[k])
                ++missing;
            EXPECT_TRUE(value.State != TProfileValueState::Stored || seen >= 0)
                << "a torn value under " << keys[k] << " after a kill " << line;
        }
    }
    std::printf("kills %d, acknowledged writes %d, missing %d, unreadable %d, journals left by a kill %d, of them hot "
                "%d, rolled back by the read %d\nkills before:",
        Rounds, acks, missing, unreadable, journalsLeft, hotJournals, rolledBack);
    for (const auto& [step, count] : killsBefore)
        std::printf(" %s %d;", step.c_str(), count);
    std::printf("\n");
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(unreadable, 0);
    // More acknowledgements than rounds shows that kills also fell after a writer's first write.
    EXPECT_GT(acks, Rounds) << "the kills fell in the first write of each writer";
    EXPECT_GT(hotJournals, 0) << "no kill left a journal for the read to roll back";
    EXPECT_EQ(rolledBack, hotJournals) << "a hot journal outlived the read";
}

TEST_F(ProfileTest, ConcurrentWritersLoseNothing)
{
    // 4 writers of 200 keys each, 800 keys in all, each under its own prefix.
    constexpr int Writers = 4;
    constexpr int WritesEach = 200;
    // 60 s, so writers wait for one another's locks rather than failing.
    ScopedEnv busy("BRELVANITE_PROFILE_BUSY_MS", "60000");
    std::string command;
    for (int w = 0; w < Writers; ++w)
        command += ShellCommand({ Tool().string(), "writemany", App, "W" + std::to_string(w) + "_", std::to_string(WritesEach) }) + " & ";
    command += "wait";
    TChildResult result = RunChild(command);
    EXPECT_EQ(result.Output, "ok\nok\nok\nok\n");
    for (int w = 0; w < Writers; ++w)
        for (int i = 0; i < WritesEach; ++i) {
            std::string key = "W" + std::to_string(w) + "_" + std::to_string(i);
            // Every key of every writer must hold "value i", so no write was lost to a competing
            // one.
            ASSERT_EQ(Query(App, key.c_str(), "missing").Bytes, Z("value " + std::to_string(i))) << key;
        }
}

} // namespace
