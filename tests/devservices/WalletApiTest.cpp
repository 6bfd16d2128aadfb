/*
 * Drives the wallet's JSON endpoints over HTTP and checks status, reply shape and the money that
 * moved. A test usually signs in a user or makes a guest, calls an endpoint with that session's
 * token or the game's server token, then reads balances and the ledger back. ExpectWalletError
 * holds refusals to one shape, and the refusal tables for approvals and awards end by looking at
 * the balances, so a refused call that still paid would show. The threaded tests send competing
 * calls at once and join their threads before reading the shared results.
 */
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "ServiceFixture.h"

namespace devservices::testing {
namespace {

using nlohmann::json;

// Adds request builders to the common service fixture. It has no fields of its own, so threads
// that call these helpers share nothing through this class.
class WalletApiTest : public ServiceTest {
protected:
    // Builds the body for either grant: pass "code" as the key with authorization_code, or
    // "refresh_token" with the refresh_token grant. Each inner pair starts with a string, which is
    // what makes nlohmann::json build an object here and not an array of arrays.
    json TokenBody(const std::string& grant, const std::string& key, const std::string& value) {
        return json{{"grant_type", grant},
                    {key, value},
                    {"client_id", Game().appId},
                    {"client_secret", Game().appKey}};
    }
    // The bearer is an argument and not fixed to the server token, so a test chooses who approves.
    // The result is returned unchecked, because worker threads and refusal tests judge it
    // differently.
    httplib::Result AutoApprove(const std::string& requestId, const json& body, const std::string& bearer) {
        return PostJson("/v1/requests/" + requestId + "/autoApprove", body.dump(), bearer);
    }
    // The user and the address are separate arguments so that a test can pair one user's id with
    // another user's address, which the service must refuse.
    json ApproveBody(const std::string& userId, const std::string& address) {
        return json{{"clientId", Game().appId}, {"userId", userId}, {"address", address}};
    }
    // Sends the Authorization value exactly as given. The transfer route takes the bare server
    // token and answers 401 when "Bearer " stands before it, as the first row of AwardRefusals
    // shows.
    httplib::Result Award(const std::string& authorization, const std::string& address, const json& body) {
        return Client()->Post("/v1/accounts/" + address + "/transfer", {{"Authorization", authorization}},
                              body.dump(), kJson);
    }
};

// Every error of the wallet API is a JSON object of strings with a "message".
void ExpectWalletError(const httplib::Result& res, int status) {
    // A fatal failure here returns from this helper only, and the calling test carries on with its
    // next statement. ASSERT_ macros also need a function that returns void.
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, status) << res->body;
    // Passing false turns parse exceptions off: a body that is not JSON becomes a discarded value,
    // fails the is_object check and is printed, where otherwise an exception would end the test.
    json body = json::parse(res->body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << res->body;
    ASSERT_TRUE(body.contains("message"));
    for (const auto& [key, value] : body.items()) EXPECT_TRUE(value.is_string()) << key;
}

TEST_F(WalletApiTest, CodeExchangeGivesStringTokensThatWork) {
    std::string code = AuthorizationCode("ada@demo.test");
    ASSERT_FALSE(code.empty());
    httplib::Result res = PostJson("/v1/oauth/token", TokenBody("authorization_code", "code", code).dump());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    json tokens = Body(res);
    // The game reads this reply as a flat map of strings.
    for (const auto& [key, value] : tokens.items()) EXPECT_TRUE(value.is_string()) << key;
    // These two must stop the test. On a missing key operator[] would insert null, and turning
    // that null into a string for the calls below would throw.
    ASSERT_TRUE(tokens.contains("access_token"));
    ASSERT_TRUE(tokens.contains("refresh_token"));

    json me = Body(GetWithBearer("/v1/me", tokens["access_token"]));
    EXPECT_EQ(me["email"], "ada@demo.test");
    EXPECT_EQ(me["displayName"], "Ada Demo");

    // The refresh token is sent in a field that has the same name as its grant, hence the repeated
    // words. The reply must bring a new access token, and the last check proves that the new one
    // still leads to Ada.
    json refreshed = Body(PostJson(
        "/v1/oauth/token", TokenBody("refresh_token", "refresh_token", tokens["refresh_token"]).dump()));
    ASSERT_TRUE(refreshed.contains("access_token"));
    EXPECT_NE(refreshed["access_token"], tokens["access_token"]);
    EXPECT_FALSE(refreshed.contains("refresh_token"));  // the game keeps the first one
    EXPECT_EQ(Body(GetWithBearer("/v1/me", refreshed["access_token"]))["email"], "ada@demo.test");
}

TEST_F(WalletApiTest, AuthorizationCodeWorksOnce) {
    std::string code = AuthorizationCode("ada@demo.test");
    ASSERT_EQ(PostJson("/v1/oauth/token", TokenBody("authorization_code", "code", code).dump())->status, 200);
    // The second try repeats the first byte for byte, so only the spent code can explain the
    // refusal. It is 400 and not 401 because the client's own id and secret are still right.
    ExpectWalletError(PostJson("/v1/oauth/token", TokenBody("authorization_code", "code", code).dump()), 400);
}

TEST_F(WalletApiTest, TokenEndpointRefusesBadRequests) {
    // A real, unused code, so the rows with a wrong secret or an unknown client fail on the
    // credentials alone, and the exchange after the loop can show that the code survived them.
    std::string code = AuthorizationCode("ada@demo.test");
    // Two kinds of refusal are told apart: 401 when the client id or secret is wrong, 400 when the
    // body, the grant type or the code is. The number 5 as a code must give 400 too, and not an
    // error from reading it as text.
    struct Case {
        const char* name;
        std::string body;
        int status;
    } cases[] = {
        {"not JSON", "{grant_type: code", 400},
        {"an array", "[]", 400},
        {"no grant type", json{{"client_id", Game().appId}, {"client_secret", Game().appKey}}.dump(), 400},
        {"unknown grant", TokenBody("password", "code", code).dump(), 400},
        {"wrong secret",
         json{{"grant_type", "authorization_code"},
              {"code", code},
              {"client_id", Game().appId},
              {"client_secret", "x"}}
             .dump(),
         401},
        {"unknown client",
         json{{"grant_type", "authorization_code"},
              {"code", code},
              {"client_id", "app_x"},
              {"client_secret", Game().appKey}}
             .dump(),
         401},
        {"unknown code", TokenBody("authorization_code", "code", "not-a-code").dump(), 400},
        {"code is a number",
         json{{"grant_type", "authorization_code"},
              {"code", 5},
              {"client_id", Game().appId},
              {"client_secret", Game().appKey}}
             .dump(),
         400},
    };
    for (const Case& c : cases) {
        // The checks fail inside ExpectWalletError, whose line is the same for every row, so the
        // trace is what names the failing case.
        SCOPED_TRACE(c.name);
        ExpectWalletError(PostJson("/v1/oauth/token", c.body), c.status);
    }
    // None of them used the code up.
    EXPECT_EQ(PostJson("/v1/oauth/token", TokenBody("authorization_code", "code", code).dump())->status, 200);
}

TEST_F(WalletApiTest, BadOrRevokedRefreshTokenIs401Unauthorized) {
    UserSession ada = SignInUser("ada@demo.test");
    httplib::Result bogus =
        PostJson("/v1/oauth/token", TokenBody("refresh_token", "refresh_token", "bogus").dump());
    ExpectWalletError(bogus, 401);
    // The reason is the phrase on the HTTP status line, which the body checks in ExpectWalletError
    // do not cover.
    EXPECT_EQ(bogus->reason, "Unauthorized");

    // Ends refresh tokens at once, without waiting. It has to follow the sign-in, so that Ada's
    // token exists when the call is made.
    ASSERT_EQ(PostJson("/test-control/expire", R"({"kinds":["refresh"]})")->status, 200);
    ExpectWalletError(
        PostJson("/v1/oauth/token", TokenBody("refresh_token", "refresh_token", ada.refreshToken).dump()),
        401);
}

TEST_F(WalletApiTest, RefreshTokensLastUnlessRotationIsOn) {
    UserSession ada = SignInUser("ada@demo.test");
    // Two rounds with one token: if the first refresh used the token up, the second reply would
    // have no access token.
    for (int i = 0; i < 2; ++i) {
        json reply = Body(PostJson("/v1/oauth/token",
                                   TokenBody("refresh_token", "refresh_token", ada.refreshToken).dump()));
        EXPECT_TRUE(reply["access_token"].is_string());
        EXPECT_FALSE(reply.contains("refresh_token"));
    }
    // Compares the whole object, so this holds both that rotation is off by default and that the
    // service reports no other setting. A new setting has to be added here as well.
    EXPECT_EQ(Body(Client()->Get("/test-control/settings")), json({{"rotateRefreshTokens", false}}));
}

TEST_F(WalletApiTest, RotatedRefreshTokenUsedAgainRevokesTheWholeSignIn) {
    // Switched on before either sign-in, so both token chains live under rotation from their
    // start.
    ASSERT_EQ(PostJson("/test-control/settings", R"({"rotateRefreshTokens":true})")->status, 200);
    UserSession ada = SignInUser("ada@demo.test");
    UserSession ben = SignInUser("ben@demo.test");
    auto refresh = [&](const std::string& token) {
        return PostJson("/v1/oauth/token", TokenBody("refresh_token", "refresh_token", token).dump());
    };
    // Ada's chain is now her original token, then first, then second. Each refresh spends the
    // token it was given and hands out the next.
    json first = Body(refresh(ada.refreshToken));
    ASSERT_TRUE(first["refresh_token"].is_string());
    EXPECT_NE(first["refresh_token"], ada.refreshToken);
    EXPECT_EQ(GetWithBearer("/v1/me", first["access_token"])->status, 200);
    json second = Body(refresh(first["refresh_token"]));
    ASSERT_TRUE(second["refresh_token"].is_string());

    // The first token comes back: someone replayed it, so none of this sign-in's tokens refresh again.
    httplib::Result reused = refresh(ada.refreshToken);
    ExpectWalletError(reused, 401);
    EXPECT_EQ(reused->reason, "Unauthorized");
    // The second token was never used, so its refusal can only come from the replay of the
    // original. The first was already spent and would prove less by itself.
    ExpectWalletError(refresh(second["refresh_token"]), 401);
    ExpectWalletError(refresh(first["refresh_token"]), 401);
    // Another sign-in is untouched, and a new one works.
    EXPECT_EQ(refresh(ben.refreshToken)->status, 200);
    // Ada signs in again and can refresh, so the revocation belongs to one sign-in and not to the
    // user.
    EXPECT_EQ(refresh(SignInUser("ada@demo.test").refreshToken)->status, 200);
}

TEST_F(WalletApiTest, OnlyOneOfTwoConcurrentRefreshesWithOneRotatingTokenSucceeds) {
    ASSERT_EQ(PostJson("/test-control/settings", R"({"rotateRefreshTokens":true})")->status, 200);
    UserSession ada = SignInUser("ada@demo.test");
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    // Four threads present the same token. Only the number of successes is checked, since the
    // losing calls are replays themselves and the test makes no claim about whether the winner's
    // new token still works.
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            httplib::Result res = PostJson(
                "/v1/oauth/token", TokenBody("refresh_token", "refresh_token", ada.refreshToken).dump());
            // A result without a response counts as no success, so a transport failure cannot be
            // mistaken for a second winner.
            if (res && res->status == 200) ++ok;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(ok, 1);
}

class RotatingWalletApiTest : public WalletApiTest {
protected:
    // Sets rotation in the configuration, so the test below finds it on without having posted to
    // the settings endpoint first.
    void Configure(ServiceConfig& config) override { config.rotateRefreshTokens = true; }
};

TEST_F(RotatingWalletApiTest, TheCommandLineCanStartWithRotationOn) {
    EXPECT_EQ(Body(Client()->Get("/test-control/settings")), json({{"rotateRefreshTokens", true}}));
    UserSession ada = SignInUser("ada@demo.test");
    json reply = Body(
        PostJson("/v1/oauth/token", TokenBody("refresh_token", "refresh_token", ada.refreshToken).dump()));
    EXPECT_TRUE(reply["refresh_token"].is_string());
    // The setting applies when a token is refreshed and is not fixed at sign-in: the token handed
    // out under rotation still works after the switch, but its refresh brings no replacement.
    ASSERT_EQ(PostJson("/test-control/settings", R"({"rotateRefreshTokens":false})")->status, 200);
    json plain = Body(PostJson("/v1/oauth/token",
                               TokenBody("refresh_token", "refresh_token", reply["refresh_token"]).dump()));
    EXPECT_TRUE(plain["access_token"].is_string());
    EXPECT_FALSE(plain.contains("refresh_token"));
}

TEST_F(WalletApiTest, SettingsRefuseWhatTheyDoNotKnow) {
    // A wrong value type, an unknown key, a body that is not an object, and broken JSON. An
    // unknown key is an error and not ignored, so a misspelt setting cannot pass unnoticed.
    for (const char* bad : {R"({"rotateRefreshTokens":"yes"})", R"({"rotate":true})", "[]", "{"}) {
        SCOPED_TRACE(bad);
        ExpectWalletError(PostJson("/test-control/settings", bad), 400);
    }
    // Rotation still has its default, so none of the four refused bodies took effect in part.
    EXPECT_EQ(Body(Client()->Get("/test-control/settings")), json({{"rotateRefreshTokens", false}}));
}

// Every wallet call with a body takes JSON only, as the real service does.
TEST_F(WalletApiTest, BodiesThatAreNotJsonAreRefusedWith415) {
    GuestSession guest = NewGuest();
    // The media type and the charset are compared without regard to case, and the charset may be
    // quoted. Another charset is refused, and so is "application/jsonp", which a mere prefix match
    // would let through.
    struct Case {
        const char* contentType;  // nullptr: no Content-Type header
        bool accepted;
    } cases[] = {
        {"application/json;charset=UTF-8", true},
        {"application/json", true},
        {"Application/JSON; charset=\"utf-8\"", true},
        {"text/plain", false},
        {"application/x-www-form-urlencoded", false},
        {"application/json; charset=latin1", false},
        {"application/jsonp", false},
        {nullptr, false},
    };
    const std::string award = "/v1/accounts/" + Game().gameAddress + "/transfer";
    // Every row sends this same valid award, so only the content type decides between 200 and 415.
    const std::string body = json{{"amount", 5}, {"user", guest.userId}}.dump();
    // A running total, not a fixed figure: the three accepted rows each add 5, so it ends 15 above
    // where it began.
    std::int64_t rewards = Rewards(guest.address);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentType ? c.contentType : "(none)");
        httplib::Headers headers = {{"Authorization", Game().serverToken}};
        if (c.contentType) headers.emplace("Content-Type", c.contentType);
        // The type travels in the headers map and the separate content type argument stays empty,
        // so the text of the row is what gets passed on.
        httplib::Result res = Client()->Post(award, headers, body, "");
        ASSERT_TRUE(res);
        if (c.accepted) {
            EXPECT_EQ(res->status, 200) << res->body;
            rewards += 5;
        } else {
            ExpectWalletError(res, 415);
        }
        // Checked after refused rows as well, which shows that a 415 is given before any money
        // moves.
        EXPECT_EQ(Rewards(guest.address), rewards);
    }
    // Each call with a body, not only awards.
    for (const char* path :
         {"/v1/oauth/token", "/v1/new-guest", "/v1/requests", "/v1/requests/r1/autoApprove"}) {
        SCOPED_TRACE(path);
        // The type is judged before the fields or the request id: "{}" has none of the needed
        // fields and this test never created r1, yet each answer is 415.
        ExpectWalletError(
            Client()->Post(path, {{"Authorization", "Bearer " + Game().serverToken}}, "{}", "text/plain"),
            415);
    }
}

