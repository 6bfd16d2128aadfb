/*
 * Checks an encrypted store of named secrets that shares its database file with the plain Settings
 * store. The fixture gives each test a fresh data folder, named through the environment, and
 * closing Settings stands for a process restart, so that later reads come from disk. Tests write
 * through SecretStore, alter the files behind its back through RawDatabase or the file system
 * while it is closed, then read again. Two outcomes are kept apart: a key that is gone, where old
 * values are dropped, and a key that is out of reach, where they are kept.
 */
#include "engine/SecretStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace fs = std::filesystem;
using engine::SecretStore;
using engine::Settings;

namespace {

// Both names are spelled out again in the SQL of the MovedToAnotherKey case, so a rename has to be
// made there as well.
constexpr const char* REFRESH = "ZindlesRefreshToken";
constexpr const char* GUEST = "ZindlesGuestToken";

// Changes environment variables and puts the old values back on destruction; nullopt means unset,
// both as a new value and as a remembered one. Copying is barred because a copy would restore the
// variables a second time, at the end of its own life.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) Apply(name, value);
    }
    void Set(const std::string& name, const std::optional<std::string>& value) {
        // The first Set of a name records what was there before the test.
        // UnusableFolderFailsQuietly sets the data folder a second time, and without this check
        // the fixture's own folder would be restored instead of the original value. The text is
        // copied at once because setenv may invalidate what getenv returned.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        Apply(name, value);
    }

