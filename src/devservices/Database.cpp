#include "devservices/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devservices {

namespace {

// Stored in the file as user_version. A change to kSchema needs a higher number here and a step in
// Migrate that brings existing files to the same layout.
constexpr int kSchemaVersion = 2;

// Every table is STRICT so that ids stay text and amounts stay integers.
constexpr const char* kSchema = R"sql(
CREATE TABLE meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
) STRICT;

CREATE TABLE apps (
    app_id TEXT PRIMARY KEY,
    app_key TEXT NOT NULL,
    server_token TEXT NOT NULL,
    name TEXT NOT NULL,
    address TEXT NOT NULL UNIQUE,
    created TEXT NOT NULL
) STRICT;

CREATE TABLE users (
    user_id TEXT PRIMARY KEY,
    display_name TEXT NOT NULL,
    email TEXT UNIQUE COLLATE NOCASE,
    email_verified INTEGER NOT NULL DEFAULT 0,
    password_hash TEXT,
    is_guest INTEGER NOT NULL,
    app_id TEXT,
    created TEXT NOT NULL
) STRICT;

CREATE TABLE accounts (
    address TEXT PRIMARY KEY,
    id TEXT NOT NULL UNIQUE,
    user_id TEXT,
    app_id TEXT,
    zindles INTEGER NOT NULL DEFAULT 0 CHECK (zindles >= 0),
    rewards INTEGER NOT NULL DEFAULT 0 CHECK (rewards >= 0),
    created TEXT NOT NULL,
    CHECK ((user_id IS NULL) <> (app_id IS NULL))
) STRICT;
CREATE INDEX accounts_by_user ON accounts(user_id);

CREATE TABLE tokens (
    hash TEXT PRIMARY KEY,
    kind TEXT NOT NULL,
    user_id TEXT NOT NULL,
    app_id TEXT,
    redirect_uri TEXT,
    expires INTEGER,
    revoked INTEGER NOT NULL DEFAULT 0,
    created INTEGER NOT NULL,
    family TEXT
) STRICT;
CREATE INDEX tokens_by_user ON tokens(user_id, kind);

CREATE TABLE transfer_requests (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL,
    app_id TEXT NOT NULL,
    tokens INTEGER NOT NULL CHECK (tokens > 0),
    description TEXT NOT NULL,
    status TEXT NOT NULL,
    tx_id TEXT,
    created TEXT NOT NULL,
    settled TEXT
) STRICT;

CREATE TABLE ledger (
    seq INTEGER PRIMARY KEY,
    tx_id TEXT NOT NULL UNIQUE,
    kind TEXT NOT NULL,
    from_address TEXT NOT NULL,
    to_address TEXT NOT NULL,
    amount INTEGER NOT NULL CHECK (amount > 0),
    request_id TEXT UNIQUE,
    created TEXT NOT NULL
) STRICT;

CREATE TABLE pf_players (
    playfab_id TEXT PRIMARY KEY,
    title_id TEXT NOT NULL,
    display_name TEXT COLLATE NOCASE,
    created TEXT NOT NULL,
    last_login TEXT,
    UNIQUE (title_id, display_name)
) STRICT;

CREATE TABLE pf_logins (
    kind TEXT NOT NULL,
    external_id TEXT NOT NULL,
    title_id TEXT NOT NULL,
    playfab_id TEXT NOT NULL,
    PRIMARY KEY (kind, external_id, title_id)
) STRICT, WITHOUT ROWID;

CREATE TABLE pf_tickets (
    hash TEXT PRIMARY KEY,
    playfab_id TEXT NOT NULL,
    expires INTEGER NOT NULL
) STRICT;

CREATE TABLE pf_statistics (
    playfab_id TEXT NOT NULL,
    name TEXT NOT NULL,
    value INTEGER NOT NULL,
    updated INTEGER NOT NULL,
    PRIMARY KEY (playfab_id, name)
) STRICT, WITHOUT ROWID;
CREATE INDEX pf_statistics_board ON pf_statistics(name, value DESC, updated ASC);
)sql";

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    int code = db ? sqlite3_extended_errcode(db) : SQLITE_ERROR;
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    throw DatabaseError(what + ": " + message, code);
}

