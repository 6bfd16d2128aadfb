/*
 * Brackets writes on one connection between BEGIN IMMEDIATE and COMMIT, with open_ telling whether
 * a ROLLBACK is still owed.
 */
#include "engine/SqliteTransaction.h"

#include "engine/SqliteStatement.h"

namespace engine {

SqliteTransaction::SqliteTransaction(sqlite3* db, std::string_view owner)
    : db_(db), owner_(owner), open_(SqliteStatement::Exec(db, "BEGIN IMMEDIATE", owner)) {}

SqliteTransaction::~SqliteTransaction() {
    if (open_) SqliteStatement::Exec(db_, "ROLLBACK", owner_);
}

bool SqliteTransaction::Commit() {
    if (!open_) return false;
    // Cleared before COMMIT is tried, so the destructor does not roll back again.
    open_ = false;
    if (SqliteStatement::Exec(db_, "COMMIT", owner_)) return true;
    SqliteStatement::Exec(db_, "ROLLBACK", owner_);
    return false;
}

}  // namespace engine
