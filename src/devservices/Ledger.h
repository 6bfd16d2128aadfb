#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devservices/WalletRecords.h"

namespace devservices {

class Database;

// Zindles move here and only here. Each movement is one SQLite transaction that checks the state it
// changes, so a request is paid once however often, and however concurrently, it is approved.
class Ledger {
public:
    explicit Ledger(Database& db);

    TransferRequest CreateRequest(const std::string& userId, const std::string& appId, std::int64_t tokens,
                                  const std::string& description);
    std::optional<TransferRequest> FindRequest(const std::string& id);

    enum class Outcome {
        Approved,      // paid now or earlier: request.txId holds the transaction
        Declined,      // declined now or earlier
        Cancelled,     // cancelled now or earlier
        Insufficient,  // the account cannot cover it; the request stays pending
        NotFound,
        WrongAccount,  // the paying account is not the requester's
    };
    struct Settlement {
        Outcome outcome = Outcome::NotFound;
        TransferRequest request;
        std::string message;  // for the refused outcomes
    };

    // Pays a pending request from `fromAddress` (an account of the requester) into the app's account,
    // from the account's Zindles first and then from its rewards.
    Settlement Approve(const std::string& requestId, const std::string& fromAddress);
    Settlement Decline(const std::string& requestId);
    Settlement Cancel(const std::string& requestId);

    struct AwardResult {
        int status = 200;  // 200, or the HTTP status of the refusal
        std::string txId;
        std::string message;
    };
    // Pays `amount` from the app's account into the rewards of the user's first account.
    AwardResult Award(const std::string& appAddress, const std::string& userId, std::int64_t amount);

    // Sets an account's Zindles and rewards, recording the change; false for an unknown address.
    bool SetBalance(const std::string& address, std::int64_t zindles, std::int64_t rewards);
    std::vector<LedgerEntry> Entries();

    static std::string NotEnoughMessage(std::int64_t available, std::int64_t needed);

private:
    std::optional<TransferRequest> LoadRequest(const std::string& id);
    Settlement Close(const std::string& requestId, const char* status);
    std::string Record(const char* kind, const std::string& from, const std::string& to, std::int64_t amount,
                       const std::optional<std::string>& requestId);

    Database& db_;
};

}  // namespace devservices
