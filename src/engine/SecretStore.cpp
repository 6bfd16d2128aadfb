/*
 * Stores named secrets encrypted in the settings database and keeps the key that opens them
 * elsewhere, in the desktop keyring or in a private file. Get and Set take the Settings lock,
 * fetch the cached key through KeyFor and then unseal or seal one row; the first such call in a
 * database generation runs LoadKey, which finds, checks or creates the key. Delete works on the
 * row alone and does not ask for the key. Storing and deleting also remove a plain copy of the
 * same name from Settings, in the same transaction.
 */
#include "engine/SecretStore.h"

#include <fcntl.h>
#include <libsecret/secret.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/Log.h"

#include "engine/Settings.h"
#include "engine/SqliteStatement.h"
#include "engine/SqliteTransaction.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Counts from the construction of a Keyring and covers its calls together: if connecting takes
// 1500 ms, searching and storing have 500 ms left between them.
constexpr std::chrono::milliseconds KEYRING_BUDGET{2000};
constexpr char KEY_CHECK_CONTEXT[] = "bastrow secret store key check";

// Wipes its bytes on destruction. The declared copy operations suppress the implicit moves, so
// moving a key copies it, and each copy wipes itself when it goes.
struct SecretKey {
    std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES> bytes{};
    SecretKey() = default;
    SecretKey(const SecretKey&) = default;
    SecretKey& operator=(const SecretKey&) = default;
    ~SecretKey() { sodium_memzero(bytes.data(), bytes.size()); }
};

using KeyCheck = std::array<unsigned char, 32>;
using Bytes = std::vector<unsigned char>;

// The key cached for one database generation. loaded is kept apart from key, so a search that
// found nothing is remembered too and not repeated on each call.
struct State {
    std::uint64_t generation = 0;
    bool loaded = false;  // the key was looked for in this generation of the database
    std::optional<SecretKey> key;
};

State& state() {
    static State s;
    return s;
}

// ---- The database -------------------------------------------------------------------------------

constexpr std::string_view OWNER = "SecretStore";

bool CreateTables(sqlite3* db) {
    return SqliteStatement::Exec(db,
                                 "CREATE TABLE IF NOT EXISTS secrets("
                                 "  key TEXT PRIMARY KEY NOT NULL,"
                                 "  nonce BLOB NOT NULL,"
                                 "  sealed BLOB NOT NULL"
                                 ") STRICT, WITHOUT ROWID;"
                                 "CREATE TABLE IF NOT EXISTS secret_meta("
                                 "  name TEXT PRIMARY KEY NOT NULL,"
                                 "  value BLOB NOT NULL"
                                 ") STRICT, WITHOUT ROWID;",
                                 OWNER);
}

std::optional<std::vector<unsigned char>> ReadMeta(sqlite3* db, const char* name) {
    SqliteStatement stmt(db, "SELECT value FROM secret_meta WHERE name = ?1", OWNER);
    if (!stmt.Bind(1, name).Next()) return std::nullopt;
    return stmt.Blob(0);
}

bool WriteMeta(sqlite3* db, const char* name, const unsigned char* data, std::size_t size) {
    SqliteStatement stmt(db, "INSERT OR REPLACE INTO secret_meta(name, value) VALUES (?1, ?2)", OWNER);
    return stmt.Bind(1, name).BindBlob(2, data, size).Run("recording the sealing key");
}

std::optional<KeyCheck> ReadKeyCheck(sqlite3* db) {
    std::optional<std::vector<unsigned char>> v = ReadMeta(db, "key_check");
    KeyCheck check{};
    if (!v || v->size() != check.size()) return std::nullopt;
    std::memcpy(check.data(), v->data(), check.size());
    return check;
}

// Where the sealing key is kept, so that a key missing from there is known to be gone, while
// a keyring that does not answer only keeps it out of reach for now.
enum class KeyHome { Unknown, Keyring, File };

constexpr std::string_view KEYRING_HOME = "keyring";
constexpr std::string_view FILE_HOME = "file";

KeyHome ReadKeyHome(sqlite3* db) {
    std::optional<std::vector<unsigned char>> v = ReadMeta(db, "key_home");
    if (!v) return KeyHome::Unknown;
    const std::string_view home(reinterpret_cast<const char*>(v->data()), v->size());
    return home == KEYRING_HOME ? KeyHome::Keyring : home == FILE_HOME ? KeyHome::File : KeyHome::Unknown;
}