private:
    static void Apply(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

// Gives an empty string for a file that cannot be opened, so a caller who must tell missing from
// empty has to check for the file separately.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // when this returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Direct access to the database file, for the checks a user of the store cannot make.
class RawDatabase {
public:
    explicit RawDatabase(const fs::path& path) {
        // Opened without SQLITE_OPEN_CREATE, so a missing database fails the test instead of
        // becoming a new, empty one.
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    ~RawDatabase() { sqlite3_close(db_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // The column name is joined into the SQL because SQLite binds values, not identifiers; the key
    // is bound. The result is empty both for a missing row and for a zero-length value.
    std::vector<unsigned char> Blob(const std::string& column, const std::string& key) {
        sqlite3_stmt* stmt = nullptr;
        std::string sql = "SELECT " + column + " FROM secrets WHERE key = ?1";
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::vector<unsigned char> out;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 0));
            // SQLite owns the bytes behind p until the statement is finalized, so they are copied
            // out first.
            out.assign(p, p + sqlite3_column_bytes(stmt, 0));
        }
        sqlite3_finalize(stmt);
        return out;
    }
    void SetBlob(const std::string& column, const std::string& key, const std::vector<unsigned char>& value) {
        sqlite3_stmt* stmt = nullptr;
        std::string sql = "UPDATE secrets SET " + column + " = ?1 WHERE key = ?2";
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
        sqlite3_bind_blob(stmt, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, key.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
        // Requires that one row changed: a tamper case that matched nothing would leave the value
        // intact and test nothing.
        EXPECT_EQ(sqlite3_changes(db_), 1);
        sqlite3_finalize(stmt);
    }
    void Exec(const std::string& sql) {
        // sqlite3_exec runs several statements from one string, which MovedToAnotherKey uses for
        // its DELETE and UPDATE.
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }

private:
    sqlite3* db_ = nullptr;
};

// A unix socket that accepts connections and never answers: a session bus that hangs.
class SilentBus {
public:
    explicit SilentBus(const fs::path& path) : path_(path) {
        // Non-blocking, so that Contacted() returns at once when nobody has connected.
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        EXPECT_GE(fd_, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        EXPECT_LT(path.string().size(), sizeof addr.sun_path);
        // addr starts zeroed and the copy stops one byte short of the array, so the path stays
        // terminated; the check above rejects a path that would be cut.
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(::listen(fd_, 8), 0);
    }
    ~SilentBus() {
        for (int c : clients_) ::close(c);
        ::close(fd_);
    }
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

    std::string Address() const { return "unix:path=" + path_.string(); }
    // Whether anything has connected since the last call.
    bool Contacted() {
        // The kernel completes a client's connect from the listen backlog before any accept, so
        // this can be asked after the store has come and gone. One call takes one pending
        // connection; an accepted one stays open until destruction, so the client sees silence and
        // not a hang-up.
        int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) return false;
        clients_.push_back(c);
        return true;
    }

private:
    fs::path path_;
    int fd_ = -1;
    std::vector<int> clients_;
};

// Points the store at a new temporary folder with the keyring turned off. Tests that need other
// settings change env_ and close Settings again, since the folder and the key are looked up afresh
// after a close.
class SecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // sodium_init returns 0 the first time and 1 when already initialised, as happens from the
        // second test in a process on; a negative result is failure.
        ASSERT_GE(sodium_init(), 0);
        std::string pattern = (fs::temp_directory_path() / "bastrow-secrets-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        dataDir_ = root_ / "data";
        env_.Set("BASTROW_DATA_DIR", dataDir_.string());
        // Never touch a real keyring from a test.
        env_.Set("BASTROW_NO_KEYRING", "1");
        env_.Set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        Settings::Close();
    }
    void TearDown() override {
        // Closed before the folder is removed, so no open database is left pointing into it. env_
        // restores the variables later, when the fixture is destroyed.
        Settings::Close();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // What a new process would find: only what reached the disk, and no key in memory.
    static void Restart() { Settings::Close(); }

    fs::path Database() const { return dataDir_ / Settings::DATABASE_FILE_NAME; }
    fs::path KeyFile() const { return dataDir_ / SecretStore::KEY_FILE_NAME; }

    // Every byte the store has on disk.
    std::string DiskContents() const {
        // Takes in the WAL and the key file as well as the database, because a recent write may so
        // far be in the WAL alone.
        std::string all;
        for (const auto& entry : fs::directory_iterator(dataDir_)) all += ReadFile(entry.path());
        return all;
    }

    void ExpectPrivateKeyFile() const {
        struct stat st {};
        // lstat looks at the path itself, so a symlink fails the regular-file check even when its
        // target is a good key file.
        ASSERT_EQ(::lstat(KeyFile().c_str(), &st), 0) << "no key file";
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_size, 32);
    }

    fs::path root_;
    fs::path dataDir_;
    ScopedEnv env_;
};

struct ValueCase {
    // Becomes the suffix of the test name, so it must be unique in the suite and made of letters,
    // digits or underscores. The same goes for the other case tables below.
    const char* name;
    std::string key;
    std::string value;
};

class SecretStoreValueTest : public SecretStoreTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(SecretStoreValueTest, RoundTripsAcrossRestart) {
    const ValueCase& c = GetParam();
    ASSERT_TRUE(SecretStore::Set(c.key, c.value));
    // Read once from the running store and once after a restart, which shows that the value and
    // its key both reached the disk.
    EXPECT_EQ(SecretStore::Get(c.key), c.value);
    Restart();
    EXPECT_EQ(SecretStore::Get(c.key), c.value);
    EXPECT_FALSE(Settings::HasKey(c.key));
}

// Binary passes its length of 7 because a plain C string would end at the leading zero byte.
// SqlInKey holds a quote that would end the literal if the key were pasted into the SQL text
// instead of being bound.
INSTANTIATE_TEST_SUITE_P(Values, SecretStoreValueTest,
                         ::testing::Values(ValueCase{"Token", REFRESH, "eyJhbGciOiJIUzI1NiJ9.refresh.sig"},
                                           ValueCase{"Empty", GUEST, ""},
                                           ValueCase{"Long", GUEST, std::string(64 * 1024, 'z')},
                                           ValueCase{"Binary", GUEST, std::string("\0\xff\x01 end", 7)},
                                           ValueCase{"Unicode", GUEST, "\xE2\x82\xB9 \xF0\x9F\x8F\x8F"},
                                           ValueCase{"SqlInKey", "k'); DROP TABLE secrets; --", "v"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecretStoreTest, AbsentKeyReadsEmptyAndDeleteRemoves) {
    EXPECT_EQ(SecretStore::Get(REFRESH), "");
    ASSERT_TRUE(SecretStore::Set(REFRESH, "r1"));
    ASSERT_TRUE(SecretStore::Set(GUEST, "g1"));
    EXPECT_TRUE(SecretStore::Delete(REFRESH));
    // Deleting a name that was never stored counts as success.
    EXPECT_TRUE(SecretStore::Delete("never-set"));
    Restart();
    EXPECT_EQ(SecretStore::Get(REFRESH), "");
    EXPECT_EQ(SecretStore::Get(GUEST), "g1");
}

TEST_F(SecretStoreTest, NothingOnDiskHoldsTheValueInTheClear) {
    const std::string token = "guest-token-4f1c9e7a0b";
    ASSERT_TRUE(SecretStore::Set(GUEST, token));
    EXPECT_EQ(DiskContents().find(token), std::string::npos);  // WAL still open
    Restart();
    EXPECT_EQ(DiskContents().find(token), std::string::npos);
    // Shows that the token really was stored; otherwise the searches above would pass on an empty
    // store.
    EXPECT_EQ(SecretStore::Get(GUEST), token);
}

TEST_F(SecretStoreTest, KeyFileIsPrivate) {
    ASSERT_TRUE(SecretStore::Set(REFRESH, "r1"));
    ExpectPrivateKeyFile();
    const std::string key = ReadFile(KeyFile());
    EXPECT_EQ(ReadFile(Database()).find(key), std::string::npos) << "the key must not sit beside the values";
    Restart();
    // The restart has dropped the key from memory, so this Set has to find it in the file.
    ASSERT_TRUE(SecretStore::Set(GUEST, "g1"));
    EXPECT_EQ(ReadFile(KeyFile()), key) << "the key must be reused, not replaced";
}

TEST_F(SecretStoreTest, KeyFileOpenToOthersIsMadePrivateAndStillUsed) {
    ASSERT_TRUE(SecretStore::Set(REFRESH, "r1"));
    Restart();
    // 0644 lets other users read the key. The store is expected to narrow it back to 0600 and go
    // on using it, not to treat it as lost.
    ASSERT_EQ(::chmod(KeyFile().c_str(), 0644), 0);
    EXPECT_EQ(SecretStore::Get(REFRESH), "r1");
    ExpectPrivateKeyFile();
}

// The key that sealed the values is gone from where it was kept: the store says the old values
// are lost, drops them and seals under a new key, so that a token received now is kept.
struct KeyLossCase {
    const char* name;
    std::function<void(const fs::path& keyFile, RawDatabase& db)> change;
};

class SecretStoreKeyLossTest : public SecretStoreTest, public ::testing::WithParamInterface<KeyLossCase> {};

TEST_P(SecretStoreKeyLossTest, OldValuesAreLostAndNewOnesAreKept) {
    ASSERT_TRUE(SecretStore::Set(REFRESH, "r1"));
    Restart();
    {
        // The block closes this connection before the store opens the database again.
        RawDatabase db(Database());
        GetParam().change(KeyFile(), db);
    }

    engine::LogCapture log;
    EXPECT_EQ(SecretStore::Get(REFRESH), "");
    EXPECT_TRUE(log.Contains("those secrets are lost")) << log.Text();
    ASSERT_TRUE(SecretStore::Set(GUEST, "g1"));
    EXPECT_EQ(SecretStore::Get(GUEST), "g1");
    EXPECT_FALSE(Settings::HasKey(GUEST)) << "a secret must never fall back to the plain store";

    // A second restart shows that the new key was written out too: g1 still opens, and r1 does not
    // come back.
    Restart();
    EXPECT_EQ(SecretStore::Get(GUEST), "g1");
    EXPECT_EQ(SecretStore::Get(REFRESH), "");
    ExpectPrivateKeyFile();
    RawDatabase db(Database());
    EXPECT_TRUE(db.Blob("sealed", REFRESH).empty()) << "the unreadable value is dropped";
}

// Each case breaks the match between the key file and the key_check row in a different way: wrong
// bytes of the right length, no file, 16 of 32 bytes, a link, or an altered check.
INSTANTIATE_TEST_SUITE_P(
    Changes, SecretStoreKeyLossTest,
    ::testing::Values(
        KeyLossCase{"Replaced",
                    [](const fs::path& f, RawDatabase&) {
                        std::string other(32, '\0');
                        randombytes_buf(other.data(), other.size());
                        WriteFile(f, other);
                    }},
        KeyLossCase{"Removed", [](const fs::path& f, RawDatabase&) { fs::remove(f); }},
        KeyLossCase{"Truncated",
                    [](const fs::path& f, RawDatabase&) { WriteFile(f, ReadFile(f).substr(0, 16)); }},
        // Even to a file holding the right key: a link is never followed.
        KeyLossCase{"ALink",
                    [](const fs::path& f, RawDatabase&) {
                        // Two levels up from the key file is root_, outside the data folder.
                        // ExpectPrivateKeyFile later demands a regular file, so the link must have
                        // been replaced.
                        const fs::path elsewhere = f.parent_path().parent_path() / "moved.key";
                        fs::rename(f, elsewhere);
                        fs::create_symlink(elsewhere, f);
                    }},
        KeyLossCase{"CheckAltered",
                    [](const fs::path&, RawDatabase& db) {
                        // The key file is still the right one here; a check value that does not
                        // fit it is enough to count as loss.
                        db.Exec("UPDATE secret_meta SET value = randomblob(32) WHERE name = 'key_check'");
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// The store's key is said to be in a keyring that does not answer now (here: disabled), and the
// key file is away. Nothing is dropped: once the key is back the values read again.
TEST_F(SecretStoreTest, AKeyOutOfReachIsNotGone) {
    ASSERT_TRUE(SecretStore::Set(REFRESH, "r1"));
    Restart();
    const fs::path away = root_ / "away.key";
    fs::rename(KeyFile(), away);
    {
        RawDatabase db(Database());
        // This row separates the case from Removed above: the key file is missing in both, but
        // here the database says the key lives in the keyring, so its absence proves nothing. The
        // cast stores bytes, not text.
        db.Exec("UPDATE secret_meta SET value = CAST('keyring' AS BLOB) WHERE name = 'key_home'");
    }
    engine::LogCapture log;
    EXPECT_EQ(SecretStore::Get(REFRESH), "");
    EXPECT_TRUE(log.Contains("out of reach")) << log.Text();
    EXPECT_FALSE(SecretStore::Set(GUEST, "g1")) << "sealing under a new key would lose the old values";
    EXPECT_FALSE(Settings::HasKey(GUEST));
    EXPECT_TRUE(SecretStore::Delete(GUEST)) << "signing out still works";

    // Restarted before the file returns, so the store looks for the key anew. The test leaves
    // key_home as altered, so the key file has to be tried even then.
    Restart();
    fs::rename(away, KeyFile());
    EXPECT_EQ(SecretStore::Get(REFRESH), "r1");
    ASSERT_TRUE(SecretStore::Set(GUEST, "g1"));
}

// An altered sealed value must never open.
struct TamperCase {
    const char* name;
    std::function<void(RawDatabase&)> tamper;
    std::string guestAfter;  // what the other key reads afterwards
};

// Works on its own copy and flips the lowest bit of one byte, so 0x41 becomes 0x40. at() throws on
// an index out of range, so an empty blob cannot slip through unaltered.
std::vector<unsigned char> Flipped(std::vector<unsigned char> v, std::size_t index) {
    v.at(index) ^= 0x01;
    return v;
}

class SecretStoreTamperTest : public SecretStoreTest, public ::testing::WithParamInterface<TamperCase> {};

TEST_P(SecretStoreTamperTest, AlteredValueReadsEmpty) {
    const std::string refresh = "refresh-token-value";
    ASSERT_TRUE(SecretStore::Set(REFRESH, refresh));
    ASSERT_TRUE(SecretStore::Set(GUEST, "guest-token-value"));
    Restart();
    {
        RawDatabase db(Database());
        GetParam().tamper(db);
    }
    // Damage to one row reads as an empty value. guestAfter tells whether the other row should
    // still open, which it does unless the case touched it too.
    EXPECT_EQ(SecretStore::Get(REFRESH), "");
    EXPECT_EQ(SecretStore::Get(GUEST), GetParam().guestAfter);

    // A new value replaces the damaged one.
    ASSERT_TRUE(SecretStore::Set(REFRESH, "fresh"));
    EXPECT_EQ(SecretStore::Get(REFRESH), "fresh");
}

INSTANTIATE_TEST_SUITE_P(
    Tampering, SecretStoreTamperTest,
    ::testing::Values(
        TamperCase{
            "CiphertextByte",
            [](RawDatabase& db) { db.SetBlob("sealed", REFRESH, Flipped(db.Blob("sealed", REFRESH), 0)); },
            "guest-token-value"},
        TamperCase{"TagByte",
                   [](RawDatabase& db) {
                       auto v = db.Blob("sealed", REFRESH);
                       db.SetBlob("sealed", REFRESH, Flipped(v, v.size() - 1));
                   },
                   "guest-token-value"},
        TamperCase{
            "NonceByte",
            [](RawDatabase& db) { db.SetBlob("nonce", REFRESH, Flipped(db.Blob("nonce", REFRESH), 3)); },
            "guest-token-value"},
        TamperCase{"Truncated",
                   [](RawDatabase& db) {
                       auto v = db.Blob("sealed", REFRESH);
                       // Leaves fewer bytes than the 19 characters that were sealed.
                       v.resize(8);
                       db.SetBlob("sealed", REFRESH, v);
                   },
                   "guest-token-value"},
        TamperCase{"ShortNonce",
                   [](RawDatabase& db) {
                       auto v = db.Blob("nonce", REFRESH);
                       v.resize(12);
                       db.SetBlob("nonce", REFRESH, v);
                   },
                   "guest-token-value"},
        TamperCase{"SwappedBetweenKeys",
                   [](RawDatabase& db) {
                       // Nonce and sealed value move together, so each pair is still consistent
                       // and under the right key. Both reads must come back empty, which needs the
                       // name of the secret to be bound into the sealing. The first pair is saved
                       // before it is overwritten.
                       auto rn = db.Blob("nonce", REFRESH), rs = db.Blob("sealed", REFRESH);
                       db.SetBlob("nonce", REFRESH, db.Blob("nonce", GUEST));
                       db.SetBlob("sealed", REFRESH, db.Blob("sealed", GUEST));
                       db.SetBlob("nonce", GUEST, rn);
                       db.SetBlob("sealed", GUEST, rs);
                   },
                   ""},
        TamperCase{"MovedToAnotherKey",
                   [](RawDatabase& db) {
                       // The old row goes first, so that one row alone carries the name
                       // afterwards. Guest then reads empty because its row is gone, not because
                       // it fails to open.
                       db.Exec(
                           "DELETE FROM secrets WHERE key = 'ZindlesRefreshToken';"
                           "UPDATE secrets SET key = 'ZindlesRefreshToken' WHERE key = 'ZindlesGuestToken'");
                   },
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecretStoreTest, PlainValueIsMovedOnFirstRead) {
    const std::string legacy = "legacy-refresh-token-77";
    ASSERT_TRUE(Settings::SetString(REFRESH, legacy));
    EXPECT_EQ(SecretStore::Get(REFRESH), legacy);
    EXPECT_FALSE(Settings::HasKey(REFRESH));
    // The plain copy is gone by now, so this second read has to come from the sealed one.
    EXPECT_EQ(SecretStore::Get(REFRESH), legacy);
    Restart();
    EXPECT_EQ(SecretStore::Get(REFRESH), legacy);
    EXPECT_EQ(DiskContents().find(legacy), std::string::npos) << "the plain copy must not linger in the file";
}

// A plain copy from an older version, gone from every file of the data folder as soon as the
// store has moved, replaced or deleted it, while the game still runs.
struct PlainCopyCase {
    const char* name;
    std::function<void()> act;
    // gtest prints a parameter through this operator; without it a failure would show the raw
    // bytes of the struct.
    friend std::ostream& operator<<(std::ostream& o, const PlainCopyCase& c) { return o << c.name; }
};

class SecretStorePlainCopyTest : public SecretStoreTest,
                                 public ::testing::WithParamInterface<PlainCopyCase> {};

TEST_P(SecretStorePlainCopyTest, LeavesNoTraceInTheFilesWhileTheGameRuns) {
    const std::string legacy = "legacy-refresh-token-91";
    ASSERT_TRUE(Settings::SetString(REFRESH, legacy));
    // An unrelated setting, checked at the end, so that a store which wiped the whole plain table
    // would fail.
    ASSERT_TRUE(Settings::SetString("PlayerIndex", "kept"));
    Restart();
    ASSERT_NE(DiskContents().find(legacy), std::string::npos) << "the fixture needs the plain copy on disk";

    // Deleting a row in SQLite may leave its bytes in freed space or in the WAL, so passing takes
    // more than a plain DELETE.
    GetParam().act();
    // Still open: what the database and its WAL hold now.
    EXPECT_EQ(DiskContents().find(legacy), std::string::npos);
    EXPECT_EQ(Settings::GetString("PlayerIndex"), "kept");
}

// The first case repeats the literal of the test body; the two must stay the same.
INSTANTIATE_TEST_SUITE_P(
    Ways, SecretStorePlainCopyTest,
    ::testing::Values(PlainCopyCase{"MovedOnFirstRead",
                                    [] { EXPECT_EQ(SecretStore::Get(REFRESH), "legacy-refresh-token-91"); }},
                      PlainCopyCase{"ReplacedBySet",
                                    [] { EXPECT_TRUE(SecretStore::Set(REFRESH, "new-token")); }},
                      PlainCopyCase{"Deleted", [] { EXPECT_TRUE(SecretStore::Delete(REFRESH)); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecretStoreTest, StoredValueWinsOverAPlainOneEvenWhenEmpty) {
    // A stored empty value differs from no value: Get returns an empty string for both, but with
    // no value it would take the plain one, here "stale".
    ASSERT_TRUE(SecretStore::Set(REFRESH, ""));
    ASSERT_TRUE(Settings::SetString(REFRESH, "stale"));
    EXPECT_EQ(SecretStore::Get(REFRESH), "");
}

TEST_F(SecretStoreTest, SetAndDeleteRemoveAPlainCopy) {
    ASSERT_TRUE(Settings::SetString(REFRESH, "old-refresh"));
    ASSERT_TRUE(Settings::SetString(GUEST, "old-guest"));
    ASSERT_TRUE(SecretStore::Set(REFRESH, "new-refresh"));
    ASSERT_TRUE(SecretStore::Delete(GUEST));
    EXPECT_FALSE(Settings::HasKey(REFRESH));
    EXPECT_FALSE(Settings::HasKey(GUEST));
    Restart();
    EXPECT_EQ(SecretStore::Get(REFRESH), "new-refresh");
    EXPECT_EQ(SecretStore::Get(GUEST), "") << "a deleted secret must not come back from the plain store";
}

TEST_F(SecretStoreTest, PlainValueIsStillReadWhenItCannotBeMoved) {
    ASSERT_TRUE(SecretStore::Set(GUEST, "g1"));
    Restart();
    // The key is out of reach: in a keyring that does not answer.
    fs::remove(KeyFile());
    {
        RawDatabase db(Database());
        db.Exec("UPDATE secret_meta SET value = CAST('keyring' AS BLOB) WHERE name = 'key_home'");
    }
    ASSERT_TRUE(Settings::SetString(REFRESH, "legacy"));
    // With no key to seal under, the plain value cannot be moved. Get still returns it and leaves
    // the plain copy in place, since removing it would lose the last one.
    EXPECT_EQ(SecretStore::Get(REFRESH), "legacy");
    EXPECT_TRUE(Settings::HasKey(REFRESH)) << "not deleted when it could not be stored";
}

TEST_F(SecretStoreTest, UnusableFolderFailsQuietly) {
    fs::path file = root_ / "plain-file";
    WriteFile(file, "x");
    // The folder would lie beneath a regular file, so it cannot be created whatever rights the
    // user has. Closing afterwards makes the store take up the new path.
    env_.Set("BASTROW_DATA_DIR", (file / "data").string());
    Settings::Close();
    EXPECT_FALSE(SecretStore::Set(REFRESH, "r1"));
    EXPECT_EQ(SecretStore::Get(REFRESH), "");
    // Unlike deleting an absent key, this reports failure, because the store could not be opened
    // to remove anything.
    EXPECT_FALSE(SecretStore::Delete(REFRESH));
}

// Where no keyring may or can answer, the key goes to the key file.
struct KeyringEnvCase {
    const char* name;
    bool noKeyringFlag;
    bool sessionBus;       // a bus that accepts connections and never answers
    bool expectContacted;  // whether the store may try the bus
};

class SecretStoreKeyringEnvTest : public SecretStoreTest,
                                  public ::testing::WithParamInterface<KeyringEnvCase> {};

TEST_P(SecretStoreKeyringEnvTest, FallsBackToTheKeyFile) {
    const KeyringEnvCase& c = GetParam();
    fs::create_directories(root_ / "run");
    // Listens in every case, even when its address is not handed out, so that Contacted() can also
    // show that the store kept away. The folder is made first because bind does not create it.
    SilentBus bus(root_ / "run" / "bus");
    env_.Set("BASTROW_NO_KEYRING", c.noKeyringFlag ? std::optional<std::string>("1") : std::nullopt);
    env_.Set("DBUS_SESSION_BUS_ADDRESS", c.sessionBus ? std::optional(bus.Address()) : std::nullopt);
    Settings::Close();

    // Has to return although the bus may never answer, so the store must give up waiting and write
    // the key file instead.
    ASSERT_TRUE(SecretStore::Set(REFRESH, "r1"));
    EXPECT_EQ(bus.Contacted(), c.expectContacted);
    ExpectPrivateKeyFile();
    Restart();
    EXPECT_EQ(SecretStore::Get(REFRESH), "r1");
}

// NoKeyringFlag offers a bus as well, which shows that the flag alone keeps the store off it.
INSTANTIATE_TEST_SUITE_P(Environment, SecretStoreKeyringEnvTest,
                         ::testing::Values(KeyringEnvCase{"NoKeyringFlag", true, true, false},
                                           KeyringEnvCase{"NoSessionBus", false, false, false},
                                           KeyringEnvCase{"SessionBusNeverAnswers", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
