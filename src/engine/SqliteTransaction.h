#pragma once
// A write of several statements that commits all or nothing: rolled back unless committed.
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

class SqliteTransaction {
public:
    SqliteTransaction(sqlite3* db, std::string_view owner);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    bool Open() const { return open_; }
    bool Commit();

private:
    sqlite3* db_;
    std::string owner_;
    bool open_;
};

}  // namespace engine
