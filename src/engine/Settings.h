#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

class SecretStore;

// The game's stored settings: a durable key-value store of integers and strings.
//
// A key holds one value, an integer or a string: setting either type replaces whatever the key held,
// and reading a key as the other type yields the default (so "007" stays text and GetInt("k") of it
// is the default). Every set is committed to disk before it returns (SQLite, WAL, synchronous FULL).
//
// The store opens lazily on first use in DataDirectory(), and makes the folder 0700 and its files
// 0600 whoever made them. A file that is damaged or no database (or a folder or link in its place)
// is renamed aside ("settings.db.unusable-<time>") and the store starts afresh. If it still cannot
// be opened or written (an unwritable folder, another program holding it) the error is logged,
// reads yield their defaults and writes return false; nothing throws. Removed values are
// overwritten (secure_delete) in the pages written from then on. Main thread use is intended; calls are
// serialised all the same.
class Settings {
public:
    static constexpr std::string_view DATABASE_FILE_NAME = "settings.db";

    static int GetInt(std::string_view key, int defaultValue = 0);
    static bool SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    // Every set is already durable; kept for callers that save at checkpoints.
    static void Save() {}

    // Opens the store in dir now (closing any open one); false when it cannot be opened.
    static bool Open(const std::filesystem::path& dir);
    // Closes the store, and the secret store that shares its database; the next use reopens
    // lazily in the folder the environment names.
    static void Close();

    // The folder opened with Open(), else $BASTROW_DATA_DIR, else $XDG_DATA_HOME/bastrow, else
    // ~/.local/share/bastrow. Empty when none can be determined.
    static std::filesystem::path DataDirectory();

    // Changes whenever the store is closed or opened elsewhere, so that what is kept beside it
    // for a run can tell that it belongs to another store.
    static std::uint64_t Generation();

private:
    friend class SecretStore;

    // For the secret store, which keeps its table in the same database. Hold Lock() while using
    // Database(); it is nullptr when the store cannot be opened.
    static std::unique_lock<std::recursive_mutex> Lock();
    static sqlite3* Database();
};

}  // namespace engine
