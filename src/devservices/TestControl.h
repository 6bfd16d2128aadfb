#pragma once

#include <httplib.h>

namespace devservices {

class Directory;
class FaultInjector;
class Ledger;
class LiveSettings;
class PlayerStore;
class RequestLog;
class TokenStore;

// /test-control/...: what tests need beyond the real services' own calls. Registered only with
// --test-control.
//   POST   /test-control/faults                       add a fault rule
//   GET    /test-control/faults                       the rules still armed
//   DELETE /test-control/faults                       disarm all
//   GET    /test-control/accounts                     every account with its owner and balance
//   POST   /test-control/accounts/{address}/balance   {"zindles": N, "rewardAmount": M}
//   GET    /test-control/ledger                       every movement, oldest first
//   GET    /test-control/requests/{id}                a transfer request and its state
//   POST   /test-control/expire                       {"kinds": ["access", "refresh", ...]}
//   GET    /test-control/settings                     behaviour switched at run time
//   POST   /test-control/settings                     {"rotateRefreshTokens": true}
//   GET    /test-control/requests-log                 requests on the wire (?method=POST&route=/v1/**)
//   DELETE /test-control/requests-log                 forget them
class TestControl {
public:
    TestControl(Directory& directory, TokenStore& tokens, Ledger& ledger, PlayerStore& players,
                FaultInjector& faults, RequestLog& requests, LiveSettings& settings);

    void Register(httplib::Server& server);

private:
    void AddFault(const httplib::Request& req, httplib::Response& res);
    void ListFaults(const httplib::Request& req, httplib::Response& res);
    void ClearFaults(const httplib::Request& req, httplib::Response& res);
    void Accounts(const httplib::Request& req, httplib::Response& res);
    void SetBalance(const httplib::Request& req, httplib::Response& res);
    void LedgerEntries(const httplib::Request& req, httplib::Response& res);
    void Request(const httplib::Request& req, httplib::Response& res);
    void Expire(const httplib::Request& req, httplib::Response& res);
    void Settings(const httplib::Request& req, httplib::Response& res);
    void ChangeSettings(const httplib::Request& req, httplib::Response& res);
    void RequestsLog(const httplib::Request& req, httplib::Response& res);
    void ClearRequestsLog(const httplib::Request& req, httplib::Response& res);

    Directory& directory_;
    TokenStore& tokens_;
    Ledger& ledger_;
    PlayerStore& players_;
    FaultInjector& faults_;
    RequestLog& requests_;
    LiveSettings& settings_;
};

}  // namespace devservices