TEST_F(WalletApiTest, ExpiredAccessTokenIsRefusedUntilRefreshed) {
    UserSession ada = SignInUser("ada@demo.test");
    // Only access tokens are ended here. The refresh token stays good, which is what lets the
    // session recover below.
    ASSERT_EQ(PostJson("/test-control/expire", R"({"kinds":["access"]})")->status, 200);
    ExpectWalletError(GetWithBearer("/v1/me", ada.accessToken), 401);
    json refreshed = Body(
        PostJson("/v1/oauth/token", TokenBody("refresh_token", "refresh_token", ada.refreshToken).dump()));
    EXPECT_EQ(GetWithBearer("/v1/me", refreshed["access_token"])->status, 200);
}

TEST_F(WalletApiTest, NewGuestNeedsTheServerToken) {
    UserSession ada = SignInUser("ada@demo.test");
    ExpectWalletError(PostJson("/v1/new-guest", "{}"), 401);
    ExpectWalletError(PostJson("/v1/new-guest", "{}", ada.accessToken), 401);
    ExpectWalletError(PostJson("/v1/new-guest", "{}", Game().appKey), 401);
    // With the right token the broken body is now the only fault, so the answer moves from 401 to
    // 400. The three calls before it send a valid body and fail on the token alone.
    ExpectWalletError(PostJson("/v1/new-guest", "not json", Game().serverToken), 400);

    httplib::Result res = PostJson("/v1/new-guest", "{}", Game().serverToken);
    ASSERT_EQ(res->status, 200);
    json tokens = Body(res);
    for (const auto& [key, value] : tokens.items()) EXPECT_TRUE(value.is_string()) << key;
    EXPECT_FALSE(tokens.value("access_token", "").empty());
    EXPECT_FALSE(tokens.value("firebase_token", "").empty());
}

