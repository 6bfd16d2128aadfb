#pragma once
// One prepared statement of an SQLite database, for the stores kept in the settings database.
// Failures are logged under the owner's name and carried along: a statement that did not
// prepare or bind runs as a failure, so callers check once, at the end.
//   SqliteStatement row(db, "SELECT value FROM settings WHERE key = ?1", "Settings");
//   if (row.Bind(1, key).Next()) use(row.Text(0));
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql, std::string_view owner);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters count from 1.
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& BindBlob(int index, const unsigned char* data, std::size_t size);

    // Steps once: true when a row is there to read; false when there are no more or the
    // statement failed (logged, and Failed() is then true).
    bool Next();
    // Runs a statement that returns no rows; false when it fails, logged as "<what> failed".
    bool Run(std::string_view what);
    bool Failed() const { return failed_; }

    // Columns of the current row (from 0); nothing when the column holds another type.
    std::optional<std::int64_t> Integer(int column) const;
    std::optional<std::string> Text(int column) const;
    std::optional<std::vector<unsigned char>> Blob(int column) const;

    // Runs statements without parameters; false (logged) when one fails.
    static bool Exec(sqlite3* db, const char* sql, std::string_view owner);

private:
    SqliteStatement& Bound(int rc);

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::string owner_;
    bool failed_ = false;
};

}  // namespace engine
