#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "devservices/DevServer.h"
#include "devservices/ServiceConfig.h"

namespace devservices::testing {

// A private directory under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A wallet user's credentials as the game would hold them after signing in.
struct UserSession {
    std::string userId;
    std::string address;
    std::string accessToken;
    std::string refreshToken;
};

struct GuestSession {
    std::string userId;
    std::string address;
    std::string accessToken;
    std::string firebaseToken;
};

// One running service per test, on a free port of 127.0.0.1, with test control on.
class ServiceTest : public ::testing::Test {
protected:
    static constexpr const char* kJson = "application/json;charset=UTF-8";
    static constexpr const char* kRedirect = "com.velloran.bastrow://";
    static constexpr const char* kDemoPassword = "bastrow-demo";

    void SetUp() override;
    void TearDown() override;

    // Override to change the configuration before the service starts.
    virtual void Configure(ServiceConfig&) {}

    void Restart();
    std::unique_ptr<httplib::Client> Client() const;
    const GameCredentials& Game() const { return server_->Credentials(); }
    DevServer& Server() { return *server_; }
    const std::filesystem::path& Dir() const { return dir_.Path(); }

    // JSON calls as the game's clients make them; empty bearer sends no Authorization header.
    httplib::Result PostJson(const std::string& path, const std::string& body,
                             const std::string& bearer = "");
    httplib::Result GetWithBearer(const std::string& path, const std::string& bearer);
    static nlohmann::json Body(const httplib::Result& res);

    // Signs a user in through the authorization page and exchanges the code, like the game does.
    UserSession SignInUser(const std::string& email, const std::string& password = kDemoPassword);
    GuestSession NewGuest();
    // The code from the authorization page for a demo user.
    std::string AuthorizationCode(const std::string& email, const std::string& password = kDemoPassword);

    // A transfer request created with the given bearer token; its id.
    std::string CreateRequest(const std::string& bearer, int tokens,
                              const std::string& description = "Extra Life");
    // Test control.
    std::int64_t Zindles(const std::string& address);
    std::int64_t Rewards(const std::string& address);
    void SetBalance(const std::string& address, std::int64_t zindles, std::int64_t rewards = 0);
    nlohmann::json LedgerEntries();
    void AddFault(const nlohmann::json& rule);
    // The requests the service received on the wire, oldest first; filters as GET /test-control/requests-log.
    nlohmann::json RequestsLog(const std::string& method = "", const std::string& route = "");

public:
    // The value of one query parameter of a redirect location, split first and then decoded; empty when
    // absent.
    static std::string QueryValue(const std::string& location, const std::string& key);

private:
    TempDir dir_;
    ServiceConfig config_;
    std::unique_ptr<DevServer> server_;
};

}  // namespace devservices::testing
