#include "platform/core/Profile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// "BRLV": marks a database as this system's profile, so that a database of any other
// kind found at the profile's path is recognised and left alone.
constexpr int ProfileApplicationId = 0x42524C56;
constexpr int DefaultBusyTimeoutMs = 5000;
constexpr int MaxBusyTimeoutMs = 600000;

constexpr const char* CreateTableSql =
    "CREATE TABLE profile ("
    " application TEXT NOT NULL,"
    " key TEXT NOT NULL,"
    " value BLOB NOT NULL,"
    " PRIMARY KEY (application, key)"
    ") WITHOUT ROWID";

constexpr const char* UpsertSql =
    "INSERT INTO profile (application, key, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (application, key) DO UPDATE SET value = excluded.value";

constexpr const char* InsertIfAbsentSql =
    "INSERT INTO profile (application, key, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (application, key) DO NOTHING";

constexpr const char* SelectSql = "SELECT value FROM profile WHERE application = ?1 AND key = ?2";

thread_local ERRORID LastError = 0;

// The profile's host path; empty when no location can be worked out. The path is made
// absolute so that a name beginning with "file:" is never taken for a URI.
std::string ProfilePath()
{
    std::error_code ec;
    const char* userIni = std::getenv("USER_INI");
    if (userIni && *userIni) {
        fs::path path = fs::absolute(userIni, ec);
        return ec ? std::string() : path.string();
    }
    fs::path base;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules ask.
    if (configHome && configHome[0] == '/')
        base = configHome;
    else if (home && home[0] == '/')
        base = fs::path(home) / ".config";
    else
        return {};
    return (base / "brelvanite" / "user-profile.db").string();
}

// Only "no such file" means that there is no profile yet. A folder that may not be
// searched, a symlink loop or anything else that keeps the path from being reached is a
// failure: taken for "no profile", it would show stored values as missing and let the
// next Apply write over them. Only a regular file is opened; a FIFO or a device at the
// profile's path would make SQLite block or read garbage.
int StatProfile(const std::string& path, struct stat& status)
{
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT ? SQLITE_NOTFOUND : SQLITE_CANTOPEN;
    return S_ISREG(status.st_mode) ? SQLITE_OK : SQLITE_CANTOPEN;
}

// The rollback journal beside the profile, looked at without following a link, before
// SQLite opens it. Rolling a journal back copies its pages into the profile, so only one
// that the profile's owner alone could have written may be rolled back: where others may
// write to the folder, anyone could plant one. SQLite is not even let open another's
// journal, since a process running as root hands every journal it opens to the
// profile's owner. A journal path that is not a regular file is refused as well: opening
// a FIFO blocks until someone writes to it. Answers SQLITE_OK with Present telling
// whether there is a journal of the owner's, SQLITE_READONLY_ROLLBACK for the journal of
// anyone else, or SQLITE_CANTOPEN.
int CheckJournal(const std::string& path, const struct stat& profile, bool& present)
{
    present = false;
    // SQLite follows the links of the profile's path and keeps the journal beside the
    // file they lead to.
    char* real = ::realpath(path.c_str(), nullptr);
    const std::string journal = (real ? std::string(real) : path) + "-journal";
    std::free(real);
    struct stat status;
    if (::lstat(journal.c_str(), &status) != 0)
        return errno == ENOENT ? SQLITE_OK : SQLITE_CANTOPEN;
    if (!S_ISREG(status.st_mode))
        return SQLITE_CANTOPEN;
    if (status.st_uid != profile.st_uid || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return SQLITE_READONLY_ROLLBACK;
    present = true;
    return SQLITE_OK;
}

// Makes the missing folders of the path 0700, whatever the umask, as the base-directory
// rules ask of a folder that holds a user's settings; folders that exist are left as
// they are.
bool MakeFolders(const fs::path& folder)
{
    struct stat status;
    if (::stat(folder.c_str(), &status) == 0)
        return S_ISDIR(status.st_mode);
    if (errno != ENOENT)
        return false;
    const fs::path parent = folder.parent_path();
    if (parent != folder && !MakeFolders(parent))
        return false;
    if (::mkdir(folder.c_str(), 0700) != 0)
        return errno == EEXIST && ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    // mkdir's mode passes through the umask, which may take the owner's own bits.
    return ::chmod(folder.c_str(), 0700) == 0;
}

// Creates the empty profile 0600, whatever the umask, before SQLite opens it: SQLite would
// make it 0644, and its journals take the profile's mode. Another process that created it
// first is no failure. Answers as StatProfile for the file that is there then.
int CreateProfile(const std::string& path, struct stat& status)
{
    if (!MakeFolders(fs::path(path).parent_path()))
        return SQLITE_CANTOPEN;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const bool modeSet = ::fchmod(fd, 0600) == 0;
        ::close(fd);
        if (!modeSet)
            return SQLITE_CANTOPEN;
    } else if (errno != EEXIST) {
        return SQLITE_CANTOPEN;
    }
    int rc = StatProfile(path, status);
    return rc == SQLITE_NOTFOUND ? SQLITE_CANTOPEN : rc;
}

