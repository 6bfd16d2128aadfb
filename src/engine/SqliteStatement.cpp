/*
 * Wraps one prepared SQLite statement: prepare, bind, then step with Next() for rows or Run() for
 * a write, and finalize on destruction. The first error is logged and sets failed_, after which
 * the other calls do nothing, so callers can chain binds and test only the final result.
 */
#include "engine/SqliteStatement.h"

#include <sqlite3.h>

#include "engine/Log.h"

namespace engine {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql, std::string_view owner)
    : db_(db), owner_(owner) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        Log::Errorf("{}: statement failed to prepare: {}", owner_, sqlite3_errmsg(db));
        failed_ = true;
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

// Clearing the source's handle prevents a second finalize, and marking it failed turns further
// calls on it into no-ops.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), owner_(std::move(other.owner_)), failed_(other.failed_) {
    other.stmt_ = nullptr;
    other.failed_ = true;
}

SqliteStatement& SqliteStatement::Bound(int rc) {
    if (rc != SQLITE_OK && !failed_) {
        Log::Errorf("{}: binding a value failed: {}", owner_, sqlite3_errmsg(db_));
        failed_ = true;
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    if (failed_) return *this;
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go before the step.
    return Bound(
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    if (failed_) return *this;
    return Bound(sqlite3_bind_int64(stmt_, index, value));
}

SqliteStatement& SqliteStatement::BindBlob(int index, const unsigned char* data, std::size_t size) {
    if (failed_) return *this;
    return Bound(sqlite3_bind_blob(stmt_, index, data, static_cast<int>(size), SQLITE_TRANSIENT));
}

// False means either no more rows or an error; only the error sets failed_.
bool SqliteStatement::Next() {
    if (failed_) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        Log::Errorf("{}: reading failed: {}", owner_, sqlite3_errmsg(db_));
        failed_ = true;
    }
    return false;
}

bool SqliteStatement::Run(std::string_view what) {
    if (failed_) return false;
    // A statement that returns a row counts as failed here, so this suits writes only.
    if (sqlite3_step(stmt_) == SQLITE_DONE) return true;
    Log::Errorf("{}: {} failed: {}", owner_, what, sqlite3_errmsg(db_));
    failed_ = true;
    return false;
}

std::optional<std::int64_t> SqliteStatement::Integer(int column) const {
    // The type is tested first because SQLite would otherwise convert: the text "007" would read
    // as 7.
    if (failed_ || sqlite3_column_type(stmt_, column) != SQLITE_INTEGER) return std::nullopt;
    return sqlite3_column_int64(stmt_, column);
}

std::optional<std::string> SqliteStatement::Text(int column) const {
    if (failed_ || sqlite3_column_type(stmt_, column) != SQLITE_TEXT) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // Asked after sqlite3_column_text(), which may convert the value and change its length. Using
    // the size keeps embedded NUL characters.
    const int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

std::optional<std::vector<unsigned char>> SqliteStatement::Blob(int column) const {
    if (failed_ || sqlite3_column_type(stmt_, column) != SQLITE_BLOB) return std::nullopt;
    // An empty blob gives a null pointer and size 0, which makes an empty vector.
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, column));
    return std::vector<unsigned char>(data, data + sqlite3_column_bytes(stmt_, column));
}

// Runs each statement in sql in turn and stops at the first failure; earlier ones stay in effect
// unless sql opened a transaction.
bool SqliteStatement::Exec(sqlite3* db, const char* sql, std::string_view owner) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    Log::Errorf("{}: database step failed: {}", owner, message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

}  // namespace engine
