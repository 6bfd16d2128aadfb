#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace devservices {

class Database;

// Bearer tokens, authorization codes and page sessions. Only their hashes are stored: a copy of the state
// file signs nobody in.
class TokenStore {
public:
    enum class Kind { Code, Access, Refresh, Guest, Firebase, WebSession };

    struct Grant {
        std::string userId;
        std::string appId;
        std::string redirectUri;
    };

    explicit TokenStore(Database& db);

    // A new random token; ttlSeconds 0 means it does not expire.
    std::string Issue(Kind kind, const std::string& userId, const std::string& appId, std::int64_t ttlSeconds,
                      const std::string& redirectUri = "");
    // The grant of a live token of that kind: issued, not revoked, not expired.
    std::optional<Grant> Find(Kind kind, const std::string& token);
    // Like Find, and the token can never be used again (authorization codes).
    std::optional<Grant> Consume(Kind kind, const std::string& token);
    void Revoke(Kind kind, const std::string& token);
    void RevokeAllOf(Kind kind, const std::string& userId);
    // Ends every live token of that kind at once; the number ended.
    int ExpireAll(Kind kind);

    static const char* Name(Kind kind);
    static std::optional<Kind> KindNamed(const std::string& name);

private:
    Database& db_;
};

}  // namespace devservices