class TConnection {
public:
    TConnection() = default;
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;
    ~TConnection() { sqlite3_close_v2(FDb); }

    // Answers SQLite's extended result code.
    int Open(const std::string& path, int flags)
    {
        int rc = sqlite3_open_v2(path.c_str(), &FDb, flags | SQLITE_OPEN_EXRESCODE, nullptr);
        if (rc != SQLITE_OK)
            return rc;
        sqlite3_extended_result_codes(FDb, 1);
        sqlite3_busy_timeout(FDb, ProfileBusyTimeoutMs());
        sqlite3_db_config(FDb, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(FDb, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        return SQLITE_OK;
    }

    sqlite3* Db() const { return FDb; }

    int Exec(const char* sql) { return sqlite3_exec(FDb, sql, nullptr, nullptr, nullptr); }

    // Runs a statement that answers one integer (a pragma, a count).
    int QueryInt(const char* sql, long long& value)
    {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(FDb, sql, -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW) {
                value = sqlite3_column_int64(statement, 0);
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                value = 0;
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(statement);
        return rc;
    }

    int QueryText(const char* sql, std::string& value)
    {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(FDb, sql, -1, &statement, nullptr);
        value.clear();
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(statement, 0);
                if (text)
                    value = reinterpret_cast<const char*>(text);
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(statement);
        return rc;
    }

private:
    sqlite3* FDb = nullptr;
};

// A file that is not empty is a profile only with our application id and the table;
// anything else answers SQLITE_NOTADB.
int CheckIsProfile(TConnection& connection)
{
    long long applicationId = 0;
    int rc = connection.QueryInt("PRAGMA application_id", applicationId);
    if (rc != SQLITE_OK)
        return rc;
    if (applicationId != ProfileApplicationId)
        return SQLITE_NOTADB;
    long long tables = 0;
    rc = connection.QueryInt("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'profile'", tables);
    if (rc != SQLITE_OK)
        return rc;
    return tables == 1 ? SQLITE_OK : SQLITE_NOTADB;
}

// Inside the write transaction: an empty file (new, or left empty by a creator that
// failed) is made a profile; anything else must already be one. A foreign database
// answers SQLITE_NOTADB and is not touched. The transaction's write lock keeps any
// other process from filling the file between the size check and the creation.
int PrepareProfile(TConnection& connection, const std::string& path)
{
    std::error_code ec;
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec)
        return SQLITE_CANTOPEN;
    if (size == 0) {
        int rc = connection.Exec(("PRAGMA application_id = " + std::to_string(ProfileApplicationId)).c_str());
        if (rc == SQLITE_OK)
            rc = connection.Exec(CreateTableSql);
        return rc;
    }
    return CheckIsProfile(connection);
}

// A rollback journal needs no shared-memory file, so readers also work where they may
// not write, and on a network home. For the rollback modes the setting belongs to the
// connection alone; leaving WAL mode rewrites the file's header, so that is done only
// to a file already known to be a profile.
int UseRollbackJournal(TConnection& connection)
{
    std::string mode;
    int rc = connection.QueryText("PRAGMA journal_mode", mode);
    if (rc != SQLITE_OK)
        return rc;
    if (mode == "wal") {
        long long applicationId = 0;
        rc = connection.QueryInt("PRAGMA application_id", applicationId);
        if (rc != SQLITE_OK)
            return rc;
        if (applicationId != ProfileApplicationId)
            return SQLITE_NOTADB;
    }
    return connection.Exec("PRAGMA journal_mode = DELETE");
}

// Runs Sql (an insert of the three parameters) for one value.
int Store(TConnection& connection, const char* sql, const char* application, const char* key, std::string_view value)
{
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(connection.Db(), sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, application, static_cast<int>(std::strlen(application)), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, key, static_cast<int>(std::strlen(key)), SQLITE_TRANSIENT);
        // A non-null pointer with length 0 binds an empty blob, not NULL.
        sqlite3_bind_blob(statement, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc;
}

// True when the file's header names it a profile. Nothing else is ever opened, by a
// read or a write: opening a database for writing rolls back its hot journal, a
// read-only connection may leave files beside it, and a file of any other kind must
// stay as it is, journal included.
bool HeaderIsProfile(const std::string& path)
{
    unsigned char header[72] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::size_t count = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    if (count < sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0)
        return false;
    // The application id is a big-endian 32-bit number at offset 68.
    std::uint32_t id = (std::uint32_t(header[68]) << 24) | (std::uint32_t(header[69]) << 16)
        | (std::uint32_t(header[70]) << 8) | std::uint32_t(header[71]);
    return id == static_cast<std::uint32_t>(ProfileApplicationId);
}

// What a read and a write look at before SQLite opens the profile, whose status is
// Profile. An empty file is a profile no write has filled yet; anything else must say it
// is one, or it is not opened at all. The journal beside it must pass CheckJournal;
// Journal tells whether there is one of the owner's.
int CheckBeforeOpening(const std::string& path, const struct stat& profile, bool& journal)
{
    if (profile.st_size > 0 && !HeaderIsProfile(path))
        return SQLITE_NOTADB;
    return CheckJournal(path, profile, journal);
}

int WriteValue(const char* sql, const char* application, const char* key, std::string_view value)
{
    std::string path = ProfilePath();
    if (path.empty())
        return SQLITE_CANTOPEN;
    struct stat profile;
    int rc = StatProfile(path, profile);
    if (rc == SQLITE_NOTFOUND)
        rc = CreateProfile(path, profile);
    // The write's own transaction would roll back a journal that is there.
    bool journal = false;
    if (rc == SQLITE_OK)
        rc = CheckBeforeOpening(path, profile, journal);
    if (rc != SQLITE_OK)
        return rc;

    TConnection connection;
    rc = connection.Open(path, SQLITE_OPEN_READWRITE);
    if (rc != SQLITE_OK)
        return rc;
    rc = UseRollbackJournal(connection);
    if (rc == SQLITE_OK)
        rc = connection.Exec("PRAGMA synchronous = FULL");
    if (rc != SQLITE_OK)
        return rc;
    rc = connection.Exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return rc;
    rc = PrepareProfile(connection, path);
    if (rc == SQLITE_OK)
        rc = Store(connection, sql, application, key, value);
    if (rc == SQLITE_OK)
        rc = connection.Exec("COMMIT");
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(connection.Db()))
        connection.Exec("ROLLBACK");
    return rc;
}

// Opens the profile and starts a read transaction; its first statement takes the shared
// lock, waiting out another process's lock once.
int StartReading(TConnection& connection, const std::string& path, int flags, long long& pages)
{
    // Never with SQLITE_OPEN_CREATE: a read must not make a profile appear.
    int rc = connection.Open(path, flags);
    if (rc == SQLITE_OK)
        rc = connection.Exec("BEGIN");
    if (rc == SQLITE_OK)
        rc = connection.QueryInt("PRAGMA page_count", pages);
    return rc;
}

// Opens the profile for reading and starts the one read transaction of the query.
// Answers SQLITE_OK, SQLITE_NOTFOUND when there is no profile yet (no location, no file,
// or a file no write has filled), or the error id.
int BeginReading(TConnection& connection)
{
    std::string path = ProfilePath();
    if (path.empty())
        return SQLITE_NOTFOUND;
    struct stat profile;
    bool journal = false;
    int rc = StatProfile(path, profile);
    if (rc == SQLITE_OK)
        rc = CheckBeforeOpening(path, profile, journal);
    if (rc != SQLITE_OK)
        return rc;
    // Only with a journal of the owner's is the profile opened for writing, so that SQLite
    // rolls back what a writer that died while committing left, and every committed value
    // is seen. Without one it is opened read-only, which never rolls back: a journal that
    // appears after the look above then makes the read fail instead.
    long long pages = 0;
    rc = StartReading(connection, path, journal ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, pages);
    if (rc != SQLITE_OK)
        return rc;
    // Empty: new, left empty by a creator that failed, or rolled back to empty.
    if (pages == 0)
        return SQLITE_NOTFOUND;
    return CheckIsProfile(connection);
}

int SelectValue(TConnection& connection, const char* application, TProfileValue& value)
{
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(connection.Db(), SelectSql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, application, static_cast<int>(std::strlen(application)), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, value.Key, static_cast<int>(std::strlen(value.Key)), SQLITE_TRANSIENT);
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            // Whatever type another program stored, its bytes are the value.
            const void* bytes = sqlite3_column_blob(statement, 0);
            int size = sqlite3_column_bytes(statement, 0);
            value.Bytes.assign(bytes ? static_cast<const char*>(bytes) : "", bytes ? static_cast<std::size_t>(size) : 0);
            value.State = TProfileValueState::Stored;
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            value.State = TProfileValueState::Missing;
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

int ReadValues(const char* application, TProfileValue* values, ULONG count)
{
    for (ULONG i = 0; i < count; ++i) {
        values[i].State = TProfileValueState::Unreadable;
        values[i].Bytes.clear();
    }
    TConnection connection;
    int rc = BeginReading(connection);
    if (rc == SQLITE_NOTFOUND) {
        for (ULONG i = 0; i < count; ++i)
            values[i].State = TProfileValueState::Missing;
        return SQLITE_OK;
    }
    if (rc != SQLITE_OK)
        return rc;
    int first = SQLITE_OK;
    for (ULONG i = 0; i < count; ++i) {
        int keyRc = values[i].Key ? SelectValue(connection, application, values[i]) : SQLITE_MISUSE;
        if (first == SQLITE_OK)
            first = keyRc;
    }
    connection.Exec("COMMIT");
    return first;
}

ULONG CopyOut(std::string_view text, void* buffer, ULONG bufferSize)
{
    std::size_t count = std::min<std::size_t>(text.size(), bufferSize - 1);
    char* out = static_cast<char*>(buffer);
    std::memcpy(out, text.data(), count);
    out[count] = '\0';
    return static_cast<ULONG>(count + 1);
}

} // namespace

int ProfileBusyTimeoutMs()
{
    const char* text = std::getenv("BRELVANITE_PROFILE_BUSY_MS");
    if (!text || !*text)
        return DefaultBusyTimeoutMs;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 0 || value > MaxBusyTimeoutMs)
        return DefaultBusyTimeoutMs;
    return static_cast<int>(value);
}

std::string_view StoredText(std::string_view bytes)
{
    if (!bytes.empty() && bytes.back() == '\0')
        bytes.remove_suffix(1);
    return bytes;
}

ULONG PrfQueryProfileString(HINI hini, const char* application, const char* key,
    const char* defaultValue, void* buffer, ULONG bufferSize)
{
    if (!buffer || bufferSize == 0)
        return 0;
    TProfileValue value;
    value.Key = key;
    if (hini == HINI_USERPROFILE && application && key && ReadValues(application, &value, 1) == SQLITE_OK
        && value.State == TProfileValueState::Stored) {
        // A stored terminating NUL is the terminator the count includes, not a second
        // one after it.
        return CopyOut(StoredText(value.Bytes), buffer, bufferSize);
    }
    if (!defaultValue) {
        static_cast<char*>(buffer)[0] = '\0';
        return 0;
    }
    return CopyOut(defaultValue, buffer, bufferSize);
}

ERRORID PrfQueryProfileValues(HINI hini, const char* application, TProfileValue* values, ULONG count)
{
    if (count > 0 && !values)
        return SQLITE_MISUSE;
    if (hini != HINI_USERPROFILE || !application) {
        for (ULONG i = 0; i < count; ++i)
            values[i].State = TProfileValueState::Unreadable;
        return SQLITE_MISUSE;
    }
    return static_cast<ERRORID>(ReadValues(application, values, count));
}

namespace {

BOOL Write(const char* sql, HINI hini, const char* application, const char* key, const void* data, ULONG size)
{
    int rc = SQLITE_MISUSE;
    if (hini == HINI_USERPROFILE && application && key && data)
        rc = WriteValue(sql, application, key, std::string_view(static_cast<const char*>(data), size));
    if (rc == SQLITE_OK)
        return TRUE;
    LastError = static_cast<ERRORID>(rc);
    return FALSE;
}

} // namespace

BOOL PrfWriteProfileData(HINI hini, const char* application, const char* key, const void* data, ULONG size)
{
    return Write(UpsertSql, hini, application, key, data, size);
}

BOOL PrfWriteProfileString(HINI hini, const char* application, const char* key, const char* value)
{
    return PrfWriteProfileData(hini, application, key, value, value ? static_cast<ULONG>(std::strlen(value)) : 0);
}

BOOL PrfAddProfileString(HINI hini, const char* application, const char* key, const char* value)
{
    return Write(InsertIfAbsentSql, hini, application, key, value, value ? static_cast<ULONG>(std::strlen(value)) : 0);
}

ERRORID WinGetLastError(HAB)
{
    ERRORID error = LastError;
    LastError = 0;
    return error;
}