bool WriteKeyHome(sqlite3* db, KeyHome home) {
    const std::string_view text = home == KeyHome::Keyring ? KEYRING_HOME : FILE_HOME;
    return WriteMeta(db, "key_home", reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// ---- The sealing key ----------------------------------------------------------------------------

// A keyed hash of a constant: tells which key sealed the stored values without revealing it.
KeyCheck CheckOf(const SecretKey& key) {
    KeyCheck check{};
    // The constant is the message and the sealing key is the hash key; the - 1 leaves out the
    // terminating zero. Changing the constant or the check's length would stop recorded checks
    // from matching their own keys.
    crypto_generichash(check.data(), check.size(), reinterpret_cast<const unsigned char*>(KEY_CHECK_CONTEXT),
                       sizeof KEY_CHECK_CONTEXT - 1, key.bytes.data(), key.bytes.size());
    return check;
}

bool Matches(const SecretKey& key, const KeyCheck& check) {
    KeyCheck actual = CheckOf(key);
    return sodium_memcmp(actual.data(), check.data(), check.size()) == 0;
}

std::optional<SecretKey> ReadKeyFile(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            Log::Warningf("SecretStore: cannot read {}: {}", path.string(), std::strerror(errno));
        return std::nullopt;
    }
    std::optional<SecretKey> key;
    struct stat st {};
    // Checked on the open descriptor, not on the path, so the file examined is the one that is
    // read even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_size != static_cast<off_t>(SecretKey{}.bytes.size())) {
        Log::Warningf("SecretStore: ignoring {}: not a 32-byte regular file owned by this user",
                      path.string());
    } else {
        // The mask 077 covers group and other permissions: mode 0644 leaves 044 and is tightened
        // to 0600, while 0600 leaves 0 and passes untouched.
        if ((st.st_mode & 077) != 0) {
            Log::Warningf("SecretStore: {} was readable by others; making it private", path.string());
            ::fchmod(fd, 0600);
        }
        SecretKey k;
        if (::read(fd, k.bytes.data(), k.bytes.size()) == static_cast<ssize_t>(k.bytes.size())) key = k;
    }
    ::close(fd);
    return key;
}