TEST_F(WalletApiTest, GuestSeesItsUserAccountsBalanceAndRewards) {
    GuestSession guest = NewGuest();
    json me = Body(GetWithBearer("/v1/me", guest.accessToken));
    // A guest has an empty e-mail, not a missing one, and emailVerified is a real boolean. The
    // rule that values are strings holds for token replies and errors, not here.
    EXPECT_EQ(me["email"], "");
    EXPECT_EQ(me["emailVerified"], false);
    ASSERT_EQ(me["accounts"].size(), 1u);
    json account = me["accounts"][0];
    EXPECT_EQ(account["userId"], me["userId"]);
    EXPECT_TRUE(account["created"].get<std::string>().ends_with("Z"));

    json accounts = Body(GetWithBearer("/v1/accounts", guest.accessToken));
    ASSERT_TRUE(accounts.is_array());
    // Both endpoints must give the same list, field for field, so a field added to the accounts of
    // one has to be added to the other.
    EXPECT_EQ(accounts, me["accounts"]);

    // Balance and rewards are read without any Authorization header.
    json balance = Body(Client()->Get("/v1/accounts/" + guest.address + "/balance"));
    // A new guest starts with 500 Zindles and no rewards. Other tests count from these figures,
    // for instance 400 left after paying 100.
    EXPECT_EQ(balance["zindles"], 500);
    EXPECT_EQ(balance["formattedZindles"], "500 Zindles");
    EXPECT_EQ(balance["ethers"], 0);
    json rewards = Body(Client()->Get("/v1/accounts/" + guest.address + "/rewards"));
    EXPECT_EQ(rewards["rewardAmount"], 0);
    EXPECT_TRUE(rewards["rewardAmountFormatted"].is_string());
}

