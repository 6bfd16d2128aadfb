#pragma once

#include <httplib.h>

namespace devservices {

class Directory;
class FaultInjector;
class Ledger;
class PlayerStore;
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
class TestControl {
public:
    TestControl(Directory& directory, TokenStore& tokens, Ledger& ledger, PlayerStore& players,
                FaultInjector& faults);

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

    Directory& directory_;
    TokenStore& tokens_;
    Ledger& ledger_;
    PlayerStore& players_;
    FaultInjector& faults_;
};

}  // namespace devservices
