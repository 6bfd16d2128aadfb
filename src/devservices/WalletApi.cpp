/*
 * Serves the wallet's HTTP calls under /v1: it hands out and refreshes access tokens, creates
 * guests, reports users and balances, and moves Zindles through the ledger. Register binds each
 * route to a handler through one wrapper that checks the content type first. The handler then
 * checks credentials, path and body step by step, and the first failing check sends the reply and
 * ends the call. The two authentication helpers write their own 401, so a handler must return at
 * once when they give back nothing. Users, tokens and money live in the directory, token store and
 * ledger, which the handlers call.
 */
#include "devservices/WalletApi.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "devservices/Directory.h"
#include "devservices/FaultInjector.h"
#include "devservices/Http.h"
#include "devservices/Ledger.h"
#include "devservices/LiveSettings.h"
#include "devservices/Text.h"
#include "devservices/TokenStore.h"

namespace devservices {

using nlohmann::json;

namespace {

// In code points, as Text::IsValidName counts them, so 200 letters of two bytes each still fit.
constexpr std::size_t kMaxDescription = 200;

// A member that must be a string when present.
std::optional<std::string> StringMember(const json& body, const char* name) {
    auto it = body.find(name);
    // Missing, null and wrongly typed members all give nullopt. A caller that must tell absence
    // apart has to ask body.contains first, as CreateRequest does for the description.
    if (it == body.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// A member that must be a whole JSON number within [min, max].
std::optional<std::int64_t> IntegerMember(const json& body, const char* name, std::int64_t min,
                                          std::int64_t max) {
    auto it = body.find(name);
    // A number written 5.0 or 5e0 is parsed as floating point and refused here, even though its
    // value is whole.
    if (it == body.end() || !it->is_number_integer()) return std::nullopt;
    // nlohmann::json keeps parsed non-negative integers as unsigned. Without this test
    // 18446744073709551615 would turn into -1 in the signed conversion below and be judged by the
    // wrong value. The cast requires max to be at least 0.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(max))
        return std::nullopt;
    std::int64_t value = it->get<std::int64_t>();
    if (value < min || value > max) return std::nullopt;
    return value;
}

// Leaves out zindles and rewards, which Balance and Rewards report.
json AccountJson(const Account& a) {
    return json{{"id", a.id}, {"address", a.address}, {"created", a.created}, {"userId", a.userId}};
}

json AccountsJson(const std::vector<Account>& accounts) {
    // Starts as an array because a default json is null: a user without accounts gets [] and not
    // null.
    json list = json::array();
    for (const Account& a : accounts) list.push_back(AccountJson(a));
    return list;
}

// embedCode and endpoint are built from the id: abc gives /requests/abc?inline=true and
// /v1/requests/abc. The id goes in as it stands, so it has to consist of characters a path can
// hold.
json RequestJson(const TransferRequest& r) {
    return json{{"id", r.id},
                {"tokens", r.tokens},
                {"appId", r.appId},
                {"appAddress", r.appAddress},
                {"embedCode", "/requests/" + r.id + "?inline=true"},
                {"description", r.description},
                {"type", "transfer"},
                {"endpoint", "/v1/requests/" + r.id},
                {"userId", r.userId},
                {"created", r.created},
                {"status", r.status}};
}

// 1234567 becomes "1,234,567 Zindles".
std::string Zindles(std::int64_t n) {
    return Text::GroupThousands(n) + " Zindles";
}

// Shared reply for a body that Http::ParseObject refuses.
void BadBody(httplib::Response& res) {
    Http::SendWalletError(res, 400, "invalid_request", "The body must be a JSON object.");
}

}  // namespace

WalletApi::WalletApi(Directory& directory, TokenStore& tokens, Ledger& ledger, const LiveSettings& settings,
                     std::int64_t guestZindles)
    : directory_(directory),
      tokens_(tokens),
      ledger_(ledger),
      settings_(settings),
      guestZindles_(guestZindles) {}

void WalletApi::NotFound(httplib::Response& res) {
    Http::SendWalletError(res, 404, "not_found", "No such endpoint.");
}

// Handed to FaultInjector::Wrap in Register, so that an injected failure has the same error shape
// as the real ones here.
void WalletApi::WriteFailure(httplib::Response& res, int status) {
    Http::SendWalletError(res, status, "injected_fault",
                          "Injected failure with status " + std::to_string(status) + ".");
}

void WalletApi::Register(httplib::Server& server, FaultInjector& faults) {
    // Gives every route the same content type check and fault wrapping. method points to
    // Server::Get or Server::Post, handler to a member of this class. The inner lambda captures
    // this, so the WalletApi has to live as long as the server may call its handlers. A POST needs
    // the JSON content type even with an empty body, a GET only when it carries one.
    auto route = [&](auto method, const char* pattern,
                     void (WalletApi::*handler)(const httplib::Request&, httplib::Response&)) {
        (server.*method)(
            pattern,
            faults.Wrap(
                [this, handler](const httplib::Request& req, httplib::Response& res) {
                    // Every body is JSON; anything else is refused before it is read.
                    if ((req.method == "POST" || !req.body.empty()) && !Http::IsJsonContentType(req)) {
                        return Http::SendWalletError(res, 415, "unsupported_media_type",
                                                     "Send the body as application/json (UTF-8).");
                    }
                    (this->*handler)(req, res);
                },
                &WalletApi::WriteFailure));
    };
    using Add = httplib::Server& (httplib::Server::*)(const std::string&, httplib::Server::Handler);
    Add get = &httplib::Server::Get;
    // httplib overloads Post. Assigning to a variable of type Add picks the overload that takes a
    // plain Handler; with &Server::Post passed straight to route, auto could not deduce which one
    // is meant.
    Add post = &httplib::Server::Post;
    route(post, "/v1/oauth/token", &WalletApi::Token);
    route(post, "/v1/new-guest", &WalletApi::NewGuest);
    route(get, "/v1/me", &WalletApi::Me);
    route(get, "/v1/accounts", &WalletApi::Accounts);
    // httplib matches the pattern as a regular expression against the whole path. ([^/]+) takes
    // exactly one segment, which the handler reads as req.matches[1].
    route(get, R"(/v1/accounts/([^/]+)/balance)", &WalletApi::Balance);
    route(get, R"(/v1/accounts/([^/]+)/rewards)", &WalletApi::Rewards);
    route(post, "/v1/requests", &WalletApi::CreateRequest);
    route(post, R"(/v1/requests/([^/]+)/autoApprove)", &WalletApi::AutoApprove);
    route(post, R"(/v1/accounts/([^/]+)/transfer)", &WalletApi::Award);
}

// Finds the player behind a call and the app the token was issued to. When it returns nullopt the
// 401 is already in res, and the handler must leave it as it is.
std::optional<WalletApi::Caller> WalletApi::Authenticate(const httplib::Request& req,
                                                         httplib::Response& res) {
    std::string token = Http::BearerToken(req);
    std::optional<TokenStore::Grant> grant;
    if (!token.empty()) {
        // Find matches the kind as well as the hash, so each accepted kind needs its own lookup. A
        // refresh or Firebase token finds nothing here.
        grant = tokens_.Find(TokenStore::Kind::Access, token);
        if (!grant) grant = tokens_.Find(TokenStore::Kind::Guest, token);
    }
    // A live token is not enough: its user must still be in the directory. As user can be set only
    // when grant is, grant->appId below needs no test of its own.
    std::optional<User> user = grant ? directory_.FindUser(grant->userId) : std::nullopt;
    if (!user) {
        res.set_header("WWW-Authenticate", "Bearer realm=\"zindles\", error=\"invalid_token\"");
        Http::SendWalletError(res, 401, "invalid_token",
                              token.empty() ? "Send Authorization: Bearer <access token>."
                                            : "The access token is invalid or expired.");
        return std::nullopt;
    }
    return Caller{*user, grant->appId};
}

// Identifies an app by its server token, which is looked up in the directory and not in the token
// store. The token is passed in because Award takes it from the header in another form than
// NewGuest and AutoApprove.
std::optional<App> WalletApi::AuthenticateServer(const std::string& token, httplib::Response& res) {
    std::optional<App> app = directory_.AppByServerToken(token);
    if (!app) {
        Http::SendWalletError(res, 401, "invalid_token", "The server token is not valid.");
    }
    return app;
}

void WalletApi::Token(const httplib::Request& req, httplib::Response& res) {
    json body;
    if (!Http::ParseObject(req.body, body)) return BadBody(res);
    std::optional<std::string> grantType = StringMember(body, "grant_type");
    std::optional<std::string> clientId = StringMember(body, "client_id");
    std::optional<std::string> clientSecret = StringMember(body, "client_secret");
    if (!grantType || !clientId || !clientSecret) {
        return Http::SendWalletError(res, 400, "invalid_request",
                                     "grant_type, client_id and client_secret are required strings.");
    }
    if (*grantType != "authorization_code" && *grantType != "refresh_token") {
        return Http::SendWalletError(res, 400, "unsupported_grant_type",
                                     "grant_type must be authorization_code or refresh_token.");
    }
    // Both grant types need the client secret, so it is checked before any code or refresh token
    // is touched; a wrong secret does not use up a code.
    std::optional<App> app = directory_.CheckClient(*clientId, *clientSecret);
    if (!app) {
        return Http::SendWalletError(res, 401, "invalid_client", "Unknown client or wrong client secret.");
    }
    const std::string expires = std::to_string(kAccessTokenSeconds);
    if (*grantType == "authorization_code") {
        std::optional<std::string> code = StringMember(body, "code");
        if (!code) return Http::SendWalletError(res, 400, "invalid_request", "code is a required string.");
        // Consume ends the code in the same step that finds it, ahead of the app check, so a code
        // presented by the wrong app is spent as well.
        std::optional<TokenStore::Grant> grant = tokens_.Consume(TokenStore::Kind::Code, *code);
        if (!grant || grant->appId != app->appId) {
            return Http::SendWalletError(res, 400, "invalid_grant",
                                         "The authorization code is invalid, used or expired.");
        }
        // No family is passed, so this token starts a new one, and the ttl of 0 gives it no
        // expiry. The access token does expire, after kAccessTokenSeconds, and is then renewed
        // through Refresh.
        std::string refresh = tokens_.Issue(TokenStore::Kind::Refresh, grant->userId, app->appId, 0);
        std::string access =
            tokens_.Issue(TokenStore::Kind::Access, grant->userId, app->appId, kAccessTokenSeconds);
        // Every value a string: the client reads this reply as a flat map of strings.
        return Http::SendJson(res, 200,
                              json{{"access_token", access},
                                   {"refresh_token", refresh},
                                   {"token_type", "Bearer"},
                                   {"expires_in", expires}});
    }
    // Only refresh_token can arrive here: other grant types were refused above and the code branch
    // has returned.
    std::optional<std::string> refresh = StringMember(body, "refresh_token");
    if (!refresh)
        return Http::SendWalletError(res, 400, "invalid_request", "refresh_token is a required string.");
    Refresh(*refresh, *app, res);
}

// Exchanges a refresh token for a new access token in one of two ways, chosen by the live setting
// on each call. With rotation the old token is replaced and its successor goes into the reply;
// without it the token is only looked up and stays usable.
void WalletApi::Refresh(const std::string& token, const App& app, httplib::Response& res) {
    const std::string expires = std::to_string(kAccessTokenSeconds);
    std::optional<TokenStore::Grant> grant;
    std::string successor;
    if (settings_.RotateRefreshTokens()) {
        TokenStore::Rotated rotated = tokens_.RotateRefresh(token, app.appId);
        // The store has already revoked the family when this outcome arrives, so all that is left
        // is to report it.
        if (rotated.outcome == TokenStore::Rotation::Reused) {
            return Http::SendWalletError(
                res, 401, "invalid_grant",
                "The refresh token was used before; every token of this sign-in is revoked.");
        }
        // An Invalid outcome leaves grant empty and so ends in the shared 401 below. rotated.grant
        // may be filled even then, which is why it is copied only for this outcome.
        if (rotated.outcome == TokenStore::Rotation::Rotated) {
            grant = rotated.grant;
            successor = rotated.token;
        }
    } else {
        // Find needs revoked = 0, so a token that was replaced while rotation was on stays dead
        // after it is switched off.
        grant = tokens_.Find(TokenStore::Kind::Refresh, token);
    }
    if (!grant || grant->appId != app.appId || !directory_.FindUser(grant->userId)) {
        // 401 tells the game the refresh token is dead and the player must sign in again.
        return Http::SendWalletError(res, 401, "invalid_grant", "The refresh token is invalid or revoked.");
    }
    std::string access =
        tokens_.Issue(TokenStore::Kind::Access, grant->userId, app.appId, kAccessTokenSeconds);
    nlohmann::json reply = {{"access_token", access}, {"token_type", "Bearer"}, {"expires_in", expires}};
    // successor is empty unless a rotation took place; without one the client goes on using the
    // token it sent.
    if (!successor.empty()) reply["refresh_token"] = successor;
    Http::SendJson(res, 200, reply);
}

// Takes an app's server token, not a player's. The body has to be a JSON object, although none of
// its members is read.
void WalletApi::NewGuest(const httplib::Request& req, httplib::Response& res) {
    std::optional<App> app = AuthenticateServer(Http::BearerToken(req), res);
    if (!app) return;
    json body;
    if (!Http::ParseObject(req.body, body)) return BadBody(res);
    User guest = directory_.CreateGuest(app->appId, guestZindles_);
    // Guests get no refresh token: both tokens have a ttl of 0 and do not run out by themselves.
    // Their kinds keep them apart, as Authenticate accepts the Guest one and not the Firebase one.
    std::string access = tokens_.Issue(TokenStore::Kind::Guest, guest.userId, app->appId, 0);
    std::string firebase = tokens_.Issue(TokenStore::Kind::Firebase, guest.userId, app->appId, 0);
    Http::SendJson(res, 200,
                   json{{"access_token", access}, {"firebase_token", firebase}, {"token_type", "Bearer"}});
}

void WalletApi::Me(const httplib::Request& req, httplib::Response& res) {
    std::optional<Caller> caller = Authenticate(req, res);
    if (!caller) return;
    const User& u = caller->user;
    Http::SendJson(res, 200,
                   json{{"userId", u.userId},
                        {"displayName", u.displayName},
                        {"email", u.email},
                        {"emailVerified", u.emailVerified},
                        {"accounts", AccountsJson(directory_.AccountsOf(u.userId))}});
}

void WalletApi::Accounts(const httplib::Request& req, httplib::Response& res) {
    std::optional<Caller> caller = Authenticate(req, res);
    if (!caller) return;
    Http::SendJson(res, 200, AccountsJson(directory_.AccountsOf(caller->user.userId)));
}

void WalletApi::Balance(const httplib::Request& req, httplib::Response& res) {
    std::optional<Account> account = directory_.FindAccount(req.matches[1]);
    if (!account) return Http::SendWalletError(res, 404, "not_found", "No such account.");
    // The balance goes out as a number and as display text: 1500 gives 1500 and "1,500 Zindles".
    // The ether members are constants.
    Http::SendJson(res, 200,
                   json{{"zindles", account->zindles},
                        {"formattedZindles", Zindles(account->zindles)},
                        {"ethers", 0},
                        {"formattedEthers", "0 ETH"}});
}

void WalletApi::Rewards(const httplib::Request& req, httplib::Response& res) {
    std::optional<Account> account = directory_.FindAccount(req.matches[1]);
    if (!account) return Http::SendWalletError(res, 404, "not_found", "No such account.");
    Http::SendJson(
        res, 200,
        json{{"rewardAmount", account->rewards}, {"rewardAmountFormatted", Zindles(account->rewards)}});
}

void WalletApi::CreateRequest(const httplib::Request& req, httplib::Response& res) {
    std::optional<Caller> caller = Authenticate(req, res);
    if (!caller) return;
    json body;
    if (!Http::ParseObject(req.body, body)) return BadBody(res);
    // The upper limit is 2147483647, so 2147483648 gets the same 400 as 0 or 1.5.
    std::optional<std::int64_t> tokens =
        IntegerMember(body, "tokens", 1, std::numeric_limits<std::int32_t>::max());
    if (!tokens) {
        return Http::SendWalletError(res, 400, "invalid_request",
                                     "tokens must be a whole number of Zindles above 0.");
    }
    std::string description;
    // An absent description becomes an empty text, while a null or a number is refused. The
    // minimum of 0 lets "" through.
    if (body.contains("description")) {
        std::optional<std::string> d = StringMember(body, "description");
        if (!d || !Text::IsValidName(*d, 0, kMaxDescription)) {
            return Http::SendWalletError(res, 400, "invalid_request",
                                         "description must be a text of at most 200 characters.");
        }
        description = *d;
    }
    std::optional<std::string> appId = StringMember(body, "app_id");
    if (!appId) return Http::SendWalletError(res, 400, "invalid_request", "app_id is a required string.");
    // Existence comes first: an unknown app_id gives 400, a known one other than the token's app
    // gives 403.
    if (!directory_.FindApp(*appId))
        return Http::SendWalletError(res, 400, "invalid_request", "Unknown app_id.");
    if (*appId != caller->appId) {
        return Http::SendWalletError(res, 403, "forbidden", "The access token was not issued to this app.");
    }
    // The user comes from the access token and not from the body, so a caller can create requests
    // only in their own name.
    TransferRequest request = ledger_.CreateRequest(caller->user.userId, *appId, *tokens, description);
    Http::SendJson(res, 200, RequestJson(request));
}

void WalletApi::AutoApprove(const httplib::Request& req, httplib::Response& res) {
    std::optional<App> app = AuthenticateServer(Http::BearerToken(req), res);
    if (!app) return;
    json body;
    if (!Http::ParseObject(req.body, body)) return BadBody(res);
    std::optional<std::string> clientId = StringMember(body, "clientId");
    std::optional<std::string> userId = StringMember(body, "userId");
    std::optional<std::string> address = StringMember(body, "address");
    if (!clientId || !userId || !address) {
        return Http::SendWalletError(res, 400, "invalid_request",
                                     "clientId, userId and address are required strings.");
    }
    if (*clientId != app->appId) {
        return Http::SendWalletError(res, 403, "forbidden", "clientId does not belong to the server token.");
    }
    std::optional<TransferRequest> request = ledger_.FindRequest(req.matches[1]);
    // Another app's request gets the same 404 as a missing one, so the reply does not reveal that
    // the id exists. The 403 for a wrong user below is reached only for the app's own requests.
    if (!request || request->appId != app->appId) {
        return Http::SendWalletError(res, 404, "not_found", "No such transfer request.");
    }
    if (request->userId != *userId) {
        return Http::SendWalletError(res, 403, "forbidden", "The transfer request belongs to another user.");
    }
    Ledger::Settlement settled = ledger_.Approve(request->id, *address);
    // There is no default, so a compiler can warn when an Outcome is added without a reply.
    // NotFound keeps its case although the request was found above, and leaves the switch for the
    // 404 at the end.
    switch (settled.outcome) {
        case Ledger::Outcome::Approved:
            return Http::SendJson(res, 200,
                                  json{{"txId", settled.request.txId},
                                       {"requestId", settled.request.id},
                                       {"status", settled.request.status}});
        case Ledger::Outcome::Insufficient:
        case Ledger::Outcome::WrongAccount:
            return Http::SendWalletError(res, 400, "refused", settled.message);
        case Ledger::Outcome::Declined:
        case Ledger::Outcome::Cancelled:
            return Http::SendWalletError(res, 409, "conflict", settled.message);
        case Ledger::Outcome::NotFound:
            break;
    }
    Http::SendWalletError(res, 404, "not_found", "No such transfer request.");
}

void WalletApi::Award(const httplib::Request& req, httplib::Response& res) {
    // Awards carry the server token itself as the Authorization value, without a scheme.
    std::string value = Text::Trim(req.get_header_value("Authorization"));
    // BearerToken reads the same header, so a non-empty result means the value came with a scheme.
    // The reply then names that mistake, where a lookup of the whole value would only call the
    // token invalid.
    if (!Http::BearerToken(req).empty()) {
        return Http::SendWalletError(
            res, 401, "invalid_token",
            "Awards take the server token as the Authorization value, without \"Bearer \".");
    }
    std::optional<App> app = AuthenticateServer(value, res);
    if (!app) return;
    std::string from = req.matches[1];
    // An app pays only from its own address. FindAccount is asked just on a mismatch, to choose
    // between 404 for an unknown account and 403 for one that belongs to somebody else.
    if (from != app->address) {
        if (!directory_.FindAccount(from))
            return Http::SendWalletError(res, 404, "not_found", "No such account.");
        return Http::SendWalletError(res, 403, "forbidden", "The server token cannot pay from that account.");
    }
    json body;
    if (!Http::ParseObject(req.body, body)) return BadBody(res);
    std::optional<std::int64_t> amount =
        IntegerMember(body, "amount", 1, std::numeric_limits<std::int32_t>::max());
    std::optional<std::string> user = StringMember(body, "user");
    if (!amount) {
        return Http::SendWalletError(res, 400, "invalid_request",
                                     "amount must be a whole number of Zindles above 0.");
    }
    if (!user) return Http::SendWalletError(res, 400, "invalid_request", "user is a required string.");
    Ledger::AwardResult result = ledger_.Award(from, *user, *amount);
    // The ledger's status doubles as the HTTP status. A 404 goes out as not_found, and anything
    // else but 200 as refused, so a 400 keeps its number and carries the ledger's message.
    if (result.status != 200) {
        return Http::SendWalletError(res, result.status, result.status == 404 ? "not_found" : "refused",
                                     result.message);
    }
    Http::SendJson(res, 200, json{{"txId", result.txId}});
}

}  // namespace devservices