TEST_F(WalletApiTest, UserCallsRefuseMissingOrWrongTokens) {
    GuestSession guest = NewGuest();
    for (const char* path : {"/v1/me", "/v1/accounts"}) {
        SCOPED_TRACE(path);
        ExpectWalletError(GetWithBearer(path, ""), 401);
        ExpectWalletError(GetWithBearer(path, "not-a-token"), 401);
        // The firebase token belongs to the same guest and the server token is valid elsewhere,
        // yet neither stands in for an access token on the user calls.
        ExpectWalletError(GetWithBearer(path, guest.firebaseToken), 401);
        ExpectWalletError(GetWithBearer(path, Game().serverToken), 401);
    }
}

TEST_F(WalletApiTest, UnknownAccountsAndRoutesAre404) {
    // An address of the usual form that no account has and a plain word such as "nope" get the
    // same 404, so the form of an address is not reported as an error of its own.
    ExpectWalletError(Client()->Get("/v1/accounts/0x0000000000000000000000000000000000000000/balance"), 404);
    ExpectWalletError(Client()->Get("/v1/accounts/nope/rewards"), 404);
    ExpectWalletError(Client()->Get("/v1/unknown"), 404);
    // The path exists for GET. Another method on it counts as an unknown route and gives 404, not
    // 405.
    ExpectWalletError(Client()->Delete("/v1/me"), 404);
}

