#include "engine/Settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

struct State {
    std::recursive_mutex mutex;
    sqlite3* db = nullptr;
    bool failed = false;          // opening failed; stay closed until Close() or Open()
    std::optional<fs::path> dir;  // set by Open()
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

// mkdir -p where every folder we create is private to the user.
bool MakePrivateDirectories(const fs::path& dir) {
    fs::path partial;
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
    return true;
}

// SQLite would create the file with the umask's permissions; the WAL and shm files copy the
// main file's mode, so creating it 0600 first keeps all three private.
bool CreatePrivateFile(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Errorf("Settings: cannot open {}: {}", path.string(), std::strerror(errno));
        return false;
    }
    ::close(fd);
    return true;
}

bool Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    Log::Errorf("Settings: database setup failed: {}", message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

sqlite3* OpenDatabase(const fs::path& dir) {
    if (dir.empty()) {
        Log::Errorf("Settings: no data folder (set BASTROW_DATA_DIR, XDG_DATA_HOME or HOME)");
        return nullptr;
    }
    if (!MakePrivateDirectories(dir)) return nullptr;
    fs::path path = dir / Settings::DATABASE_FILE_NAME;
    if (!CreatePrivateFile(path)) return nullptr;

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW |
                                 SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    if (rc != SQLITE_OK) {
        Log::Errorf("Settings: cannot open {}: {}", path.string(),
                    db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);

    // The first statement to read the file is where a damaged or foreign file shows.
    bool ok = Exec(db, "PRAGMA journal_mode=WAL") &&
              Exec(db,
                   "PRAGMA synchronous=FULL;"
                   "PRAGMA secure_delete=ON;"
                   "PRAGMA trusted_schema=OFF;"
                   "CREATE TABLE IF NOT EXISTS settings("
                   "  key TEXT PRIMARY KEY NOT NULL,"
                   "  value ANY NOT NULL CHECK (typeof(value) IN ('integer', 'text'))"
                   ") STRICT, WITHOUT ROWID;");
    if (!ok) {
        Log::Errorf("Settings: {} is unusable; settings read as defaults and are not saved", path.string());
        sqlite3_close(db);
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

sqlite3* DatabaseLocked(State& s) {
    if (!s.db && !s.failed) {
        s.db = OpenDatabase(s.dir ? *s.dir : DirectoryFromEnvironment());
        s.failed = s.db == nullptr;
    }
    return s.db;
}

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        Log::Errorf("Settings: statement failed to prepare: {}", sqlite3_errmsg(db));
    }
    return Statement(stmt, &sqlite3_finalize);
}

bool BindKey(sqlite3_stmt* stmt, std::string_view key) {
    return sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

// Runs a statement that returns no rows; logs and returns false on failure.
bool Run(sqlite3* db, sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return true;
    Log::Errorf("Settings: {} '{}' failed: {}", what, key, sqlite3_errmsg(db));
    return false;
}

// The row holding key's value in column 0; null when absent or on error.
Statement Lookup(sqlite3* db, std::string_view key) {
    Statement stmt = Prepare(db, "SELECT value FROM settings WHERE key = ?1");
    if (!stmt || !BindKey(stmt.get(), key)) return Statement(nullptr, &sqlite3_finalize);
    int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) return stmt;
    if (rc != SQLITE_DONE) Log::Errorf("Settings: reading '{}' failed: {}", key, sqlite3_errmsg(db));
    return Statement(nullptr, &sqlite3_finalize);
}

template <typename BindValue>
bool Store(std::string_view key, BindValue bindValue) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    sqlite3* db = DatabaseLocked(s);
    if (!db) return false;
    Statement stmt = Prepare(db,
                             "INSERT INTO settings(key, value) VALUES (?1, ?2) "
                             "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (!stmt || !BindKey(stmt.get(), key) || bindValue(stmt.get()) != SQLITE_OK) return false;
    return Run(db, stmt.get(), "writing", key);
}

}  // namespace

int Settings::GetInt(std::string_view key, int defaultValue) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    sqlite3* db = DatabaseLocked(s);
    if (!db) return defaultValue;
    Statement row = Lookup(db, key);
    if (!row || sqlite3_column_type(row.get(), 0) != SQLITE_INTEGER) return defaultValue;
    sqlite3_int64 v = sqlite3_column_int64(row.get(), 0);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        Log::Warningf("Settings: '{}' holds an integer out of range; using the default", key);
        return defaultValue;
    }
    return static_cast<int>(v);
}

bool Settings::SetInt(std::string_view key, int value) {
    return Store(key, [value](sqlite3_stmt* stmt) { return sqlite3_bind_int64(stmt, 2, value); });
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    sqlite3* db = DatabaseLocked(s);
    if (!db) return std::string(defaultValue);
    Statement row = Lookup(db, key);
    if (!row || sqlite3_column_type(row.get(), 0) != SQLITE_TEXT) return std::string(defaultValue);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row.get(), 0));
    int size = sqlite3_column_bytes(row.get(), 0);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

bool Settings::SetString(std::string_view key, std::string_view value) {
    return Store(key, [value](sqlite3_stmt* stmt) {
        return sqlite3_bind_text(stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

bool Settings::HasKey(std::string_view key) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    sqlite3* db = DatabaseLocked(s);
    return db && Lookup(db, key) != nullptr;
}

bool Settings::DeleteKey(std::string_view key) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    sqlite3* db = DatabaseLocked(s);
    if (!db) return false;
    Statement stmt = Prepare(db, "DELETE FROM settings WHERE key = ?1");
    return stmt && BindKey(stmt.get(), key) && Run(db, stmt.get(), "deleting", key);
}

bool Settings::DeleteAll() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    sqlite3* db = DatabaseLocked(s);
    if (!db) return false;
    Statement stmt = Prepare(db, "DELETE FROM settings");
    return stmt && Run(db, stmt.get(), "deleting", "all keys");
}

bool Settings::Open(const std::filesystem::path& dir) {
    State& s = state();
    std::lock_guard lock(s.mutex);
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

sqlite3* Settings::Database() {
    return DatabaseLocked(state());
}

std::uint64_t Settings::Generation() {
    return state().generation;
}

}  // namespace engine
