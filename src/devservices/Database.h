#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

namespace devservices {

class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
    int Code() const { return code_; }
    // A UNIQUE, PRIMARY KEY or CHECK constraint refused the change.
    bool IsConstraint() const;

private:
    int code_;
};

// One prepared statement. Values are always bound as parameters, never spliced into SQL text.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;

    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Statement& Bind(int index, std::string_view value);
    Statement& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
    Statement& Bind(int index, const std::string& value) { return Bind(index, std::string_view(value)); }
    Statement& Bind(int index, std::nullopt_t);
    Statement& Bind(int index, const std::optional<std::string>& value);

    // Binds the arguments to ?1, ?2, ... in order.
    template <typename... Args>
    Statement& BindAll(const Args&... args) {
        int index = 1;
        (Bind(index++, args), ...);
        return *this;
    }

    // Advances to the next row; false when done. Throws on an SQLite error (constraint failures included).
    bool Step();
    // Runs a statement that returns no rows; the number of rows it changed.
    int Run();

    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// The service's SQLite state. All access goes through Transaction, which holds one lock for the whole
// connection and wraps the work in BEGIN IMMEDIATE ... COMMIT, so concurrent requests see one change at a
// time and a failure rolls everything back.
class Database {
public:
    // Opens (creating when missing, mode 0600) and brings the schema up to date. ":memory:" works too.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    template <typename F>
    auto Transaction(F&& work) -> decltype(work()) {
        std::lock_guard lock(mutex_);
        if (depth_ > 0) {
            return work();  // joins the transaction already open on this thread
        }
        Begin();
        ++depth_;
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                --depth_;
                Commit();
            } else {
                auto result = work();
                --depth_;
                Commit();
                return result;
            }
        } catch (...) {
            --depth_;
            Rollback();
            throw;
        }
    }

    // Only valid inside Transaction.
    Statement Prepare(std::string_view sql);
    // A statement with parameters bound in order; returns the number of changed rows.
    template <typename... Args>
    int Run(std::string_view sql, const Args&... args) {
        Statement st = Prepare(sql);
        st.BindAll(args...);
        return st.Run();
    }

private:
    void Exec(const char* sql);
    void Begin();
    void Commit();
    void Rollback();
    void Migrate();

    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
    int depth_ = 0;
};

}  // namespace devservices
