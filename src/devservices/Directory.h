#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devservices/ServiceConfig.h"
#include "devservices/WalletRecords.h"

namespace devservices {

class Database;

// The wallet's apps, users and accounts.
class Directory {
public:
    explicit Directory(Database& db);

    // The single registered game: created with fresh credentials and an account holding
    // `initialZindles` on first start, the same one on every later start.
    App EnsureApp(const std::string& name, std::int64_t initialZindles);
    std::optional<App> FindApp(const std::string& appId);
    std::optional<App> AppByServerToken(const std::string& token);
    // The OAuth client check: a known client id with its secret.
    std::optional<App> CheckClient(const std::string& clientId, const std::string& clientSecret);

    struct UserResult {
        std::optional<User> user;
        std::string error;  // for the person filling in the form
    };
    UserResult CreateUser(const std::string& displayName, const std::string& email,
                          const std::string& password, std::int64_t zindles);
    User CreateGuest(const std::string& appId, std::int64_t zindles);
    // Gives a guest a name, an e-mail address and a password; the account and its Zindles stay.
    UserResult UpgradeGuest(const std::string& userId, const std::string& displayName,
                            const std::string& email, const std::string& password);
    std::optional<User> SignIn(const std::string& email, const std::string& password);
    // Creates the demo users whose e-mail address is not registered yet.
    void SeedDemoUsers(const std::vector<DemoUser>& users, const std::string& password);

    std::optional<User> FindUser(const std::string& userId);
    std::vector<Account> AccountsOf(const std::string& userId);
    std::optional<Account> FindAccount(const std::string& address);
    std::vector<Account> AllAccounts();

    static constexpr std::size_t kMinNameLength = 3;
    static constexpr std::size_t kMaxNameLength = 25;
    static constexpr std::size_t kMinPasswordLength = 8;

private:
    std::string ValidateNewUser(const std::string& displayName, const std::string& email,
                                const std::string& password);
    std::string AddAccount(const std::string& userId, const std::string& appId, std::int64_t zindles);

    Database& db_;
};

}  // namespace devservices
