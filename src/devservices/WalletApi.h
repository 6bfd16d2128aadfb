#pragma once

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>

#include "devservices/WalletRecords.h"

namespace devservices {

class Directory;
class FaultInjector;
class Ledger;
class LiveSettings;
class TokenStore;

// The wallet service's REST API under /v1, as the game's wallet client speaks it.
class WalletApi {
public:
    static constexpr std::int64_t kAccessTokenSeconds = 3600;

    WalletApi(Directory& directory, TokenStore& tokens, Ledger& ledger, const LiveSettings& settings,
              std::int64_t guestZindles);

    void Register(httplib::Server& server, FaultInjector& faults);

    // Replies for anything under /v1 that has no route.
    static void NotFound(httplib::Response& res);
    static void WriteFailure(httplib::Response& res, int status);

private:
    struct Caller {
        User user;
        std::string appId;
    };
    // The user behind "Authorization: Bearer <access or guest token>"; writes the 401 when there is none.
    std::optional<Caller> Authenticate(const httplib::Request& req, httplib::Response& res);
    // The app whose server token is `token`; writes the 401 when there is none.
    std::optional<App> AuthenticateServer(const std::string& token, httplib::Response& res);

    void Token(const httplib::Request& req, httplib::Response& res);
    void Refresh(const std::string& token, const App& app, httplib::Response& res);
    void NewGuest(const httplib::Request& req, httplib::Response& res);
    void Me(const httplib::Request& req, httplib::Response& res);
    void Accounts(const httplib::Request& req, httplib::Response& res);
    void Balance(const httplib::Request& req, httplib::Response& res);
    void Rewards(const httplib::Request& req, httplib::Response& res);
    void CreateRequest(const httplib::Request& req, httplib::Response& res);
    void AutoApprove(const httplib::Request& req, httplib::Response& res);
    void Award(const httplib::Request& req, httplib::Response& res);

    Directory& directory_;
    TokenStore& tokens_;
    Ledger& ledger_;
    const LiveSettings& settings_;
    std::int64_t guestZindles_;
};

}  // namespace devservices
