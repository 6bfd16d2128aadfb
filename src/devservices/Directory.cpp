/*
 * Stores and looks up the wallet's apps, users and accounts in the database, and checks the
 * credentials of apps and users. Database access runs inside Database::Transaction, so a lookup
 * and the write that depends on it form one unit. Input is validated and passwords are hashed
 * before the transaction opens, which keeps the slow work outside the lock. A new user, guest or
 * app gets its account in the same transaction as its own row, so neither is stored without the
 * other.
 */
#include "devservices/Directory.h"

#include "devservices/Clock.h"
#include "devservices/Database.h"
#include "devservices/Secrets.h"
#include "devservices/Text.h"

namespace devservices {

namespace {

// ReadUser picks columns by position, so this order and its indexes must change together. SignIn
// appends password_hash after these seven columns and reads it at index 7.
constexpr const char* kUserColumns =
    "user_id, display_name, email, email_verified, is_guest, app_id, created";
// The order must match the indexes in ReadAccount.
constexpr const char* kAccountColumns = "id, address, user_id, app_id, zindles, rewards, created";

User ReadUser(const Statement& st) {
    User u;
    u.userId = st.Text(0);
    u.displayName = st.Text(1);
    u.email = st.Text(2);
    u.emailVerified = st.Int(3) != 0;
    u.isGuest = st.Int(4) != 0;
    u.appId = st.Text(5);
    u.created = st.Text(6);
    return u;
}

Account ReadAccount(const Statement& st) {
    Account a;
    a.id = st.Text(0);
    a.address = st.Text(1);
    a.userId = st.Text(2);
    a.appId = st.Text(3);
    a.zindles = st.Int(4);
    a.rewards = st.Int(5);
    a.created = st.Text(6);
    return a;
}

// Fills App by position, so a query passed here must select app_id, app_key, server_token, name
// and address in that order, which is also the order of App's fields.
App ReadApp(const Statement& st) {
    return App{st.Text(0), st.Text(1), st.Text(2), st.Text(3), st.Text(4)};
}

std::string NewUserId() {
    return "usr_" + Secrets::RandomHex(12);
}

}  // namespace

Directory::Directory(Database& db) : db_(db) {}

// Returns the oldest app row if there is one; name and initialZindles then have no effect, so
// changing them later does not alter an app that is already stored.
App Directory::EnsureApp(const std::string& name, std::int64_t initialZindles) {
    return db_.Transaction([&] {
        {
            // The inner block ends the SELECT statement before the inserts below begin.
            Statement st = db_.Prepare(
                "SELECT app_id, app_key, server_token, name, address FROM apps ORDER BY created, app_id "
                "LIMIT 1");
            if (st.Step()) return ReadApp(st);
        }
        App app{"app_" + Secrets::RandomHex(10), Secrets::RandomToken(32), Secrets::RandomToken(32), name,
                ""};
        // The account comes first because the app row stores its address.
        app.address = AddAccount("", app.appId, initialZindles);
        db_.Run(
            "INSERT INTO apps (app_id, app_key, server_token, name, address, created) VALUES (?1, ?2, ?3, "
            "?4, ?5, ?6)",
            app.appId, app.appKey, app.serverToken, app.name, app.address, Clock::NowIso8601());
        return app;
    });
}

std::optional<App> Directory::FindApp(const std::string& appId) {
    return db_.Transaction([&]() -> std::optional<App> {
        Statement st =
            db_.Prepare("SELECT app_id, app_key, server_token, name, address FROM apps WHERE app_id = ?1");
        st.BindAll(appId);
        if (st.Step()) return ReadApp(st);
        return std::nullopt;
    });
}

// Reads the app rows one by one and compares the token with Secrets::Equal instead of in the WHERE
// clause. An empty token is refused before the database is touched.
std::optional<App> Directory::AppByServerToken(const std::string& token) {
    if (token.empty()) return std::nullopt;
    return db_.Transaction([&]() -> std::optional<App> {
        Statement st = db_.Prepare("SELECT app_id, app_key, server_token, name, address FROM apps");
        while (st.Step()) {
            App app = ReadApp(st);
            if (Secrets::Equal(app.serverToken, token)) return app;
        }
        return std::nullopt;
    });
}

std::optional<App> Directory::CheckClient(const std::string& clientId, const std::string& clientSecret) {
    std::optional<App> app = FindApp(clientId);
    // The order matters: app must be known to hold a value before its key is read. An unknown id,
    // an empty secret and a wrong secret give the same result.
    if (!app || clientSecret.empty() || !Secrets::Equal(app->appKey, clientSecret)) return std::nullopt;
    return app;
}

// Returns the message for the first check that fails, or an empty string when the input is
// acceptable. Callers pass the name and e-mail address already trimmed; the password is taken
// exactly as typed, as it is in SignIn.
std::string Directory::ValidateNewUser(const std::string& displayName, const std::string& email,
                                       const std::string& password) {
    if (!Text::IsValidName(displayName, kMinNameLength, kMaxNameLength)) {
        return "The display name needs 3 to 25 characters.";
    }
    if (!Text::IsValidEmail(email)) return "That is not an e-mail address.";
    if (password.size() < kMinPasswordLength || password.size() > 256) {
        return "The password needs at least 8 characters.";
    }
    return {};
}

// Called inside the caller's transaction. The owner is either a user or an app, and the caller
// passes an empty string for the other.
std::string Directory::AddAccount(const std::string& userId, const std::string& appId, std::int64_t zindles) {
    std::string address = "0x" + Secrets::RandomHex(20);
    // An empty id becomes nullopt, so the column is stored without a value instead of with an
    // empty string.
    std::optional<std::string> user = userId.empty() ? std::nullopt : std::optional(userId);
    std::optional<std::string> app = appId.empty() ? std::nullopt : std::optional(appId);
    db_.Run(
        "INSERT INTO accounts (address, id, user_id, app_id, zindles, rewards, created) "
        "VALUES (?1, ?2, ?3, ?4, ?5, 0, ?6)",
        address, "acc_" + Secrets::RandomHex(12), user, app, zindles, Clock::NowIso8601());
    return address;
}

// On failure the result has no user and an error to show; on success it has the user and an empty
// error.
Directory::UserResult Directory::CreateUser(const std::string& displayNameIn, const std::string& emailIn,
                                            const std::string& password, std::int64_t zindles) {
    std::string displayName = Text::Trim(displayNameIn);
    std::string email = Text::Trim(emailIn);
    if (std::string error = ValidateNewUser(displayName, email, password); !error.empty()) return {{}, error};
    std::string hash = Secrets::HashPassword(password);
    return db_.Transaction([&]() -> UserResult {
        {
            // Looking up the address in the same transaction as the insert keeps two sign-ups from
            // both finding it free.
            Statement st = db_.Prepare("SELECT 1 FROM users WHERE email = ?1");
            st.BindAll(email);
            if (st.Step()) return {{}, "An account with that e-mail address exists already."};
        }
        User user{NewUserId(), displayName, email, false, false, "", Clock::NowIso8601()};
        db_.Run(
            "INSERT INTO users (user_id, display_name, email, email_verified, password_hash, is_guest, "
            "created) "
            "VALUES (?1, ?2, ?3, 0, ?4, 0, ?5)",
            user.userId, user.displayName, user.email, hash, user.created);
        AddAccount(user.userId, "", zindles);
        return {user, {}};
    });
}

// A guest has no e-mail address or password, so it cannot use SignIn until UpgradeGuest supplies
// them. The app id is kept on the user row; the account belongs to the user alone.
User Directory::CreateGuest(const std::string& appId, std::int64_t zindles) {
    return db_.Transaction([&] {
        std::string userId = NewUserId();
        // Skips the four characters of "usr_" and takes the next six: an id starting usr_a1b2c3d4
        // gives "Guest a1b2c3".
        User user{userId, "Guest " + userId.substr(4, 6), "", false, true, appId, Clock::NowIso8601()};
        db_.Run(
            "INSERT INTO users (user_id, display_name, email, email_verified, password_hash, is_guest, "
            "app_id, "
            "created) VALUES (?1, ?2, NULL, 0, NULL, 1, ?3, ?4)",
            user.userId, user.displayName, appId, user.created);
        AddAccount(user.userId, "", zindles);
        return user;
    });
}

Directory::UserResult Directory::UpgradeGuest(const std::string& userId, const std::string& displayNameIn,
                                              const std::string& emailIn, const std::string& password) {
    std::string displayName = Text::Trim(displayNameIn);
    std::string email = Text::Trim(emailIn);
    if (std::string error = ValidateNewUser(displayName, email, password); !error.empty()) return {{}, error};
    std::string hash = Secrets::HashPassword(password);
    return db_.Transaction([&]() -> UserResult {
        {
            Statement st = db_.Prepare("SELECT 1 FROM users WHERE email = ?1");
            st.BindAll(email);
            if (st.Step()) return {{}, "An account with that e-mail address exists already."};
        }
        // The is_guest condition lets an upgrade succeed only once: a second call changes no row
        // and overwrites neither the name nor the password. The user id stays the same, so the
        // accounts remain attached without being touched.
        int changed = db_.Run(
            "UPDATE users SET display_name = ?2, email = ?3, password_hash = ?4, is_guest = 0 "
            "WHERE user_id = ?1 AND is_guest = 1",
            userId, displayName, email, hash);
        if (changed == 0) return {{}, "This guest account has been signed up already."};
        // FindUser opens its own transaction inside this one, so Transaction has to allow nesting.
        // Reading the row again returns the fields the update left alone, such as created.
        return {FindUser(userId), {}};
    });
}

std::optional<User> Directory::SignIn(const std::string& emailIn, const std::string& password) {
    // Trimmed as in CreateUser, so spaces around the address do not prevent a match with the
    // stored one.
    std::string email = Text::Trim(emailIn);
    if (email.empty() || password.empty()) return std::nullopt;
    // The user and the hash are copied out together, so the password can be verified after the
    // transaction has ended.
    std::optional<std::pair<User, std::string>> found =
        db_.Transaction([&]() -> std::optional<std::pair<User, std::string>> {
            Statement st = db_.Prepare(std::string("SELECT ") + kUserColumns +
                                       ", password_hash FROM users WHERE email = ?1 AND is_guest = 0");
            st.BindAll(email);
            if (!st.Step()) return std::nullopt;
            return std::pair(ReadUser(st), st.Text(7));
        });
    // The slow hash runs outside the lock.
    if (!found || !Secrets::VerifyPassword(password, found->second)) return std::nullopt;
    return found->first;
}

// Users already registered keep their password and balance, so this can run on every start.
void Directory::SeedDemoUsers(const std::vector<DemoUser>& users, const std::string& password) {
    for (const DemoUser& demo : users) {
        // CreateUser would also refuse a known address, but only after hashing the password;
        // checking here first avoids that cost on later starts.
        bool exists = db_.Transaction([&] {
            Statement st = db_.Prepare("SELECT 1 FROM users WHERE email = ?1");
            st.BindAll(demo.email);
            return st.Step();
        });
        if (!exists) {
            UserResult result = CreateUser(demo.displayName, demo.email, password, demo.zindles);
            // New users start unverified, so the demo users are marked verified in a second step.
            // When CreateUser refuses an entry there is no user to mark, and the loop goes on to
            // the next one.
            if (result.user) {
                db_.Transaction([&] {
                    db_.Run("UPDATE users SET email_verified = 1 WHERE user_id = ?1", result.user->userId);
                });
            }
        }
    }
}

std::optional<User> Directory::FindUser(const std::string& userId) {
    return db_.Transaction([&]() -> std::optional<User> {
        Statement st = db_.Prepare(std::string("SELECT ") + kUserColumns + " FROM users WHERE user_id = ?1");
        st.BindAll(userId);
        if (st.Step()) return ReadUser(st);
        return std::nullopt;
    });
}

// Oldest account first; rowid settles the order of accounts with the same creation time. A user
// without accounts, or an unknown id, gives an empty list.
std::vector<Account> Directory::AccountsOf(const std::string& userId) {
    return db_.Transaction([&] {
        std::vector<Account> accounts;
        Statement st = db_.Prepare(std::string("SELECT ") + kAccountColumns +
                                   " FROM accounts WHERE user_id = ?1 ORDER BY created, rowid");
        st.BindAll(userId);
        while (st.Step()) accounts.push_back(ReadAccount(st));
        return accounts;
    });
}

std::optional<Account> Directory::FindAccount(const std::string& address) {
    return db_.Transaction([&]() -> std::optional<Account> {
        Statement st =
            db_.Prepare(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE address = ?1");
        st.BindAll(address);
        if (st.Step()) return ReadAccount(st);
        return std::nullopt;
    });
}

std::vector<Account> Directory::AllAccounts() {
    return db_.Transaction([&] {
        std::vector<Account> accounts;
        Statement st =
            db_.Prepare(std::string("SELECT ") + kAccountColumns + " FROM accounts ORDER BY rowid");
        while (st.Step()) accounts.push_back(ReadAccount(st));
        return accounts;
    });
}

}  // namespace devservices