// write may accept fewer bytes than asked: if 20 of 32 go through, the pointer moves on by 20 and
// the loop asks for the last 12. An interrupted call is retried, and a return of zero counts as
// failure rather than looping on.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Written beside and renamed into place, so a crash leaves either no key file or a whole one.
bool WriteKeyFile(const fs::path& path, const SecretKey& key) {
    fs::path tmp = path;
    tmp += ".tmp";
    ::unlink(tmp.c_str());
    // O_EXCL insists on creating the file itself, which is why a leftover from an interrupted run
    // is unlinked first. Mode 0600 applies from creation, so wider permissions do not exist even
    // briefly.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The data is flushed before the rename; otherwise a crash could leave the final name on a
    // file whose contents had not reached the disk.
    bool ok = fd >= 0 && WriteAll(fd, key.bytes.data(), key.bytes.size()) && ::fsync(fd) == 0;
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        Log::Errorf("SecretStore: cannot write {}: {}", path.string(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    if (int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool KeyringAllowed() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* off = std::getenv("BASTROW_NO_KEYRING");
    return bus && *bus && !(off && std::string_view(off) == "1");
}

// Cancels a GCancellable when the time is up, so no keyring call can hang the game.
class Deadline {
public:
    Deadline(GCancellable* cancellable, std::chrono::milliseconds budget)
        : thread_([this, cancellable, budget] {
              // The predicate covers spurious wake-ups and also a Deadline destroyed before its
              // thread begins to wait: done_ is then already true, and the thread ends without
              // cancelling.
              std::unique_lock lock(mutex_);
              if (!done_cv_.wait_for(lock, budget, [this] { return done_; }))
                  g_cancellable_cancel(cancellable);
          }) {}
    ~Deadline() {
        {
            // The flag is set under the mutex so the thread cannot miss it between checking and
            // waiting. After the join below, the thread no longer touches the cancellable.
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_one();
        thread_.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    // Declared last, so the mutex, condition variable and flag exist before the thread starts
    // using them.
    std::thread thread_;
};

// The desktop Secret Service, used only where it answers without a prompt: locked items and locked
// collections are left alone rather than unlocked, and every call shares one short deadline.
class Keyring {
public:
    explicit Keyring(const fs::path& dataDir)
        : cancellable_(g_cancellable_new(), &g_object_unref),
          deadline_(cancellable_.get(), KEYRING_BUDGET),
          dataDir_(dataDir.string()) {
        schema_.name = "com.velloran.bastrow.SecretStoreKey";
        schema_.flags = SECRET_SCHEMA_NONE;
        schema_.attributes[0].name = "data_dir";
        schema_.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;

        GError* error = nullptr;
        service_ = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable_.get(), &error);
        if (!service_) {
            Report("connect", error);
            return;
        }
        // A lost session bus must not end the game.
        g_dbus_connection_set_exit_on_close(g_dbus_proxy_get_connection(G_DBUS_PROXY(service_)), FALSE);
    }
    ~Keyring() {
        if (service_) g_object_unref(service_);
    }
    Keyring(const Keyring&) = delete;
    Keyring& operator=(const Keyring&) = delete;

    // Answered without a key means the keyring does not hold it. Not answered means nothing is
    // known, and LoadKey does not take that as proof that a key kept there is gone.
    struct Answer {
        bool answered = false;  // the keyring was reached and told what it holds
        std::optional<SecretKey> key;
    };

    Answer Find() {
        if (!service_) return {};
        GHashTable* attributes = Attributes();
        GError* error = nullptr;
        // Neither SECRET_SEARCH_ALL nor SECRET_SEARCH_UNLOCK is set: the result holds one match at
        // most, and a locked item comes back still locked instead of raising a prompt.
        GList* items = secret_service_search_sync(service_, &schema_, attributes, SECRET_SEARCH_LOAD_SECRETS,
                                                  cancellable_.get(), &error);
        g_hash_table_unref(attributes);
        if (error) {
            Report("search", error);
            return {};
        }
        // Starts as answered without a key, which is what an empty result means; a locked item or
        // one whose secret did not load turns answered off again below.
        Answer answer{true, std::nullopt};
        if (items) {
            auto* item = static_cast<SecretItem*>(items->data);
            if (secret_item_get_locked(item)) {
                Log::Infof("SecretStore: the keyring holding the sealing key is locked; not prompting");
                answer.answered = false;
            } else if (SecretValue* value = secret_item_get_secret(item)) {
                gsize size = 0;
                const gchar* data = secret_value_get(value, &size);
                SecretKey k;
                if (data && size == k.bytes.size()) {
                    std::memcpy(k.bytes.data(), data, size);
                    answer.key = k;
                }
                secret_value_unref(value);
            } else {
                answer.answered = false;
            }
        }
        g_list_free_full(items, g_object_unref);
        return answer;
    }

    bool Store(const SecretKey& key) {
        if (!service_) return false;
        GError* error = nullptr;
        SecretCollection* collection = secret_collection_for_alias_sync(
            service_, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, cancellable_.get(), &error);
        if (!collection) {
            Report("open the default collection", error);
            return false;
        }
        bool stored = false;
        if (secret_collection_get_locked(collection)) {
            Log::Infof("SecretStore: the default keyring is locked; keeping the sealing key in a file");
        } else {
            GHashTable* attributes = Attributes();
            SecretValue* value =
                secret_value_new(reinterpret_cast<const gchar*>(key.bytes.data()),
                                 static_cast<gssize>(key.bytes.size()), "application/octet-stream");
            // SECRET_ITEM_CREATE_REPLACE overwrites an item with the same attributes, so a data
            // directory does not gather several keys in the collection.
            SecretItem* item =
                secret_item_create_sync(collection, &schema_, attributes, "Bastrow secret store key", value,
                                        SECRET_ITEM_CREATE_REPLACE, cancellable_.get(), &error);
            secret_value_unref(value);
            g_hash_table_unref(attributes);
            if (item) {
                stored = true;
                g_object_unref(item);
            } else {
                Report("store the sealing key", error);
            }
        }
        g_object_unref(collection);
        return stored;
    }

private:
    // The data directory is part of the lookup, so separate directories keep separate keys. The
    // typed null ends the variadic list, where a bare NULL might not be passed as a pointer.
    GHashTable* Attributes() {
        return secret_attributes_build(&schema_, "data_dir", dataDir_.c_str(),
                                       static_cast<const char*>(nullptr));
    }

    // Takes over the error and frees it, so callers must not use it afterwards; a null error is
    // logged as unknown.
    static void Report(const char* what, GError* error) {
        Log::Infof("SecretStore: keyring not used (could not {}: {})", what,
                   error ? error->message : "unknown");
        if (error) g_error_free(error);
    }

    // Declared before the deadline so that it outlives the deadline's thread.
    std::unique_ptr<GCancellable, decltype(&g_object_unref)> cancellable_;
    Deadline deadline_;
    std::string dataDir_;
    SecretSchema schema_{};
    SecretService* service_ = nullptr;
};

// Drops the values sealed under a key that is gone, and records the key that seals from now on.
bool RecordKey(sqlite3* db, const SecretKey& key, KeyHome home, bool dropSealed) {
    // The deletion, the check and the home share one transaction, and Commit is reached only when
    // each earlier step succeeded, so old rows are not dropped without the new key being on
    // record.
    SqliteTransaction tx(db, OWNER);
    if (!tx.Open()) return false;
    if (dropSealed && !SqliteStatement(db, "DELETE FROM secrets", OWNER).Run("dropping the lost values"))
        return false;
    const KeyCheck check = CheckOf(key);
    return WriteMeta(db, "key_check", check.data(), check.size()) && WriteKeyHome(db, home) && tx.Commit();
}

// Finds the key that sealed the stored values, or makes one for a store that has none yet or whose
// key is known to be gone.
std::optional<SecretKey> LoadKey(sqlite3* db) {
    if (sodium_init() < 0) {
        Log::Errorf("SecretStore: libsodium failed to initialise");
        return std::nullopt;
    }
    if (!CreateTables(db)) return std::nullopt;

    fs::path dir = Settings::DataDirectory();
    std::error_code ec;
    // The resolved path names the directory in the keyring, so reaching it through a symbolic link
    // finds the same item; if resolving fails, the path is used as given.
    fs::path canonical = fs::weakly_canonical(dir, ec);
    std::optional<Keyring> keyring;
    if (KeyringAllowed()) keyring.emplace(ec ? dir : canonical);
    const Keyring::Answer inKeyring = keyring ? keyring->Find() : Keyring::Answer{};
    fs::path keyFile = dir / SecretStore::KEY_FILE_NAME;
    std::optional<SecretKey> fileKey = ReadKeyFile(keyFile);

    bool lost = false;
    // With a check on record, only a key that matches it is accepted; one that merely exists in
    // the keyring or the file would not open the stored rows.
    if (std::optional<KeyCheck> check = ReadKeyCheck(db)) {
        const KeyHome home = ReadKeyHome(db);
        std::optional<KeyHome> foundIn;
        if (inKeyring.key && Matches(*inKeyring.key, *check)) foundIn = KeyHome::Keyring;
        if (!foundIn && fileKey && Matches(*fileKey, *check)) foundIn = KeyHome::File;
        if (foundIn) {
            // Stores made before the key's home was recorded learn it now.
            if (home != *foundIn) WriteKeyHome(db, *foundIn);
            return *foundIn == KeyHome::Keyring ? inKeyring.key : fileKey;
        }
        // Gone: its file no longer holds it, or the keyring answered without it. A keyring that
        // did not answer (locked, disabled, no session) may hold it again on a later run.
        const bool gone = home == KeyHome::File || (home == KeyHome::Keyring && inKeyring.answered) ||
                          (home == KeyHome::Unknown && inKeyring.answered);
        if (!gone) {
            Log::Warningf(
                "SecretStore: the key that sealed the stored secrets is out of reach (keyring locked, absent "
                "or "
                "disabled); secrets read as empty and cannot be stored in this run");
            return std::nullopt;
        }
        Log::Warningf(
            "SecretStore: the key that sealed the stored secrets is gone (key file removed, replaced or "
            "damaged, "
            "or no longer in the keyring); those secrets are lost and a new key seals from now on");
        lost = true;
    }

    // After a loss, neither candidate matched the check, so a fresh key is made. Otherwise no
    // check was read, and an existing key is adopted, keyring before file, rather than replaced.
    std::optional<SecretKey> key = lost ? std::nullopt : inKeyring.key ? inKeyring.key : fileKey;
    KeyHome home = inKeyring.key && key ? KeyHome::Keyring : KeyHome::File;
    if (!key) {
        SecretKey fresh;
        randombytes_buf(fresh.bytes.data(), fresh.bytes.size());
        // The file is written only when the keyring is absent or Store fails. If both fail no key
        // is returned, because values sealed under an unsaved key could not be opened in the next
        // run.
        if (keyring && keyring->Store(fresh)) {
            home = KeyHome::Keyring;
        } else if (WriteKeyFile(keyFile, fresh)) {
            home = KeyHome::File;
        } else {
            return std::nullopt;
        }
        key = fresh;
    }
    // A key that could not be recorded is not used: without its check, a later run would have
    // nothing to test its candidates against.
    if (!RecordKey(db, *key, home, lost)) {
        Log::Errorf("SecretStore: cannot record the sealing key: {}", sqlite3_errmsg(db));
        return std::nullopt;
    }
    return key;
}

// The key for this generation of the database, looked up once; null when values cannot be sealed.
const SecretKey* KeyFor(sqlite3* db, std::uint64_t generation) {
    if (!db) return nullptr;
    State& s = state();
    // The lookup is tied to the generation: with 3 cached, a call carrying 4 loads again, while
    // another 3 returns the stored result, even if that was no key.
    if (!s.loaded || s.generation != generation) {
        s.key.reset();
        s.key = LoadKey(db);
        s.generation = generation;
        s.loaded = true;
    }
    // Points into the static state and stays valid only until the next reload; Get and Set hold
    // the Settings lock while they use it.
    return s.key ? &*s.key : nullptr;
}

// ---- Sealing ------------------------------------------------------------------------------------

struct Sealed {
    std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES> nonce{};
    std::vector<unsigned char> box;
};

Sealed Seal(const SecretKey& key, std::string_view name, std::string_view value) {
    Sealed sealed;
    // Each sealing draws a new random nonce. At 24 bytes it is long enough that random ones do not
    // repeat in practice; a repeat under the same key would undo the encryption's protection.
    randombytes_buf(sealed.nonce.data(), sealed.nonce.size());
    sealed.box.resize(value.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned long long size = 0;
    // The name goes in as associated data: it is authenticated but not part of the box, so a
    // sealed value copied under another name fails to open. A 10-byte value yields 26 bytes, since
    // the tag adds 16.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        sealed.box.data(), &size, reinterpret_cast<const unsigned char*>(value.data()), value.size(),
        reinterpret_cast<const unsigned char*>(name.data()), name.size(), nullptr, sealed.nonce.data(),
        key.bytes.data());
    sealed.box.resize(size);
    return sealed;
}

std::optional<std::string> Unseal(const SecretKey& key, std::string_view name,
                                  const std::vector<unsigned char>& nonce,
                                  const std::vector<unsigned char>& box) {
    // Comes first because the subtraction below would wrap around for a box shorter than the tag,
    // and decryption reads a full nonce whatever the vector's length.
    if (nonce.size() != crypto_aead_xchacha20poly1305_ietf_NPUBBYTES ||
        box.size() < crypto_aead_xchacha20poly1305_ietf_ABYTES) {
        return std::nullopt;
    }
    std::string value(box.size() - crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    unsigned long long size = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(value.data()), &size,
                                                   nullptr, box.data(), box.size(),
                                                   reinterpret_cast<const unsigned char*>(name.data()),
                                                   name.size(), nonce.data(), key.bytes.data()) != 0) {
        sodium_memzero(value.data(), value.size());
        return std::nullopt;
    }
    value.resize(size);
    return value;
}

// Runs write (a transaction that also removes any plain copy of name from Settings) and, when there
// was a plain copy, writes the pages without it back into the file at once and empties the WAL that
// still holds the old ones: removed values are overwritten (secure_delete), but only in the pages
// written from then on.
template <typename Write>
bool WithoutPlainCopy(sqlite3* db, std::string_view name, Write write) {
    // Asked before write runs, because write deletes the plain copy and HasKey would then find
    // nothing.
    const bool plain = Settings::HasKey(name);
    if (!write()) return false;
    // Runs after the transaction, since a checkpoint cannot complete inside one. Its result does
    // not change the return value, because the write has already succeeded.
    if (plain) SqliteStatement::Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", OWNER);
    return true;
}

// Seals value under name and, in the same transaction, removes any plain copy from Settings.
bool StoreSealed(sqlite3* db, const SecretKey& key, std::string_view name, std::string_view value) {
    return WithoutPlainCopy(db, name, [&] {
        Sealed sealed = Seal(key, name, value);
        SqliteTransaction tx(db, OWNER);
        if (!tx.Open()) return false;
        SqliteStatement stmt(
            db,
            "INSERT INTO secrets(key, nonce, sealed) VALUES (?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET nonce = excluded.nonce, sealed = excluded.sealed",
            OWNER);
        stmt.Bind(1, name)
            .BindBlob(2, sealed.nonce.data(), sealed.nonce.size())
            .BindBlob(3, sealed.box.data(), sealed.box.size());
        return stmt.Run("storing '" + std::string(name) + "'") && Settings::DeleteKey(name) && tx.Commit();
    });
}

}  // namespace

// Looks for a sealed row first and turns to the plain settings only if there is none. A missing
// value, one that cannot be opened and a stored empty one all return an empty string; of these,
// only the unopenable one is logged.
std::string SecretStore::Get(std::string_view key) {
    auto lock = Settings::Lock();
    sqlite3* db = Settings::Database();
    // Loading the key also creates the tables the query below reads, so this comes before it.
    const SecretKey* sealingKey = KeyFor(db, Settings::Generation());
    if (!db) return {};

    {
        SqliteStatement row(db, "SELECT nonce, sealed FROM secrets WHERE key = ?1", OWNER);
        if (row.Bind(1, key).Next()) {
            if (!sealingKey) {
                Log::Warningf("SecretStore: no sealing key; reading '{}' as empty", key);
                return {};
            }
            std::optional<std::string> value =
                Unseal(*sealingKey, key, row.Blob(0).value_or(Bytes{}), row.Blob(1).value_or(Bytes{}));
            if (!value) {
                Log::Warningf(
                    "SecretStore: the value under '{}' failed authentication (altered, or sealed for another "
                    "key); reading it as empty",
                    key);
                return {};
            }
            return std::move(*value);
        }
        // A failed query does not mean a missing row: going on could take an old plain value for
        // the current one and store it over the sealed one.
        if (row.Failed()) return {};
    }

    // Earlier versions kept this value in the plain settings: move it here.
    if (!Settings::HasKey(key)) return {};
    std::string value = Settings::GetString(key);
    if (sealingKey && StoreSealed(db, *sealingKey, key, value)) {
        Log::Infof("SecretStore: moved '{}' from the plain settings into protected storage", key);
    } else {
        Log::Warningf("SecretStore: '{}' is still in the plain settings; it could not be moved", key);
    }
    return value;
}

bool SecretStore::Set(std::string_view key, std::string_view value) {
    // Held for the whole call, so that the database handle, the generation and the key pointer
    // keep belonging together.
    auto lock = Settings::Lock();
    sqlite3* db = Settings::Database();
    const SecretKey* sealingKey = KeyFor(db, Settings::Generation());
    if (!db) return false;
    if (!sealingKey) {
        Log::Errorf("SecretStore: no sealing key; '{}' was not stored", key);
        return false;
    }
    return StoreSealed(db, *sealingKey, key, value);
}

bool SecretStore::Delete(std::string_view key) {
    auto lock = Settings::Lock();
    // Needs no key: signing out works even when the values cannot be opened.
    sqlite3* db = Settings::Database();
    // KeyFor may not have run yet, so the tables are created before the delete uses them.
    if (!db || !CreateTables(db)) return false;
    // A plain copy left behind would come back as the value on the next read.
    return WithoutPlainCopy(db, key, [&] {
        SqliteTransaction tx(db, OWNER);
        if (!tx.Open()) return false;
        SqliteStatement stmt(db, "DELETE FROM secrets WHERE key = ?1", OWNER);
        return stmt.Bind(1, key).Run("deleting '" + std::string(key) + "'") && Settings::DeleteKey(key) &&
               tx.Commit();
    });
}

}  // namespace engine
