// Acts on the user profile from a separate process, for the profile tests:
//   profile_tool hold <file>                  holds an exclusive lock, prints "held", and
//                                             lets go at a line or the end of its input
//   profile_tool failon <file> <key>          makes every write of Key fail
//   profile_tool rawset <file> <app> <key> <hex>
//                                             stores raw bytes, as another program may
//   profile_tool write <app> <key> <value>    prints "ok" or "fail XXXXXXXX"
//   profile_tool read <app> <key> <default>   prints the value read
//   profile_tool values <app> <key>...        reads the keys in one go and prints the
//                                             error id in hex, then per key "S:<hex>",
//                                             "M" (missing) or "U" (unreadable)
//   profile_tool sql <file> <statements>      runs SQL on the file as another program
//                                             would and prints each row of the last
//                                             statement, its columns joined by "|"
//   profile_tool writemany <app> <prefix> <count>
//                                             writes <prefix><i> = "value <i>", prints "ok"
//   profile_tool diemidwrite <file> <app>     overwrites every value of App in a
//                                             transaction too large for its page cache,
//                                             so pages reach the file, then dies by
//                                             SIGKILL before committing: a hot journal
//   profile_tool writeseq <app> <prefix> <keys> <bytes> <first> <stop>
//                                             prints "ready", then writes from i = <first>
//                                             on, <prefix><i mod keys> = SequenceValue(i)
//                                             of <bytes> bytes, printing "ack <i>" once
//                                             each write has answered TRUE; before its
//                                             <stop>-th file step it prints "stopped
//                                             before <step> of <file>" and waits to be
//                                             killed (it ends at the end of its input)
// The profile is the one the environment names (USER_INI).
#include "ProfileSequence.h"
#include "TestSupport.h"
#include "platform/core/Profile.h"

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The lock lasts until the test says so, whatever the machine's speed; a test that ends
// without saying so ends the input, so no holder outlives its test.
int Hold(const char* file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::printf("error %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    for (int ch = std::getchar(); ch != EOF && ch != '\n'; ch = std::getchar()) { }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

int FailOn(const char* file, const char* key)
{
    sqlite3* db = nullptr;
    std::string sql = "CREATE TRIGGER fail_on_key BEFORE INSERT ON profile WHEN NEW.key = '"
        + std::string(key) + "' BEGIN SELECT RAISE(ABORT, 'refused'); END";
    int rc = sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        std::printf("error %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}

int RawSet(const char* file, const char* application, const char* key, const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO profile VALUES (?1, ?2, ?3)", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, application, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, key, -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(statement, 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    }
    if (rc != SQLITE_OK)
        std::printf("error %s\n", sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}

int Write(const char* application, const char* key, const char* value)
{
    if (PrfWriteProfileString(HINI_USERPROFILE, application, key, value) == TRUE) {
        std::printf("ok\n");
        return 0;
    }
    std::printf("fail %08X\n", static_cast<unsigned>(WinGetLastError(0)));
    return 1;
}

int Read(const char* application, const char* key, const char* defaultValue)
{
    char buffer[256];
    ULONG count = PrfQueryProfileString(HINI_USERPROFILE, application, key, defaultValue, buffer, sizeof buffer);
    std::printf("%.*s\n", count > 0 ? static_cast<int>(count - 1) : 0, buffer);
    return 0;
}

int Values(const char* application, char** keys, int count)
{
    std::vector<TProfileValue> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        values[static_cast<std::size_t>(i)].Key = keys[i];
    ERRORID error = PrfQueryProfileValues(HINI_USERPROFILE, application, values.data(), static_cast<ULONG>(count));
    std::printf("%08X", static_cast<unsigned>(error));
    for (const TProfileValue& value : values) {
        switch (value.State) {
        case TProfileValueState::Stored:
            std::printf(" S:%s", Hex(value.Bytes).c_str());
            break;
        case TProfileValueState::Missing:
            std::printf(" M");
            break;
        case TProfileValueState::Unreadable:
            std::printf(" U");
            break;
        }
    }
    std::printf("\n");
    return 0;
}

int Sql(const char* file, const char* sql)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto printRow = [](void*, int columns, char** texts, char**) {
        for (int i = 0; i < columns; ++i)
            std::printf("%s%s", i ? "|" : "", texts[i] ? texts[i] : "<null>");
        std::printf("\n");
        return 0;
    };
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, sql, printRow, nullptr, nullptr);
    if (rc != SQLITE_OK)
        std::printf("error %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}

int WriteMany(const char* application, const char* prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        std::string key = prefix + std::to_string(i);
        std::string value = "value " + std::to_string(i);
        if (PrfWriteProfileString(HINI_USERPROFILE, application, key.c_str(), value.c_str()) != TRUE) {
            std::printf("fail %08X at %d\n", static_cast<unsigned>(WinGetLastError(0)), i);
            return 1;
        }
    }
    std::printf("ok\n");
    return 0;
}

int DieMidWrite(const char* file, const char* application)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 8; BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "UPDATE profile SET value = ?2 WHERE application = ?1", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, application, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, "uncommitted", -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    }
    sqlite3_finalize(statement);
    // Rows large enough to overflow the small cache, so the changed pages are spilled
    // into the database file while the journal still holds the committed ones.
    for (int i = 0; rc == SQLITE_OK && i < 400; ++i) {
        std::string sql = "INSERT OR REPLACE INTO profile VALUES ('filler', 'F" + std::to_string(i) + "', zeroblob(3000))";
        rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        std::printf("error %s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::fflush(stdout);
    std::raise(SIGKILL);
    return 1;
}

// The file steps SQLite takes for the writer: creating a file, writing, truncating or
// syncing one, deleting one. The writer stops before a chosen step, so that a test kills
// it at a point of its own progress rather than at a time, which a busy machine would
// move. Every other call goes straight to the system's own file layer.
namespace Steps {

struct TFile {
    sqlite3_file Base;
    const char* Kind;
    sqlite3_file* Real; // the system layer's file, kept right behind this one
};

sqlite3_vfs* RealVfs = nullptr;
sqlite3_vfs Vfs;
long Count = 0;
long StopAt = 0;

void Step(const char* what, const char* kind)
{
    if (++Count != StopAt)
        return;
    std::printf("stopped before %s of %s\n", what, kind);
    std::fflush(stdout);
    for (int ch = std::getchar(); ch != EOF; ch = std::getchar()) { }
    std::_Exit(1);
}

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<TFile*>(file)->Real; }
const char* Kind(sqlite3_file* file) { return reinterpret_cast<TFile*>(file)->Kind; }

int Close(sqlite3_file* file) { return Real(file)->pMethods->xClose(Real(file)); }
int Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset)
{
    return Real(file)->pMethods->xRead(Real(file), data, amount, offset);
}
int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    Step("write", Kind(file));
    return Real(file)->pMethods->xWrite(Real(file), data, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    Step("truncate", Kind(file));
    return Real(file)->pMethods->xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags)
{
    Step("sync", Kind(file));
    return Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Real(file)->pMethods->xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int level) { return Real(file)->pMethods->xLock(Real(file), level); }
int Unlock(sqlite3_file* file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* result)
{
    return Real(file)->pMethods->xCheckReservedLock(Real(file), result);
}
int FileControl(sqlite3_file* file, int op, void* argument)
{
    return Real(file)->pMethods->xFileControl(Real(file), op, argument);
}
int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return Real(file)->pMethods->xDeviceCharacteristics(Real(file)); }

// Version 1: no shared memory and no memory mapping, which a rollback journal needs
// neither of.
const sqlite3_io_methods Methods = { 1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock,
    CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr };

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    TFile* step = reinterpret_cast<TFile*>(file);
    step->Real = reinterpret_cast<sqlite3_file*>(step + 1);
    step->Kind = (flags & SQLITE_OPEN_MAIN_JOURNAL) ? "journal" : (flags & SQLITE_OPEN_MAIN_DB) ? "profile" : "file";
    if (flags & SQLITE_OPEN_CREATE)
        Step("open", step->Kind);
    int rc = RealVfs->xOpen(RealVfs, name, step->Real, flags, outFlags);
    // SQLite closes a file whose methods are set even when the open failed.
    step->Base.pMethods = step->Real->pMethods ? &Methods : nullptr;
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDirectory)
{
    Step("delete", "journal");
    return RealVfs->xDelete(RealVfs, name, syncDirectory);
}

void Install(long stopAt)
{
    RealVfs = sqlite3_vfs_find(nullptr);
    Vfs = *RealVfs;
    Vfs.iVersion = 1;
    Vfs.szOsFile = static_cast<int>(sizeof(TFile)) + RealVfs->szOsFile;
    Vfs.zName = "steps";
    Vfs.pNext = nullptr;
    Vfs.xOpen = Open;
    Vfs.xDelete = Delete;
    StopAt = stopAt;
    sqlite3_vfs_register(&Vfs, 1);
}

} // namespace Steps

