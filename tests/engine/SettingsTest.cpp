/*
 * Tests a key/value store kept in an SQLite file and reached through static calls, so its open
 * connection is shared by the tests in one process. The fixture gives each test a temporary root,
 * points BASTROW_DATA_DIR below it and closes the store, so that the next call opens a database
 * there. Many tests write, close to force a reopen, and read back; others fork a child, look at
 * the file through SQLite directly, or plant damaged files before opening. The parameterized
 * suites derive from that same fixture and run one body over a table of cases.
 */
#include "engine/Settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Settings;

namespace {

// Sets or clears environment variables for one test and puts them back afterwards.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    // A variable that did not exist before is unset again rather than set to an empty string,
    // because getenv tells the two apart.
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    // The old value is recorded only the first time a name is touched. The location test sets
    // BASTROW_DATA_DIR again after SetUp already has; without the check, the destructor would
    // restore the fixture's path instead of the original. Passing nullopt clears the variable.
    void Set(const std::string& name, const std::optional<std::string>& value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            // The text is copied because the setenv below may invalidate the pointer getenv
            // returned.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

class SettingsTest : public ::testing::Test {
protected:
    // Close comes after the variable is set: it drops any connection an earlier test left, so the
    // next use of the store looks up the new folder.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "bastrow-settings-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so the buffer must be writable and root_ can be
        // taken from it only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Only the path is formed here. The folder does not exist yet, so tests that do not create
        // it themselves also check that the store does.
        dataDir_ = root_ / "data";
        env_.Set("BASTROW_DATA_DIR", dataDir_.string());
        Settings::Close();
    }
    // The store is closed before its files are deleted. The error_code overload keeps a failed
    // removal from throwing. The environment is restored later, when env_ is destroyed along with
    // the fixture object.
    void TearDown() override {
        Settings::Close();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // A fresh process would see only what reached the disk.
    static void Restart() { Settings::Close(); }

    fs::path root_;
    fs::path dataDir_;
    ScopedEnv env_;
};

// Binary mode keeps the bytes exact for the damage tests. A file that cannot be opened reads as an
// empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SettingsTest, ValuesSurviveCloseAndReopen) {
    EXPECT_TRUE(Settings::SetInt("PlayerIndex", 1));
    EXPECT_TRUE(Settings::SetInt("CurrentScore", 37));
    EXPECT_TRUE(Settings::SetString("UrlStr", "bastrow://auth?code=x"));
    Restart();
    EXPECT_EQ(Settings::GetInt("PlayerIndex"), 1);
    EXPECT_EQ(Settings::GetInt("CurrentScore"), 37);
    EXPECT_EQ(Settings::GetString("UrlStr"), "bastrow://auth?code=x");
    // Open was never called, so this shows that the first write opened the database in the folder
    // named by the environment.
    EXPECT_TRUE(fs::exists(dataDir_ / Settings::DATABASE_FILE_NAME));
}

// The child writes and then dies without any orderly shutdown; the parent must find the values.
class SettingsDeathTest : public SettingsTest, public ::testing::WithParamInterface<bool> {};

// Runs once with a plain _exit and once with SIGKILL. Neither runs destructors or atexit handlers,
// so the values survive only if each Set call has committed before it returns.
TEST_P(SettingsDeathTest, ValueSetBeforeTheProcessDiesIsKept) {
    const bool killed = GetParam();
    Restart();  // a connection must not cross fork()
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        bool ok = Settings::SetInt("CurrentScore", 91) && Settings::SetString("UrlHost", "auth");
        // Status 3 marks a failed write. It fails the parent's check in both variants: it is not a
        // signal death, and it is not 0. Using _exit rather than exit keeps the child from running
        // handlers and flushing buffers inherited from the parent.
        if (!ok) ::_exit(3);
        if (killed) ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (killed) {
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
    } else {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    // The parent closed its connection before the fork, so this read opens a new one and takes the
    // value from disk.
    EXPECT_EQ(Settings::GetInt("CurrentScore"), 91);
    EXPECT_EQ(Settings::GetString("UrlHost"), "auth");
}

// Bool() supplies false and true; the lambda turns them into the test name suffixes Exited and
// Killed.
INSTANTIATE_TEST_SUITE_P(KilledOrExited, SettingsDeathTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Killed" : "Exited"; });

// There is no Close between the write and the foreign read, so the row is visible only if SetInt
// has already committed it. The query also ties the test to the table name settings and its key
// and value columns.
TEST_F(SettingsTest, SetIsVisibleToAnotherConnectionAtOnce) {
    ASSERT_TRUE(Settings::SetInt("PlayerIndex", 1));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dataDir_ / Settings::DATABASE_FILE_NAME).c_str(), &db, SQLITE_OPEN_READONLY,
                              nullptr),
              SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'PlayerIndex'", -1, &stmt, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
    sqlite3_finalize(stmt);
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // The text belongs to the statement and must be read before sqlite3_finalize.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// The one-argument getters have defaults of their own; a second argument replaces them, as 12 does
// for the missing highScore.
TEST_F(SettingsTest, AbsentKeysReadAsTheirDefaults) {
    EXPECT_FALSE(Settings::HasKey("highScore"));
    EXPECT_EQ(Settings::GetInt("highScore"), 0);
    EXPECT_EQ(Settings::GetInt("highScore", 12), 12);
    EXPECT_EQ(Settings::GetString("UrlStr"), "");
    EXPECT_EQ(Settings::GetString("UrlStr", "none"), "none");
}

// One key holds one value, of either type; reading it as the other type yields the default.
struct TypeCase {
    const char* name;
    // Exactly one of the two optionals is set in a case. The test branches on intValue and
    // otherwise dereferences stringValue without checking it, so a case with neither would be
    // undefined behaviour.
    std::optional<int> intValue;
    std::optional<std::string> stringValue;
};

class SettingsTypeTest : public SettingsTest, public ::testing::WithParamInterface<TypeCase> {};

// For DigitsOnly, k is first 5 and then the string 7. After the reopen GetString returns 7 as
// text, while GetInt returns the passed default -99 and not the number 7.
TEST_P(SettingsTypeTest, ValueKeepsItsType) {
    const TypeCase& c = GetParam();
    // Something of the other type first: the last set wins whatever its type.
    if (c.intValue) {
        ASSERT_TRUE(Settings::SetString("k", "before"));
        ASSERT_TRUE(Settings::SetInt("k", *c.intValue));
    } else {
        ASSERT_TRUE(Settings::SetInt("k", 5));
        ASSERT_TRUE(Settings::SetString("k", *c.stringValue));
    }
    Restart();
    EXPECT_TRUE(Settings::HasKey("k"));
    if (c.intValue) {
        // No case stores -99, so a result of -99 can only be the default.
        EXPECT_EQ(Settings::GetInt("k", -99), *c.intValue);
        EXPECT_EQ(Settings::GetString("k", "default"), "default");
    } else {
        EXPECT_EQ(Settings::GetString("k", "default"), *c.stringValue);
        EXPECT_EQ(Settings::GetInt("k", -99), -99);
    }
}

// Each case targets a way a value could change in storage. LeadingZeros would come back as 7 if
// text were converted to a number, and IntMin and IntMax are the ends of the int range.
// EmbeddedNul passes its length of 3 explicitly, since a string built from the bare literal would
// stop after the a. SqlText would empty the table if it were pasted into a statement.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsTypeTest,
    ::testing::Values(TypeCase{"Seven", 7, std::nullopt}, TypeCase{"Zero", 0, std::nullopt},
                      TypeCase{"Negative", -3, std::nullopt}, TypeCase{"IntMax", INT_MAX, std::nullopt},
                      TypeCase{"IntMin", INT_MIN, std::nullopt},
                      TypeCase{"LeadingZeros", std::nullopt, "007"},
                      TypeCase{"DigitsOnly", std::nullopt, "7"}, TypeCase{"Empty", std::nullopt, ""},
                      TypeCase{"Unicode", std::nullopt, "Zindles \xE2\x82\xB9 \xF0\x9F\x8F\x8F"},
                      TypeCase{"EmbeddedNul", std::nullopt, std::string("a\0b", 3)},
                      TypeCase{"SqlText", std::nullopt, "x'); DELETE FROM settings; --"}),
    [](const auto& info) { return std::string(info.param.name); });

// The odd key would end the quoted literal and drop the table if it were spliced into SQL;
// PlayerIndex still reading 1 shows the table is intact. The second key is 7 bytes with a NUL in
// the middle, and the absence of nul shows that it was not cut there.
TEST_F(SettingsTest, KeysAreDataNotSql) {
    const std::string odd = "k'); DROP TABLE settings; --";
    ASSERT_TRUE(Settings::SetInt("PlayerIndex", 1));
    ASSERT_TRUE(Settings::SetInt(odd, 4));
    ASSERT_TRUE(Settings::SetInt(std::string("nul\0key", 7), 5));
    Restart();
    EXPECT_EQ(Settings::GetInt(odd), 4);
    EXPECT_EQ(Settings::GetInt(std::string("nul\0key", 7)), 5);
    EXPECT_FALSE(Settings::HasKey("nul"));
    EXPECT_EQ(Settings::GetInt("PlayerIndex"), 1);
}

TEST_F(SettingsTest, DeleteKeyAndDeleteAll) {
    ASSERT_TRUE(Settings::SetInt("PlayerIndex", 1));
    ASSERT_TRUE(Settings::SetInt("CurrentScore", 20));
    ASSERT_TRUE(Settings::SetString("UrlStr", "u"));

    EXPECT_TRUE(Settings::DeleteKey("CurrentScore"));
    // Deleting a key that was never set counts as success; false is what an unusable store
    // returns, as UnusableFolderFallsBackToDefaults shows.
    EXPECT_TRUE(Settings::DeleteKey("never-set"));
    Restart();
    EXPECT_FALSE(Settings::HasKey("CurrentScore"));
    EXPECT_EQ(Settings::GetInt("CurrentScore", -1), -1);
    EXPECT_EQ(Settings::GetInt("PlayerIndex"), 1);

    EXPECT_TRUE(Settings::DeleteAll());
    Restart();
    EXPECT_FALSE(Settings::HasKey("PlayerIndex"));
    EXPECT_FALSE(Settings::HasKey("UrlStr"));
}

// An explicit Open overrides the environment until Close, after which the environment's folder
// applies again. The two folders hold separate databases: PlayerIndex is absent from one and still
// 1 in the other.
TEST_F(SettingsTest, OpenUsesTheGivenFolderUntilClosed) {
    fs::path other = root_ / "other";
    ASSERT_TRUE(Settings::Open(other));
    EXPECT_EQ(Settings::DataDirectory(), other);
    ASSERT_TRUE(Settings::SetInt("PlayerIndex", 1));
    Settings::Close();
    EXPECT_EQ(Settings::DataDirectory(), dataDir_);
    EXPECT_FALSE(Settings::HasKey("PlayerIndex"));
    // No Close comes between the read from dataDir_ and this call, so Open itself has to switch to
    // the given folder.
    ASSERT_TRUE(Settings::Open(other));
    EXPECT_EQ(Settings::GetInt("PlayerIndex"), 1);
}

// For both variables nullopt means unset, which is a different case from set but empty.
struct LocationCase {
    const char* name;
    std::optional<std::string> dataDir;  // "$ROOT/" stands for the test's own folder
    std::optional<std::string> xdgDataHome;
    std::string expected;  // below the test's own folder
};

class SettingsLocationTest : public SettingsTest, public ::testing::WithParamInterface<LocationCase> {};

// HOME and both folder variables are set or cleared in every case, so nothing from the developer's
// own environment decides the result. The second Close is needed because the folder is looked up
// again only after one.
TEST_P(SettingsLocationTest, FolderComesFromTheEnvironment) {
    const LocationCase& c = GetParam();
    // The prefix is 6 characters long, so $ROOT/xdg becomes xdg below root_. The slash has to go
    // too: joining a path that starts with one would discard root_. Unset, empty and relative
    // values pass through unchanged.
    auto expand = [this](const std::optional<std::string>& v) -> std::optional<std::string> {
        if (!v || v->rfind("$ROOT/", 0) != 0) return v;
        return (root_ / v->substr(6)).string();
    };
    env_.Set("HOME", (root_ / "home").string());
    env_.Set("BASTROW_DATA_DIR", expand(c.dataDir));
    env_.Set("XDG_DATA_HOME", expand(c.xdgDataHome));
    Settings::Close();

    fs::path expected = root_ / c.expected;
    EXPECT_EQ(Settings::DataDirectory(), expected);
    ASSERT_TRUE(Settings::SetInt("PlayerIndex", 1));
    EXPECT_TRUE(fs::exists(expected / Settings::DATABASE_FILE_NAME));

    // Folders the store creates are the user's alone, and so is the database.
    struct stat st {};
    ASSERT_EQ(::stat(expected.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((expected / Settings::DATABASE_FILE_NAME).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The cases fix the order of precedence. A non-empty BASTROW_DATA_DIR is used exactly as given;
// next comes an absolute XDG_DATA_HOME with bastrow appended; last is .local/share/bastrow below
// HOME. An empty or relative value is skipped as if it were unset.
INSTANTIATE_TEST_SUITE_P(
    Environment, SettingsLocationTest,
    ::testing::Values(LocationCase{"DataDirWins", "$ROOT/explicit/dir", "$ROOT/xdg", "explicit/dir"},
                      LocationCase{"XdgDataHome", std::nullopt, "$ROOT/xdg", "xdg/bastrow"},
                      LocationCase{"EmptyDataDirIgnored", "", "$ROOT/xdg", "xdg/bastrow"},
                      LocationCase{"RelativeXdgIgnored", std::nullopt, "relative/xdg",
                                   "home/.local/share/bastrow"},
                      LocationCase{"HomeFallback", std::nullopt, std::nullopt, "home/.local/share/bastrow"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, UnusableFolderFallsBackToDefaults) {
    // A folder below a plain file cannot be created, even by root.
    fs::path file = root_ / "plain-file";
    std::ofstream(file) << "x";
    env_.Set("BASTROW_DATA_DIR", (file / "data").string());
    Settings::Close();

    // With no database to open, setters, deletes and Open report false, while getters return the
    // caller's default, so reading code needs no error handling of its own.
    EXPECT_FALSE(Settings::SetInt("PlayerIndex", 1));
    EXPECT_FALSE(Settings::SetString("UrlStr", "u"));
    EXPECT_EQ(Settings::GetInt("PlayerIndex", 4), 4);
    EXPECT_EQ(Settings::GetString("UrlStr", "d"), "d");
    EXPECT_FALSE(Settings::HasKey("PlayerIndex"));
    EXPECT_FALSE(Settings::DeleteKey("PlayerIndex"));
    EXPECT_FALSE(Settings::DeleteAll());
    EXPECT_FALSE(Settings::Open(file / "data"));
}

// What an earlier run, a crash or another program left in place of the database file.
struct DamageCase {
    const char* name;
    // Called with the database path while its parent folder exists and the store is closed.
    std::function<void(const fs::path& db)> damage;
    bool keepsContent;  // the file set aside holds exactly what was there
};

class SettingsDamageTest : public SettingsTest, public ::testing::WithParamInterface<DamageCase> {};

// Searching with rfind from position 0 is a prefix test, so whatever follows the fixed part of the
// name is accepted.
std::vector<fs::path> SetAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("settings.db.unusable-", 0) == 0) found.push_back(e.path());
    return found;
}

// The store must open despite the damage, start empty and then keep a new value. Finding exactly
// one file set aside after the reopen also shows that the second opening accepted the new
// database.
TEST_P(SettingsDamageTest, TheFileIsSetAsideAndTheSettingsStartAfresh) {
    fs::create_directories(dataDir_);
    const fs::path db = dataDir_ / Settings::DATABASE_FILE_NAME;
    GetParam().damage(db);
    // symlink_status does not follow links, so for a link or a folder nothing is read and before
    // stays empty; those cases have keepsContent false.
    const std::string before = fs::is_regular_file(fs::symlink_status(db)) ? ReadFile(db) : "";

    ASSERT_TRUE(Settings::Open(dataDir_));
    EXPECT_EQ(Settings::GetInt("PlayerIndex", 4), 4);
    ASSERT_TRUE(Settings::SetInt("PlayerIndex", 2));
    Restart();
    EXPECT_EQ(Settings::GetInt("PlayerIndex"), 2);

    const auto aside = SetAside(dataDir_);
    ASSERT_EQ(aside.size(), 1u);
    if (GetParam().keepsContent) {
        // Comparing inside EXPECT_TRUE prints just the message on failure, where EXPECT_EQ would
        // dump the bytes of both files.
        EXPECT_TRUE(ReadFile(aside[0]) == before) << "the file set aside is not what was there";
    }
    struct stat st {};
    // lstat looks at the entry itself, so a link still standing here would fail even if it pointed
    // to a regular file.
    ASSERT_EQ(::lstat(db.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

// 200 values of 500 bytes come to 100,000 bytes, so the database spans many pages and cutting it
// in half loses real content. Closing the last connection lets SQLite move the WAL into the main
// file before the caller damages it.
void MakeLargeDatabase(const fs::path& db) {
    ASSERT_TRUE(Settings::Open(db.parent_path()));
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(Settings::SetString("key" + std::to_string(i), std::string(500, 'v')));
    Settings::Close();
}

INSTANTIATE_TEST_SUITE_P(
    Damage, SettingsDamageTest,
    ::testing::Values(
        DamageCase{"Garbage",
                   [](const fs::path& db) { std::ofstream(db, std::ios::binary) << std::string(8192, 'G'); },
                   true},
        DamageCase{"Truncated",
                   [](const fs::path& db) {
                       MakeLargeDatabase(db);
                       fs::resize_file(db, fs::file_size(db) / 2);
                   },
                   true},
        DamageCase{"HeaderOverwritten",
                   [](const fs::path& db) {
                       MakeLargeDatabase(db);
                       // Opening for both in and out keeps the existing bytes; out alone would
                       // truncate the file. The 100 bytes written cover the whole SQLite header
                       // and leave the pages behind it as they were.
                       std::fstream f(db, std::ios::binary | std::ios::in | std::ios::out);
                       f.seekp(0);
                       f << std::string(100, 'X');
                   },
                   true},
        DamageCase{"AFolder", [](const fs::path& db) { fs::create_directories(db / "inside"); }, false},
        DamageCase{"ALink",
                   [](const fs::path& db) {
                       // The target lies in the test's root, outside the data folder, so it is not
                       // counted among the files set aside and TearDown still removes it.
                       std::ofstream(db.parent_path().parent_path() / "elsewhere") << "x";
                       fs::create_symlink(db.parent_path().parent_path() / "elsewhere", db);
                   },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// Folders and files an earlier version or another program left open to others are made private.
TEST_F(SettingsTest, AnExistingFolderAndItsFilesAreMadePrivate) {
    fs::create_directories(dataDir_);
    const fs::path db = dataDir_ / Settings::DATABASE_FILE_NAME;
    // Another connection keeps the WAL and shm files in place.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    // The write in WAL mode makes SQLite create the -wal and -shm files, which the chmod loop
    // below needs to find.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES (1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const fs::path files[] = {db, fs::path(db.string() + "-wal"), fs::path(db.string() + "-shm")};
    for (const fs::path& f : files) ASSERT_EQ(::chmod(f.c_str(), 0644), 0) << f;
    ASSERT_EQ(::chmod(dataDir_.c_str(), 0755), 0);

    ASSERT_TRUE(Settings::Open(dataDir_));
    ASSERT_TRUE(Settings::SetInt("PlayerIndex", 1));
    struct stat st {};
    ASSERT_EQ(::stat(dataDir_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const fs::path& f : files) {
        ASSERT_EQ(::stat(f.c_str(), &st), 0) << f;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
    }
    sqlite3_close(other);
}

}  // namespace
