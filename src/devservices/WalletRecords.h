#pragma once

#include <cstdint>
#include <string>

namespace devservices {

// The records the wallet stand-in keeps; one row each in the state file.

// The game as a client of the wallet: its credentials and its own account.
struct App {
    std::string appId;        // OAuth client id
    std::string appKey;       // OAuth client secret
    std::string serverToken;  // server-level API token
    std::string name;
    std::string address;  // the game's account
};

struct User {
    std::string userId;
    std::string displayName;
    std::string email;  // empty for a guest
    bool emailVerified = false;
    bool isGuest = false;
    std::string appId;  // the app that created a guest
    std::string created;
};

struct Account {
    std::string id;
    std::string address;
    std::string userId;  // empty for an app's account
    std::string appId;   // empty for a user's account
    std::int64_t zindles = 0;
    std::int64_t rewards = 0;
    std::string created;
};

struct TransferRequest {
    std::string id;
    std::string userId;
    std::string appId;
    std::string appAddress;
    std::int64_t tokens = 0;
    std::string description;
    std::string status;  // "pending", "approved", "declined", "cancelled"
    std::string txId;
    std::string created;
};

struct LedgerEntry {
    std::int64_t seq = 0;
    std::string txId;
    std::string kind;  // "transfer", "award", "adjustment"
    std::string fromAddress;
    std::string toAddress;
    std::int64_t amount = 0;
    std::string requestId;
    std::string created;
};

}  // namespace devservices
