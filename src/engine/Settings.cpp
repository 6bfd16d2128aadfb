/*
 * Keeps integers and strings in one SQLite table, reached through a single process-wide State
 * guarded by a recursive mutex. A read or write takes the mutex, asks DatabaseLocked() for the
 * connection, and yields the default or false when there is none. The first such call opens the
 * database: the folder is chosen and made private, the files are checked, then SQLite opens, sets
 * up and checks the database. A damaged file is renamed aside and opening is tried once more. A
 * failure is remembered until Open() or Close(), which both go through CloseLocked().
 */
#include "engine/Settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>

#include "engine/Log.h"
#include "engine/SqliteStatement.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The mutex is recursive so that a thread holding Lock() can still call the other methods, which
// lock it again.
struct State {
    std::recursive_mutex mutex;
    sqlite3* db = nullptr;
    bool failed = false;          // opening failed; stay closed until Close() or Open()
    std::optional<fs::path> dir;  // set by Open()
    // Raised by CloseLocked() even when nothing was open; a lazy opening leaves it alone.
    std::uint64_t generation = 0;
};

State& state() {
    static State s;
    return s;
}

std::string NonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

fs::path HomeDirectory() {
    std::string home = NonEmptyEnv("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

// The first match wins. With only HOME=/home/u set, the result is /home/u/.local/share/bastrow.
// BASTROW_DATA_DIR is taken as it stands, with nothing appended.
fs::path DirectoryFromEnvironment() {
    if (std::string d = NonEmptyEnv("BASTROW_DATA_DIR"); !d.empty()) return d;
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (std::string x = NonEmptyEnv("XDG_DATA_HOME"); !x.empty() && fs::path(x).is_absolute()) {
        return fs::path(x) / "bastrow";
    }
    fs::path home = HomeDirectory();
    if (home.empty()) return {};
    return home / ".local" / "share" / "bastrow";
}

constexpr std::string_view OWNER = "Settings";

// mkdir -p where every folder we create is private to the user; the data folder itself is made
// private even when an earlier version left it open to others.
bool MakePrivateDirectories(const fs::path& dir) {
    fs::path partial;
    // For /a/b this tries /, /a and /a/b. EEXIST passes whatever is there, so stat() below must
    // check that the last one is a folder.
    for (const fs::path& part : dir) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) == 0) continue;
        if (errno != EEXIST) {
            Log::Errorf("Settings: cannot create folder {}: {}", partial.string(), std::strerror(errno));
            return false;
        }
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Log::Errorf("Settings: {} is not a folder", dir.string());
        return false;
    }
    // 0755 & 077 is 055, so such a folder is narrowed to 0700. One owned by another user is left
    // alone, and a failed chmod only warns.
    if ((st.st_mode & 077) != 0 && st.st_uid == ::geteuid() && ::chmod(dir.c_str(), 0700) != 0)
        Log::Warningf("Settings: cannot make {} private: {}", dir.string(), std::strerror(errno));
    return true;
}

enum class FileState { Ready, Unusable, Failed };

// Opens (or creates) one of the database's files without following a link, and makes it 0600:
// SQLite gives new WAL and shm files the main file's mode, and files an earlier version made
// may be open to others. Unusable: something other than a regular file is in the way.
FileState PreparePrivateFile(const fs::path& path, bool create) {
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (create ? O_CREAT : 0);
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) {
        if (!create && errno == ENOENT) return FileState::Ready;
        // ELOOP is a link refused by O_NOFOLLOW, EISDIR a folder. Those can be renamed out of the
        // way, whereas an error such as EACCES says nothing against the file itself.
        if (errno == ELOOP || errno == EISDIR || errno == ENXIO) return FileState::Unusable;
        Log::Errorf("Settings: cannot open {}: {}", path.string(), std::strerror(errno));
        return FileState::Failed;
    }
    struct stat st {};
    FileState result = FileState::Ready;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        result = FileState::Unusable;
    else if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0)
        Log::Warningf("Settings: cannot make {} private: {}", path.string(), std::strerror(errno));
    ::close(fd);
    return result;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path p = path;
    p += std::string(suffix);
    return p;
}

constexpr std::string_view COMPANION_SUFFIXES[] = {"-wal", "-shm"};

// Must run before SQLite opens the database: closing a descriptor drops the POSIX locks this
// process holds on that file, SQLite's included.
FileState PrepareFiles(const fs::path& path) {
    FileState state = PreparePrivateFile(path, true);
    for (std::string_view suffix : COMPANION_SUFFIXES) {
        if (state != FileState::Ready) break;
        state = PreparePrivateFile(WithSuffix(path, suffix), false);
    }
    return state;
}