TEST_F(WalletApiTest, CreateRequestReturnsTheTransferRequest) {
    UserSession ada = SignInUser("ada@demo.test");
    httplib::Result res = PostJson(
        "/v1/requests", json{{"tokens", 100}, {"description", "Extra Life"}, {"app_id", Game().appId}}.dump(),
        ada.accessToken);
    ASSERT_EQ(res->status, 200) << res->body;
    json r = Body(res);
    EXPECT_FALSE(r.value("id", "").empty());
    EXPECT_EQ(r["tokens"], 100);
    EXPECT_EQ(r["description"], "Extra Life");
    EXPECT_EQ(r["appId"], Game().appId);
    EXPECT_EQ(r["appAddress"], Game().gameAddress);
    EXPECT_EQ(r["userId"], ada.userId);
    // Creating a request only records it. The money moves on approval, so one account can have
    // open requests for more than it holds, which the overdraw test relies on.
    EXPECT_EQ(r["status"], "pending");
    // Creating asks nothing of the balance yet.
    EXPECT_EQ(Zindles(ada.address), 1000);

    json plain =
        Body(PostJson("/v1/requests", json{{"tokens", 5}, {"app_id", Game().appId}}.dump(), ada.accessToken));
    // A description left out comes back as an empty string. Were the field absent, operator[]
    // would give null and this comparison would fail.
    EXPECT_EQ(plain["description"], "");
}

