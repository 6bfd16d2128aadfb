/*
 * Keeps tokens as rows of the tokens table and decides which of them still count. Issue returns
 * the plain token once and stores its hash, so a lookup by token hashes what it is given and
 * searches for that. A row ends by its revoked flag or by its expiry time, and Find accepts it
 * only while neither applies. Refresh tokens also belong to a family, which RotateRefresh hands on
 * from a token to its successor. Methods call one another inside open transactions, so
 * Database::Transaction has to allow nesting.
 */
#include "devservices/TokenStore.h"

#include "devservices/Clock.h"
#include "devservices/Database.h"
#include "devservices/Secrets.h"

namespace devservices {

namespace {

// tokens.revoked: 0 live, 1 revoked, 2 replaced by its successor (a refresh token that was rotated).
constexpr std::int64_t kReplaced = 2;

// KindNamed searches this list, so a kind left out here could be issued but not found by name.
constexpr TokenStore::Kind kKinds[] = {TokenStore::Kind::Code,     TokenStore::Kind::Access,
                                       TokenStore::Kind::Refresh,  TokenStore::Kind::Guest,
                                       TokenStore::Kind::Firebase, TokenStore::Kind::WebSession};

}  // namespace

TokenStore::TokenStore(Database& db) : db_(db) {}

// These names are stored in the kind column as well as matched by KindNamed; changing one would
// leave existing rows unfindable.
const char* TokenStore::Name(Kind kind) {
    switch (kind) {
        case Kind::Code:
            return "code";
        case Kind::Access:
            return "access";
        case Kind::Refresh:
            return "refresh";
        case Kind::Guest:
            return "guest";
        case Kind::Firebase:
            return "firebase";
        case Kind::WebSession:
            return "web_session";
    }
    return "unknown";
}

std::optional<TokenStore::Kind> TokenStore::KindNamed(const std::string& name) {
    for (Kind kind : kKinds) {
        if (name == Name(kind)) return kind;
    }
    return std::nullopt;
}

std::string TokenStore::Issue(Kind kind, const std::string& userId, const std::string& appId,
                              std::int64_t ttlSeconds, const std::string& redirectUri,
                              const std::string& family) {
    std::string token = Secrets::RandomToken(32);
    std::int64_t now = Clock::Now();
    std::optional<std::string> app = appId.empty() ? std::nullopt : std::optional(appId);
    std::optional<std::string> redirect = redirectUri.empty() ? std::nullopt : std::optional(redirectUri);
    std::optional<std::string> familyOf = family.empty() ? std::nullopt : std::optional(family);
    db_.Transaction([&] {
        Statement st = db_.Prepare(
            "INSERT INTO tokens (hash, kind, user_id, app_id, redirect_uri, expires, revoked, created, "
            "family) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, ?8)");
        st.BindAll(Secrets::Hash(token), Name(kind), userId, app, redirect);
        st.Bind(8, familyOf);
        if (ttlSeconds > 0) {
            // With a ttl of 3600 at time 1000 the row expires at 4600: Find accepts it at 4599 and
            // refuses it at 4600.
            st.Bind(6, now + ttlSeconds);
        } else {
            // A null expiry passes the IS NULL test in Find, so the token lives until it is
            // revoked or ExpireAll gives it a time.
            st.Bind(6, std::nullopt);
        }
        st.Bind(7, now);
        st.Run();
    });
    return token;
}

std::optional<TokenStore::Grant> TokenStore::Find(Kind kind, const std::string& token) {
    if (token.empty()) return std::nullopt;
    return db_.Transaction([&]() -> std::optional<Grant> {
        Statement st = db_.Prepare(
            "SELECT user_id, app_id, redirect_uri FROM tokens "
            "WHERE hash = ?1 AND kind = ?2 AND revoked = 0 AND (expires IS NULL OR expires > ?3)");
        st.BindAll(Secrets::Hash(token), Name(kind), Clock::Now());
        if (!st.Step()) return std::nullopt;
        return Grant{st.Text(0), st.Text(1), st.Text(2)};
    });
}

// Finding and revoking share one transaction, so that no second call redeems the token between the
// two steps.
std::optional<TokenStore::Grant> TokenStore::Consume(Kind kind, const std::string& token) {
    return db_.Transaction([&]() -> std::optional<Grant> {
        std::optional<Grant> grant = Find(kind, token);
        if (grant) {
            db_.Run("UPDATE tokens SET revoked = 1 WHERE hash = ?1", Secrets::Hash(token));
        }
        return grant;
    });
}

TokenStore::Rotated TokenStore::RotateRefresh(const std::string& token, const std::string& appId) {
    if (token.empty()) return {};
    return db_.Transaction([&]() -> Rotated {
        const std::string hash = Secrets::Hash(token);
        Rotated result;
        std::int64_t revoked = 0;
        std::string family;
        bool expired = false;
        {
            // The first refresh token of a sign-in has a null family, and its own hash stands in.
            // The successor stores that hash, so token A and the B that replaced it both yield
            // hash(A).
            Statement st = db_.Prepare(
                "SELECT user_id, app_id, redirect_uri, revoked, COALESCE(family, hash), "
                "expires IS NOT NULL AND expires <= ?3 FROM tokens WHERE hash = ?1 AND kind = ?2");
            st.BindAll(hash, Name(Kind::Refresh), Clock::Now());
            if (!st.Step()) return result;
            result.grant = Grant{st.Text(0), st.Text(1), st.Text(2)};
            revoked = st.Int(3);
            family = st.Text(4);
            expired = st.Int(5) != 0;
        }
        // Tested before reuse, so an app presenting another app's old token does not end that
        // family. The outcome stays Invalid although grant is filled: callers must go by outcome.
        if (result.grant.appId != appId) return result;
        if (revoked == kReplaced) {
            db_.Run(
                "UPDATE tokens SET revoked = 1 WHERE kind = ?1 AND revoked = 0 AND COALESCE(family, hash) = "
                "?2",
                Name(Kind::Refresh), family);
            result.outcome = Rotation::Reused;
            return result;
        }
        if (revoked != 0 || expired) return result;
        db_.Run("UPDATE tokens SET revoked = ?2 WHERE hash = ?1", hash, kReplaced);
        result.token = Issue(Kind::Refresh, result.grant.userId, appId, 0, "", family);
        result.outcome = Rotation::Rotated;
        return result;
    });
}

void TokenStore::Revoke(Kind kind, const std::string& token) {
    db_.Transaction([&] {
        db_.Run("UPDATE tokens SET revoked = 1 WHERE hash = ?1 AND kind = ?2", Secrets::Hash(token),
                Name(kind));
    });
}

void TokenStore::RevokeAllOf(Kind kind, const std::string& userId) {
    db_.Transaction([&] {
        db_.Run("UPDATE tokens SET revoked = 1 WHERE user_id = ?1 AND kind = ?2", userId, Name(kind));
    });
}

// Sets the expiry to now, which Find already refuses as it needs a later time. Replaced refresh
// tokens keep their mark, so their replay is still recognised.
int TokenStore::ExpireAll(Kind kind) {
    return db_.Transaction([&] {
        return db_.Run(
            "UPDATE tokens SET expires = ?2 WHERE kind = ?1 AND revoked = 0 AND (expires IS NULL OR expires "
            "> ?2)",
            Name(kind), Clock::Now());
    });
}

}  // namespace devservices