// Keeps an unusable database (and its WAL and shm) beside the new one rather than deleting it.
bool MoveAside(const fs::path& path, std::string_view why) {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The suffix is 10 characters of text and 16 of time, 26 in all, so it fits with its
    // terminator.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, ".unusable-%Y%m%dT%H%M%SZ", &utc);
    const fs::path aside = WithSuffix(path, stamp);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        Log::Errorf("Settings: {} is unusable ({}) and cannot be moved aside: {}", path.string(), why,
                    std::strerror(errno));
        return false;
    }
    // A WAL belongs to its own database, so the companions follow it under the new name instead of
    // staying beside the fresh one. The results are ignored because either file may be absent.
    for (std::string_view suffix : COMPANION_SUFFIXES)
        ::rename(WithSuffix(path, suffix).c_str(), WithSuffix(aside, suffix).c_str());
    Log::Warningf("Settings: {} was unusable ({}); it is kept as {} and the settings start afresh",
                  path.string(), why, aside.filename().string());
    return true;
}

// Reads the error of the connection's latest call, so ask before another call replaces it. The
// mask reduces an extended code to its primary one: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff is
// 11, SQLITE_CORRUPT.
bool IsDamage(sqlite3* db) {
    const int code = sqlite3_extended_errcode(db) & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Damaged gets the file moved aside and Failed does not, so a healthy file that is merely locked
// for now stays in place.
enum class Setup { Ready, Damaged, Failed };

// The first statements to read the file are where a damaged or foreign file shows; the
// quick check also finds pages cut off the end.
Setup SetUpDatabase(sqlite3* db) {
    // In a STRICT table an ANY column keeps the type it was given: "007" bound as text is not
    // turned into 7, which the typed getters rely on.
    const bool ok = SqliteStatement::Exec(db, "PRAGMA journal_mode=WAL", OWNER) &&
                    SqliteStatement::Exec(db,
                                          "PRAGMA synchronous=FULL;"
                                          "PRAGMA secure_delete=ON;"
                                          "PRAGMA trusted_schema=OFF;"
                                          "CREATE TABLE IF NOT EXISTS settings("
                                          "  key TEXT PRIMARY KEY NOT NULL,"
                                          "  value ANY NOT NULL CHECK (typeof(value) IN ('integer', 'text'))"
                                          ") STRICT, WITHOUT ROWID;",
                                          OWNER);
    if (!ok) return IsDamage(db) ? Setup::Damaged : Setup::Failed;
    // Finalized when this function returns, which lets TryOpen() close the connection;
    // sqlite3_close() refuses while a statement is open.
    SqliteStatement check(db, "PRAGMA quick_check(1)", OWNER);
    if (check.Next() && check.Text(0) == "ok") return Setup::Ready;
    // A row other than "ok" reports corruption without the statement having failed. If the step
    // itself failed, the error code decides, so a lock timeout gives Failed.
    if (!check.Failed() || IsDamage(db)) return Setup::Damaged;
    return Setup::Failed;
}

// One attempt at the database file; Damaged when the file is there but cannot be used.
Setup TryOpen(const fs::path& path, sqlite3*& out) {
    switch (PrepareFiles(path)) {
        case FileState::Ready:
            break;
        case FileState::Unusable:
            return Setup::Damaged;
        case FileState::Failed:
            return Setup::Failed;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW |
                                 SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    if (rc != SQLITE_OK) {
        Log::Errorf("Settings: cannot open {}: {}", path.string(),
                    db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        const Setup result = db && IsDamage(db) ? Setup::Damaged : Setup::Failed;
        // A failed open usually still hands back a handle, which must be closed. It is null when
        // memory ran out, and sqlite3_close() accepts that.
        sqlite3_close(db);
        return result;
    }
    // Set before the setup so that its statements, too, wait up to 2000 ms for a lock held by
    // another process.
    sqlite3_busy_timeout(db, 2000);
    const Setup setup = SetUpDatabase(db);
    if (setup != Setup::Ready) {
        sqlite3_close(db);
        return setup;
    }
    out = db;
    return Setup::Ready;
}

sqlite3* OpenDatabase(const fs::path& dir) {
    if (dir.empty()) {
        Log::Errorf("Settings: no data folder (set BASTROW_DATA_DIR, XDG_DATA_HOME or HOME)");
        return nullptr;
    }
    if (!MakePrivateDirectories(dir)) return nullptr;
    const fs::path path = dir / Settings::DATABASE_FILE_NAME;
    sqlite3* db = nullptr;
    Setup setup = TryOpen(path, db);
    // A damaged file would keep every later run at the defaults: set it aside once and start anew.
    if (setup == Setup::Damaged && MoveAside(path, "damaged or not a database")) setup = TryOpen(path, db);
    if (setup != Setup::Ready) {
        Log::Errorf("Settings: {} is unusable; settings read as defaults and are not saved", path.string());
        return nullptr;
    }
    return db;
}

void CloseLocked(State& s) {
    if (s.db) {
        // Closing the last connection checkpoints and removes the WAL.
        sqlite3_close(s.db);
        s.db = nullptr;
    }
    s.failed = false;
    ++s.generation;
}

// The caller holds the mutex. After a failure, later calls get nullptr at once instead of
// repeating the file work and its log lines.
sqlite3* DatabaseLocked(State& s) {
    if (!s.db && !s.failed) {
        s.db = OpenDatabase(s.dir ? *s.dir : DirectoryFromEnvironment());
        s.failed = s.db == nullptr;
    }
    return s.db;
}

SqliteStatement Lookup(sqlite3* db, std::string_view key) {
    SqliteStatement row(db, "SELECT value FROM settings WHERE key = ?1", OWNER);
    row.Bind(1, key);
    return row;
}

template <typename Value>
bool Store(std::string_view key, Value value) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    sqlite3* db = DatabaseLocked(s);
    if (!db) return false;
    // Locals are destroyed in reverse order, so the statement is finalized before the mutex is
    // released; the methods below rely on the same order.
    SqliteStatement stmt(db,
                         "INSERT INTO settings(key, value) VALUES (?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                         OWNER);
    return stmt.Bind(1, key).Bind(2, value).Run("writing '" + std::string(key) + "'");
}

}  // namespace

int Settings::GetInt(std::string_view key, int defaultValue) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    sqlite3* db = DatabaseLocked(s);
    if (!db) return defaultValue;
    SqliteStatement row = Lookup(db, key);
    if (!row.Next()) return defaultValue;
    const std::optional<std::int64_t> v = row.Integer(0);
    if (!v) return defaultValue;
    // The column holds 64-bit integers. 2147483648 is one above the largest 32-bit int, so it
    // yields the default rather than a wrapped number.
    if (*v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) {
        Log::Warningf("Settings: '{}' holds an integer out of range; using the default", key);
        return defaultValue;
    }
    return static_cast<int>(*v);
}

bool Settings::SetInt(std::string_view key, int value) {
    return Store(key, std::int64_t{value});
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    sqlite3* db = DatabaseLocked(s);
    if (!db) return std::string(defaultValue);
    SqliteStatement row = Lookup(db, key);
    if (!row.Next()) return std::string(defaultValue);
    std::optional<std::string> text = row.Text(0);
    return text ? std::move(*text) : std::string(defaultValue);
}

bool Settings::SetString(std::string_view key, std::string_view value) {
    return Store(key, value);
}

bool Settings::HasKey(std::string_view key) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    sqlite3* db = DatabaseLocked(s);
    // True for either type, so a key can exist although one of the getters yields its default.
    return db && Lookup(db, key).Next();
}