int WriteSequence(const char* application, const char* prefix, int keys, int bytes, long first, long stopAt)
{
    Steps::Install(stopAt);
    std::printf("ready\n");
    std::fflush(stdout);
    for (long i = first;; ++i) {
        std::string key = prefix + std::to_string(i % keys);
        std::string value = SequenceValue(i, bytes);
        if (PrfWriteProfileString(HINI_USERPROFILE, application, key.c_str(), value.c_str()) != TRUE) {
            std::printf("fail %08X at %ld\n", static_cast<unsigned>(WinGetLastError(0)), i);
            return 1;
        }
        std::printf("ack %ld\n", i);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "hold" && argc == 3)
        return Hold(argv[2]);
    if (command == "failon" && argc == 4)
        return FailOn(argv[2], argv[3]);
    if (command == "rawset" && argc == 6)
        return RawSet(argv[2], argv[3], argv[4], argv[5]);
    if (command == "write" && argc == 5)
        return Write(argv[2], argv[3], argv[4]);
    if (command == "read" && argc == 5)
        return Read(argv[2], argv[3], argv[4]);
    if (command == "diemidwrite" && argc == 4)
        return DieMidWrite(argv[2], argv[3]);
    if (command == "writeseq" && argc == 8)
        return WriteSequence(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atol(argv[6]),
            std::atol(argv[7]));
    if (command == "values" && argc >= 4)
        return Values(argv[2], argv + 3, argc - 3);
    if (command == "sql" && argc == 4)
        return Sql(argv[2], argv[3]);
    if (command == "writemany" && argc == 5)
        return WriteMany(argv[2], argv[3], std::atoi(argv[4]));
    std::fprintf(stderr, "usage: profile_tool hold|failon|rawset|write|read|values|sql|writemany|diemidwrite|writeseq ...\n");
    return 2;
}
