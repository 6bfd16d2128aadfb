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

    enum class Rotation { Rotated, Reused, Invalid };
    struct Rotated {
        Rotation outcome = Rotation::Invalid;
        Grant grant;
        std::string token;  // the successor, when rotated
    };

    explicit TokenStore(Database& db);

    // A new random token; ttlSeconds 0 means it does not expire. `family` ties a refresh token to the first
    // one of its sign-in (empty: it starts a family of its own).
    std::string Issue(Kind kind, const std::string& userId, const std::string& appId, std::int64_t ttlSeconds,
                      const std::string& redirectUri = "", const std::string& family = "");
    // The grant of a live token of that kind: issued, not revoked, not expired.
    std::optional<Grant> Find(Kind kind, const std::string& token);
    // Like Find, and the token can never be used again (authorization codes).
    std::optional<Grant> Consume(Kind kind, const std::string& token);
    // Ends a live refresh token issued to `appId` and issues its successor in the same family. A token
    // that was ended this way and comes back has been copied or replayed: every token of its family ends.
    Rotated RotateRefresh(const std::string& token, const std::string& appId);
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