bool Settings::DeleteKey(std::string_view key) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    sqlite3* db = DatabaseLocked(s);
    if (!db) return false;
    SqliteStatement stmt(db, "DELETE FROM settings WHERE key = ?1", OWNER);
    // Deleting an absent key also succeeds, since a DELETE that matches no row still runs to
    // completion.
    return stmt.Bind(1, key).Run("deleting '" + std::string(key) + "'");
}

bool Settings::DeleteAll() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    sqlite3* db = DatabaseLocked(s);
    if (!db) return false;
    return SqliteStatement(db, "DELETE FROM settings", OWNER).Run("deleting all keys");
}

bool Settings::Open(const std::filesystem::path& dir) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Closing first also clears an earlier failure, so the folder is tried afresh. If opening
    // fails, dir stays set and later calls do not turn to the environment's folder.
    CloseLocked(s);
    s.dir = dir;
    return DatabaseLocked(s) != nullptr;
}

void Settings::Close() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
    s.dir.reset();
}

std::filesystem::path Settings::DataDirectory() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.dir ? *s.dir : DirectoryFromEnvironment();
}

std::unique_lock<std::recursive_mutex> Settings::Lock() {
    return std::unique_lock(state().mutex);
}

// Takes no lock itself: without Lock() held, another thread could close the connection while the
// pointer is in use.
sqlite3* Settings::Database() {
    return DatabaseLocked(state());
}

std::uint64_t Settings::Generation() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.generation;
}

}  // namespace engine