TEST_F(WalletApiTest, CreateRequestRefusesBadInput) {
    GuestSession guest = NewGuest();
    const std::string app = Game().appId;
    // The amount must be a positive whole number sent as a JSON number: 1.5 is not cut down to 1
    // and "100" is not read as text. 3000000000 is above 2147483647, the largest signed 32-bit
    // value, hence the LL suffix.
    struct Case {
        const char* name;
        std::string body;
        std::string bearer;
        int status;
    } cases[] = {
        {"no token", json{{"tokens", 1}, {"app_id", app}}.dump(), "", 401},
        {"bad JSON", "{\"tokens\": ", guest.accessToken, 400},
        {"zero", json{{"tokens", 0}, {"app_id", app}}.dump(), guest.accessToken, 400},
        {"negative", json{{"tokens", -5}, {"app_id", app}}.dump(), guest.accessToken, 400},
        {"text amount", json{{"tokens", "100"}, {"app_id", app}}.dump(), guest.accessToken, 400},
        {"fraction", json{{"tokens", 1.5}, {"app_id", app}}.dump(), guest.accessToken, 400},
        {"too large", json{{"tokens", 3000000000LL}, {"app_id", app}}.dump(), guest.accessToken, 400},
        {"no app", json{{"tokens", 1}}.dump(), guest.accessToken, 400},
        {"unknown app", json{{"tokens", 1}, {"app_id", "app_other"}}.dump(), guest.accessToken, 400},
        {"description not text", json{{"tokens", 1}, {"description", 7}, {"app_id", app}}.dump(),
         guest.accessToken, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectWalletError(PostJson("/v1/requests", c.body, c.bearer), c.status);
    }
}

TEST_F(WalletApiTest, AutoApprovalMovesZindlesOnceAndRepeatsItsAnswer) {
    UserSession ada = SignInUser("ada@demo.test");
    // Read before the payment, so the test checks the change and does not depend on what the game
    // holds at the start.
    std::int64_t gameBefore = Zindles(Game().gameAddress);
    std::string id = CreateRequest(ada.accessToken, 100);

    httplib::Result first = AutoApprove(id, ApproveBody(ada.userId, ada.address), Game().serverToken);
    ASSERT_EQ(first->status, 200) << first->body;
    json answer = Body(first);
    for (const auto& [key, value] : answer.items()) EXPECT_TRUE(value.is_string()) << key;
    std::string txId = answer["txId"];
    EXPECT_TRUE(txId.starts_with("0x"));

    // The same approval again, as a client would send it after losing the first reply. It must
    // succeed with the first txId and not report an error.
    httplib::Result again = AutoApprove(id, ApproveBody(ada.userId, ada.address), Game().serverToken);
    ASSERT_EQ(again->status, 200);
    EXPECT_EQ(Body(again)["txId"], txId);

    EXPECT_EQ(Zindles(ada.address), 900);
    EXPECT_EQ(Zindles(Game().gameAddress), gameBefore + 100);
    json entries = LedgerEntries();
    // One entry after two successful calls shows that the second answer was repeated and not paid
    // again: 1000 less 100 is 900, not 800.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["requestId"], id);
    EXPECT_EQ(entries[0]["amount"], 100);
    EXPECT_EQ(entries[0]["from"], ada.address);
    EXPECT_EQ(entries[0]["to"], Game().gameAddress);
}

TEST_F(WalletApiTest, AutoApprovalRefusals) {
    UserSession ada = SignInUser("ada@demo.test");
    UserSession ben = SignInUser("ben@demo.test");  // 50 Zindles
    std::string adaRequest = CreateRequest(ada.accessToken, 100);
    std::string benRequest = CreateRequest(ben.accessToken, 100);
    json wrongClient = ApproveBody(ada.userId, ada.address);
    wrongClient["clientId"] = "app_other";

    // The caller's token, the body, the client, the request, the user and the address go wrong one
    // at a time. Another client or user gives 403, while the right user with someone else's
    // address gives 400.
    struct Case {
        const char* name;
        std::string id;
        std::string body;
        std::string bearer;
        int status;
    } cases[] = {
        {"no server token", adaRequest, ApproveBody(ada.userId, ada.address).dump(), "", 401},
        {"user token instead", adaRequest, ApproveBody(ada.userId, ada.address).dump(), ada.accessToken, 401},
        {"bad JSON", adaRequest, "{", Game().serverToken, 400},
        {"missing address", adaRequest, json{{"clientId", Game().appId}, {"userId", ada.userId}}.dump(),
         Game().serverToken, 400},
        {"other client", adaRequest, wrongClient.dump(), Game().serverToken, 403},
        {"unknown request", "nope", ApproveBody(ada.userId, ada.address).dump(), Game().serverToken, 404},
        {"other user", adaRequest, ApproveBody(ben.userId, ben.address).dump(), Game().serverToken, 403},
        {"other user's address", adaRequest, ApproveBody(ada.userId, ben.address).dump(), Game().serverToken,
         400},
        {"not enough Zindles", benRequest, ApproveBody(ben.userId, ben.address).dump(), Game().serverToken,
         400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectWalletError(PostJson("/v1/requests/" + c.id + "/autoApprove", c.body, c.bearer), c.status);
    }
    // Sent again only to read the wording: Ben holds 50 and the request asks for 100. The game
    // shows a person this kind of text, so both numbers are part of the contract.
    httplib::Result poor = AutoApprove(benRequest, ApproveBody(ben.userId, ben.address), Game().serverToken);
    EXPECT_EQ(Body(poor)["message"], "Not enough Zindles: the account holds 50, the transfer needs 100.");
    EXPECT_EQ(Zindles(ada.address), 1000);
    EXPECT_EQ(Zindles(ben.address), 50);
    // Taken after all refusals, with both balances unchanged, so no row left even a ledger entry
    // behind.
    EXPECT_TRUE(LedgerEntries().empty());

    // Refused for want of Zindles, the request can still be paid once topped up.
    SetBalance(ben.address, 150);
    EXPECT_EQ(AutoApprove(benRequest, ApproveBody(ben.userId, ben.address), Game().serverToken)->status, 200);
    // Fifty again, but now as 150 less the 100 paid. The earlier refusal did not close the
    // request.
    EXPECT_EQ(Zindles(ben.address), 50);
}

TEST_F(WalletApiTest, ConcurrentApprovalsOfOneRequestPayOnce) {
    UserSession ada = SignInUser("ada@demo.test");
    std::string id = CreateRequest(ada.accessToken, 100);
    constexpr int kThreads = 12;
    // Both vectors get their full size before any thread starts. Each thread writes only its own
    // slot and nothing is resized, so no lock is needed.
    std::vector<std::string> txIds(kThreads);
    std::vector<int> statuses(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value, since the loop changes it while the threads run. The
        // rest is captured by reference and outlives them because of the joins below.
        threads.emplace_back([&, i] {
            httplib::Result res = AutoApprove(id, ApproveBody(ada.userId, ada.address), Game().serverToken);
            if (res) {
                statuses[i] = res->status;
                txIds[i] = json::parse(res->body, nullptr, false).value("txId", "");
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(statuses[i], 200);
    // A set keeps equal ids once, so size 1 means that all twelve callers were given the same
    // transaction.
    EXPECT_EQ(std::set<std::string>(txIds.begin(), txIds.end()).size(), 1u);
    EXPECT_EQ(Zindles(ada.address), 900);
    EXPECT_EQ(LedgerEntries().size(), 1u);
}

TEST_F(WalletApiTest, ConcurrentRequestsNeverOverdrawTheAccount) {
    UserSession ada = SignInUser("ada@demo.test");
    // 250 covers two payments of 100 and leaves 50, so of six requests two must pass and four must
    // be refused, whichever threads come first.
    SetBalance(ada.address, 250);
    constexpr int kRequests = 6;
    std::vector<std::string> ids;
    for (int i = 0; i < kRequests; ++i) ids.push_back(CreateRequest(ada.accessToken, 100));
    std::atomic<int> approved = 0;
    std::atomic<int> refused = 0;
    std::vector<std::thread> threads;
    for (const std::string& id : ids) {
        threads.emplace_back([&, id] {
            httplib::Result res = AutoApprove(id, ApproveBody(ada.userId, ada.address), Game().serverToken);
            if (res && res->status == 200) ++approved;
            // Refusals are counted by their own status and not as whatever did not succeed, so a
            // lost connection or another error makes the two counts fall short of six.
            if (res && res->status == 400) ++refused;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(approved, 2);
    EXPECT_EQ(refused, 4);
    EXPECT_EQ(Zindles(ada.address), 50);
    int transfers = 0;
    // Counts only entries of kind "transfer", so other kinds in the ledger do not matter. The
    // comparison adds 1 or 0.
    for (const json& e : LedgerEntries()) transfers += e["kind"] == "transfer";
    EXPECT_EQ(transfers, 2);
}

TEST_F(WalletApiTest, TransferSpendsZindlesFirstThenRewards) {
    UserSession ada = SignInUser("ada@demo.test");
    // The account gets 60 Zindles and 50 in rewards. A payment of 100 takes all 60 first and the
    // other 40 from rewards, which leaves 0 and 10.
    SetBalance(ada.address, 60, 50);
    std::string id = CreateRequest(ada.accessToken, 100);
    ASSERT_EQ(AutoApprove(id, ApproveBody(ada.userId, ada.address), Game().serverToken)->status, 200);
    EXPECT_EQ(Zindles(ada.address), 0);
    EXPECT_EQ(Rewards(ada.address), 10);
}

TEST_F(WalletApiTest, AwardPaysFromTheGameIntoRewards) {
    UserSession ada = SignInUser("ada@demo.test");
    std::int64_t gameBefore = Zindles(Game().gameAddress);
    httplib::Result res =
        Award(Game().serverToken, Game().gameAddress, json{{"amount", 25}, {"user", ada.userId}});
    ASSERT_EQ(res->status, 200) << res->body;
    std::string txId = Body(res)["txId"];
    EXPECT_TRUE(txId.starts_with("0x"));
    EXPECT_EQ(Rewards(ada.address), 25);
    // The 25 goes to rewards only, so Ada's Zindles stay at 1000 while the game's fall by 25.
    EXPECT_EQ(Zindles(ada.address), 1000);
    EXPECT_EQ(Zindles(Game().gameAddress), gameBefore - 25);
    json entries = LedgerEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["kind"], "award");
    EXPECT_EQ(entries[0]["txId"], txId);
}

TEST_F(WalletApiTest, AwardRefusals) {
    UserSession ada = SignInUser("ada@demo.test");
    const std::string game = Game().gameAddress;
    const std::string token = Game().serverToken;
    // The first three rows fail on the token, then come the paying account, the amount and the
    // receiver. A real account that is not the game's gives 403, while an account or user that
    // does not exist gives 404.
    struct Case {
        const char* name;
        std::string authorization;
        std::string address;
        json body;
        int status;
    } cases[] = {
        {"with Bearer", "Bearer " + token, game, json{{"amount", 5}, {"user", ada.userId}}, 401},
        {"wrong token", "nope", game, json{{"amount", 5}, {"user", ada.userId}}, 401},
        {"no token", "", game, json{{"amount", 5}, {"user", ada.userId}}, 401},
        {"from a user's account", token, ada.address, json{{"amount", 5}, {"user", ada.userId}}, 403},
        {"unknown account", token, "0x1234", json{{"amount", 5}, {"user", ada.userId}}, 404},
        {"zero", token, game, json{{"amount", 0}, {"user", ada.userId}}, 400},
        {"negative", token, game, json{{"amount", -5}, {"user", ada.userId}}, 400},
        {"text amount", token, game, json{{"amount", "5"}, {"user", ada.userId}}, 400},
        {"no user", token, game, json{{"amount", 5}}, 400},
        {"unknown user", token, game, json{{"amount", 5}, {"user", "usr_nobody"}}, 404},
        {"more than the game holds", token, game, json{{"amount", 2000000}, {"user", ada.userId}}, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectWalletError(Award(c.authorization, c.address, c.body), c.status);
    }
    // Posted directly because Award takes a json value and so could not send a broken body.
    ExpectWalletError(
        Client()->Post("/v1/accounts/" + game + "/transfer", {{"Authorization", token}}, "{", kJson), 400);
    EXPECT_EQ(Rewards(ada.address), 0);
    EXPECT_TRUE(LedgerEntries().empty());
}

TEST_F(WalletApiTest, ConcurrentAwardsEachPayOnce) {
    UserSession ada = SignInUser("ada@demo.test");
    std::int64_t gameBefore = Zindles(Game().gameAddress);
    // The awards are identical and carry no request id, so unlike repeated approvals they are ten
    // separate payments: 3 times 10 gives 30 in rewards and takes 30 from the game.
    constexpr int kAwards = 10;
    std::vector<std::thread> threads;
    std::atomic<int> ok = 0;
    for (int i = 0; i < kAwards; ++i) {
        threads.emplace_back([&] {
            httplib::Result res =
                Award(Game().serverToken, Game().gameAddress, json{{"amount", 3}, {"user", ada.userId}});
            if (res && res->status == 200) ++ok;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(ok, kAwards);
    EXPECT_EQ(Rewards(ada.address), 3 * kAwards);
    EXPECT_EQ(Zindles(Game().gameAddress), gameBefore - 3 * kAwards);
    EXPECT_EQ(LedgerEntries().size(), static_cast<std::size_t>(kAwards));
}

}  // namespace
}  // namespace devservices::testing