// SQLite creates the file with the process umask; the state holds credentials, so make it private first.
void CreatePrivateFile(const std::string& path) {
    // These names give no plain file to create: a path starting with "file:" is a URI, which
    // SQLITE_OPEN_URI lets SQLite parse itself.
    if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) {
        return;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

}  // namespace

bool DatabaseError::IsConstraint() const {
    // Extended codes keep the basic code in their low byte. Taking zindles below 0 breaks a CHECK
    // with code 275, and 275 & 0xff is 19, SQLITE_CONSTRAINT.
    return (code_ & 0xff) == SQLITE_CONSTRAINT;
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
        Fail(db_, "prepare");
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    // Leaves the source with a null statement, which sqlite3_finalize ignores, so the statement is
    // finalized once.
    other.stmt_ = nullptr;
}

Statement& Statement::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail(db_, "bind");
    return *this;
}

Statement& Statement::Bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's string may be a
    // temporary that is gone before Step.
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
        Fail(db_, "bind");
    }
    return *this;
}

Statement& Statement::Bind(int index, std::nullopt_t) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) Fail(db_, "bind");
    return *this;
}

Statement& Statement::Bind(int index, const std::optional<std::string>& value) {
    // An absent value becomes SQL NULL, while an empty string stays an empty text; NOT NULL and
    // UNIQUE columns treat the two differently.
    return value ? Bind(index, std::string_view(*value)) : Bind(index, std::nullopt);
}

bool Statement::Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(db_, "step");
}

int Statement::Run() {
    while (Step()) {
    }
    // SQLite keeps the count of the latest INSERT, UPDATE or DELETE, so the result means nothing
    // after another kind of statement.
    return sqlite3_changes(db_);
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string Statement::Text(int column) const {
    // The text is fetched before its length because the fetch may convert the value and so change
    // its size. NULL comes back as an empty string; IsNull tells the two apart.
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

bool Statement::IsNull(int column) const {
    // Ask before Int or Text reads the same column: SQLite leaves the type undefined once a value
    // was converted.
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Database::Database(const std::string& path) {
    CreatePrivateFile(path);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_URI;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle. It holds the message, so that is copied
        // first, and it must be closed all the same.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open " + path + ": " + message, SQLITE_CANTOPEN);
    }
    sqlite3_busy_timeout(db_, 5000);
    Exec("PRAGMA foreign_keys = ON");
    if (path != ":memory:") {
        Exec("PRAGMA journal_mode = WAL");
        Exec("PRAGMA synchronous = NORMAL");
    }
    Migrate();
}

Database::~Database() {
    sqlite3_close(db_);
}

Statement Database::Prepare(std::string_view sql) {
    return Statement(db_, sql);
}

void Database::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError(message, sqlite3_extended_errcode(db_));
    }
}

void Database::Begin() {
    // Takes the write lock at the start. A plain BEGIN would take it at the first write, where
    // work that has already read could fail because another connection wrote meanwhile.
    Exec("BEGIN IMMEDIATE");
}
void Database::Commit() {
    Exec("COMMIT");
}
void Database::Rollback() {
    // A failed COMMIT or a statement error may already have ended the transaction.
    if (!sqlite3_get_autocommit(db_)) {
        // The result is ignored on purpose: Transaction is about to rethrow the original error,
        // which a failure here must not replace.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Database::Migrate() {
    // The version number is part of the transaction, so tables and number change together or not
    // at all. A new file reads 0 and gets the full schema, 1 gains a column, 2 is left alone, and
    // 3 would be refused.
    Transaction([&] {
        std::int64_t version = 0;
        {
            // The inner block finalizes this statement before the tables change.
            Statement st = Prepare("PRAGMA user_version");
            if (st.Step()) version = st.Int(0);
        }
        if (version == kSchemaVersion) return;
        if (version == 1) {
            // Refresh tokens remember which sign-in they descend from, for rotation.
            Exec("ALTER TABLE tokens ADD COLUMN family TEXT");
            Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
            return;
        }
        if (version != 0) {
            throw DatabaseError("the data file has schema version " + std::to_string(version) +
                                    ", this program knows " + std::to_string(kSchemaVersion),
                                SQLITE_MISMATCH);
        }
        Exec(kSchema);
        Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    });
}

}  // namespace devservices
