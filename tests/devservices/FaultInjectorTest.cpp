/*
 * Checks that faults armed on purpose strike the chosen calls, in the chosen way, and then go
 * away. The first tests use the rule matcher and its counters directly. The others arm rules over
 * the test-control routes, make ordinary calls, and compare the reply with the account balances
 * and the log of requests received. Rules stay armed until their count is used up or they are
 * deleted, so a test must spend or clear its rules before it can expect normal answers. Raw
 * sockets are used where an HTTP client would hide what happens to the connection.
 */
#include "devservices/FaultInjector.h"

#include <chrono>

#include "RawConnection.h"
#include "ServiceFixture.h"

namespace devservices::testing {
namespace {

using nlohmann::json;

// One star stands for exactly one path segment, so it matches 0xabc but neither a/b nor a missing
// segment. Two stars run across slashes. Letter case and a trailing slash both count.
TEST(FaultInjectorRoutes, PatternsMatchPaths) {
    struct Case {
        const char* pattern;
        const char* path;
        bool matches;
    } cases[] = {
        {"/v1/me", "/v1/me", true},
        {"/v1/me", "/v1/me/", false},
        {"/v1/accounts/*/balance", "/v1/accounts/0xabc/balance", true},
        {"/v1/accounts/*/balance", "/v1/accounts/a/b/balance", false},
        {"/v1/accounts/*", "/v1/accounts", false},
        {"/Client/*", "/Client/GetLeaderboard", true},
        {"/v1/**", "/v1/requests/r1/autoApprove", true},
        {"**", "/anything/at/all", true},
        {"/v1/requests/*/autoApprove", "/v1/requests/r1/autoapprove", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FaultInjector::Matches(c.pattern, c.path), c.matches) << c.pattern << " vs " << c.path;
    }
}

TEST(FaultInjectorRules, EachRuleServesItsCountThenDisarms) {
    FaultInjector faults;
    // Kind and status are left at their defaults here, which the checks below show to be a status
    // fault with 503.
    FaultInjector::Rule post;
    post.route = "/v1/requests";
    post.method = "POST";
    post.remaining = 2;
    faults.Add(post);
    // No method and no count are set, so this rule takes any method and is spent after one call.
    FaultInjector::Rule any;
    any.route = "/v1/**";
    any.kind = FaultInjector::Kind::Drop;
    faults.Add(any);

    EXPECT_EQ(faults.Take("GET", "/v1/requests")->kind, FaultInjector::Kind::Drop);  // method filter
    // The method is compared without regard to case. This call and the next use up the two turns
    // of the POST rule.
    EXPECT_EQ(faults.Take("post", "/v1/requests")->kind, FaultInjector::Kind::Status);
    EXPECT_EQ(faults.Take("POST", "/v1/requests")->status, 503);
    // The GET spent the catch-all rule and the two POSTs spent the other, so a fourth call finds
    // nothing, and spent rules are gone from the list.
    EXPECT_FALSE(faults.Take("POST", "/v1/requests"));
    EXPECT_TRUE(faults.Rules().empty());
}

class FaultInjectionTest : public ServiceTest {};

TEST_F(FaultInjectionTest, StatusFaultsHitTheNextCallsOnlyInTheFamilyShape) {
    GuestSession guest = NewGuest();
    // With a count of 2, the two calls in the loop fail and the third goes through with the same
    // token.
    AddFault({{"route", "/v1/me"}, {"kind", "status"}, {"status", 503}, {"count", 2}});
    for (int i = 0; i < 2; ++i) {
        httplib::Result res = GetWithBearer("/v1/me", guest.accessToken);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 503);
        EXPECT_TRUE(Body(res)["message"].is_string());
    }
    EXPECT_EQ(GetWithBearer("/v1/me", guest.accessToken)->status, 200);

    // Calls under /Client/ report errors in another JSON shape, with code and errorCode, and an
    // injected fault has to keep to it so that the game's error handling is really exercised.
    AddFault({{"route", "/Client/*"}, {"kind", "status"}, {"status", 500}});
    httplib::Result pf = Client()->Post("/Client/GetLeaderboard", "{}", "application/json");
    EXPECT_EQ(pf->status, 500);
    EXPECT_EQ(Body(pf)["errorCode"], 1110);
    EXPECT_EQ(Body(pf)["code"], 500);
}

TEST_F(FaultInjectionTest, StatusFaultWithABodyAnswersThatBody) {
    UserSession ada = SignInUser("ada@demo.test");
    std::string id = CreateRequest(ada.accessToken, 100);
    AddFault({{"route", "/v1/requests/*/autoApprove"},
              {"kind", "status"},
              {"status", 400},
              {"body", {{"message", "Limit reached"}}}});
    httplib::Result res =
        PostJson("/v1/requests/" + id + "/autoApprove",
                 json{{"clientId", Game().appId}, {"userId", ada.userId}, {"address", ada.address}}.dump(),
                 Game().serverToken);
    EXPECT_EQ(res->status, 400);
    // The whole body is compared, so nothing may be added to the one given in the rule.
    EXPECT_EQ(Body(res), json({{"message", "Limit reached"}}));
    EXPECT_EQ(Zindles(ada.address), 1000);  // the faulted call did nothing
}

TEST_F(FaultInjectionTest, MalformedFaultSendsJsonThatDoesNotParse) {
    // Without a count the rule strikes once, which is why the same call at the end of the test
    // gets a readable balance.
    AddFault({{"route", "/v1/accounts/*/balance"}, {"kind", "malformed"}});
    httplib::Result res = Client()->Get("/v1/accounts/" + Game().gameAddress + "/balance");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_TRUE(res->get_header_value("Content-Type").starts_with("application/json"));
    // With exceptions switched off, parse returns a discarded value for bad JSON instead of
    // throwing.
    EXPECT_TRUE(json::parse(res->body, nullptr, false).is_discarded());
    EXPECT_EQ(Body(Client()->Get("/v1/accounts/" + Game().gameAddress + "/balance"))["zindles"], 1000000);
}

TEST_F(FaultInjectionTest, DropFaultClosesTheConnectionWithoutAReply) {
    AddFault({{"route", "/v1/new-guest"}, {"kind", "drop"}});
    httplib::Result res = PostJson("/v1/new-guest", "{}", Game().serverToken);
    // A result without a reply converts to false. The rule is good for one call only, so a client
    // that quietly sent the call again would succeed and fail this check.
    EXPECT_FALSE(res);
    EXPECT_EQ(PostJson("/v1/new-guest", "{}", Game().serverToken)->status, 200);
}

TEST_F(FaultInjectionTest, DelayFaultAnswersNormallyAfterTheDelay) {
    AddFault({{"route", "/v1/accounts/*/rewards"}, {"kind", "delay"}, {"delayMs", 300}});
    // A steady clock is used because a change of the system time must not affect the measured
    // delay.
    auto start = std::chrono::steady_clock::now();
    httplib::Result res = Client()->Get("/v1/accounts/" + Game().gameAddress + "/rewards");
    auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // Only the lower bound is checked, since a busy machine may add time of its own.
    EXPECT_GE(elapsed, std::chrono::milliseconds(300));
}

TEST_F(FaultInjectionTest, FaultRulesAreValidatedAndListed) {
    // In order: no route, an unknown kind, a count of zero, a status out of range, a delay without
    // its length, text that is not JSON, an unknown phase, a phase that is not a string, an empty
    // reason, and a reason with a line break, which would put an extra header into the reply.
    for (const char* bad :
         {R"({"kind":"status"})", R"({"route":"/v1/me","kind":"explode"})",
          R"({"route":"/v1/me","kind":"status","count":0})",
          R"({"route":"/v1/me","kind":"status","status":1000})", R"({"route":"/v1/me","kind":"delay"})",
          "not json", R"({"route":"/v1/me","kind":"status","phase":"during"})",
          R"({"route":"/v1/me","kind":"status","phase":1})",
          R"({"route":"/v1/me","kind":"status","reason":""})",
          R"({"route":"/v1/me","kind":"status","reason":"Bad\r\nX-Injected: 1"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(PostJson("/test-control/faults", bad)->status, 400);
    }
    AddFault({{"route", "/v1/me"}, {"kind", "drop"}, {"count", 3}});
    json listed = Body(Client()->Get("/test-control/faults"))["faults"];
    // Just the one valid rule is listed, so the refused ones above left nothing behind.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["count"], 3);
    EXPECT_EQ(Client()->Delete("/test-control/faults")->status, 200);
    EXPECT_TRUE(Body(Client()->Get("/test-control/faults"))["faults"].empty());
}

// Each kind of fault, struck before the award is paid or after: the reply the client sees, whether the
// ledger moved, and what the service saw on the wire.
TEST_F(FaultInjectionTest, FaultsBeforeOrAfterTheWorkChangeTheReplyAndTheLedgerAsTold) {
    // Paid tells whether the transfer reached the ledger, whatever the client was told. A 500 with
    // phase "after" is the telling case: the client sees a failure although the award was paid.
    struct Case {
        json rule;
        int status;  // 0: no reply at all
        bool paid;
        bool readable;  // the body parses as JSON
        const char* reason;
        const char* outcome;
    } cases[] = {
        {{{"kind", "status"}, {"status", 500}}, 500, false, true, "Internal Server Error", "answered"},
        {{{"kind", "status"}, {"status", 500}, {"phase", "after"}},
         500,
         true,
         true,
         "Internal Server Error",
         "answered"},
        {{{"kind", "status"}, {"status", 408}, {"phase", "after"}},
         408,
         true,
         true,
         "Request Timeout",
         "answered"},
        {{{"kind", "status"}, {"status", 401}, {"reason", "Token expired"}},
         401,
         false,
         true,
         "Token expired",
         "answered"},
        {{{"kind", "status"}, {"status", 503}, {"phase", "after"}, {"body", "{\"message\":\"Busy\"}"}},
         503,
         true,
         true,
         "Service Unavailable",
         "answered"},
        {{{"kind", "drop"}}, 0, false, false, "", "dropped"},
        {{{"kind", "drop"}, {"phase", "after"}}, 0, true, false, "", "dropped"},
        {{{"kind", "malformed"}}, 200, false, false, "OK", "answered"},
        {{{"kind", "malformed"}, {"phase", "after"}}, 200, true, false, "OK", "answered"},
        {{{"kind", "delay"}, {"delayMs", 30}}, 200, true, true, "OK", "answered"},
        {{{"kind", "delay"}, {"delayMs", 30}, {"phase", "after"}}, 200, true, true, "OK", "answered"},
        {{{"kind", "close"}}, 200, true, true, "OK", "closed"},
    };
    GuestSession guest = NewGuest();
    const std::string route = "/v1/accounts/" + Game().gameAddress + "/transfer";
    // One guest serves all cases, so the expected total is carried along. Eight of the twelve
    // cases pay 10 each, which puts the total 80 higher at the end.
    std::int64_t rewards = Rewards(guest.address);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule.dump());
        json rule = c.rule;
        // The table leaves out the route because it is the same for all cases. It is added to a
        // copy, as the table itself is const here.
        rule["route"] = "/v1/accounts/*/transfer";
        AddFault(rule);
        // Clearing the log before each call lets the check below count the requests of this case
        // alone.
        ASSERT_EQ(Client()->Delete("/test-control/requests-log")->status, 200);

        httplib::Result res = Client()->Post(route, {{"Authorization", Game().serverToken}},
                                             json{{"amount", 10}, {"user", guest.userId}}.dump(), kJson);
        // Without a reply there is no status or body to look at, and dereferencing the result
        // would be invalid.
        if (c.status == 0) {
            EXPECT_FALSE(res);
        } else {
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, c.status);
            EXPECT_EQ(res->reason, c.reason);
            EXPECT_EQ(!json::parse(res->body, nullptr, false).is_discarded(), c.readable) << res->body;
        }
        // The ledger is read after the dropped calls too, because the client cannot tell from a
        // lost reply whether the work was done.
        if (c.paid) rewards += 10;
        EXPECT_EQ(Rewards(guest.address), rewards);

        json seen = RequestsLog("POST", "/v1/accounts/*/transfer");
        ASSERT_EQ(seen.size(), 1u) << seen.dump();  // one attempt, one request on the wire
        EXPECT_EQ(seen[0]["outcome"], c.outcome);
    }
    EXPECT_TRUE(Body(Client()->Get("/test-control/faults"))["faults"].empty());
}

TEST_F(FaultInjectionTest, CloseFaultEndsAKeptAliveConnectionWithoutSayingSo) {
    // HTTP/1.1 keeps a connection open unless a header says otherwise, and this request says
    // nothing about it.
    const std::string request = "GET /v1/accounts/" + Game().gameAddress +
                                "/balance HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + kJson + "\r\n\r\n";
    RawConnection plain(Server().Port());
    ASSERT_TRUE(plain.Send(request));
    EXPECT_EQ(RawConnection::Status(plain.ReadReply()), 200);
    // A short wait is needed to show that the server leaves the connection open after a normal
    // reply.
    EXPECT_FALSE(plain.ClosedWithin(std::chrono::milliseconds(200)));
    ASSERT_TRUE(plain.Send(request));  // the same connection serves the next request
    EXPECT_EQ(RawConnection::Status(plain.ReadReply()), 200);

    AddFault({{"route", "/v1/accounts/*/balance"}, {"kind", "close"}});
    RawConnection faulted(Server().Port());
    ASSERT_TRUE(faulted.Send(request));
    std::string reply = faulted.ReadReply();
    EXPECT_EQ(RawConnection::Status(reply), 200);
    // The missing header is the point of this fault: the client believes it can reuse the
    // connection and finds out only when it is closed.
    EXPECT_EQ(reply.find("Connection: close"), std::string::npos) << reply;
    EXPECT_TRUE(faulted.ClosedWithin(std::chrono::seconds(5)));
}

TEST_F(FaultInjectionTest, ANestedFaultBodyIsRefusedAndTheServiceGoesOn) {
    // The body holds 100,000 arrays inside one another. Handling such depth by recursion could
    // exhaust the stack, so the rule must be refused with a 400 and the service must still answer
    // the next call.
    std::string deep = R"({"route":"/v1/me","kind":"status","body":)" + std::string(100'000, '[') +
                       std::string(100'000, ']') + "}";
    httplib::Result refused = PostJson("/test-control/faults", deep);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_TRUE(Body(Client()->Get("/test-control/faults"))["faults"].empty());

    // Sent as text, any body is kept as it is.
    GuestSession guest = NewGuest();
    AddFault({{"route", "/v1/me"}, {"kind", "status"}, {"status", 500}, {"body", "[[[[not json"}});
    httplib::Result res = GetWithBearer("/v1/me", guest.accessToken);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "[[[[not json");
}

TEST_F(FaultInjectionTest, RequestsLogCountsWhatCameOnTheWire) {
    GuestSession guest = NewGuest();
    // The guest is created before the log is cleared, so that its own POST is not among the
    // requests counted below.
    ASSERT_EQ(Client()->Delete("/test-control/requests-log")->status, 200);
    auto client = Client();  // one kept-alive connection for all of them
    client->set_keep_alive(true);
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(client->Get("/v1/me", {{"Authorization", "Bearer " + guest.accessToken}})->status, 200);
    }
    EXPECT_EQ(client->Get("/v1/nothing/here")->status, 404);
    json me = RequestsLog("GET", "/v1/me");
    ASSERT_EQ(me.size(), 12u);
    for (const json& e : me) {
        EXPECT_EQ(e["status"], 200);
        EXPECT_EQ(e["outcome"], "answered");
        EXPECT_EQ(e["connection"], me[0]["connection"]);  // far more than five requests per connection
    }
    // Twelve answered calls and the one that got 404 make 13, so calls to unknown routes are
    // logged as well.
    EXPECT_EQ(RequestsLog("", "/v1/**").size(), 13u);
    EXPECT_TRUE(RequestsLog("POST").empty());  // test control's own calls are not counted
}

}  // namespace
}  // namespace devservices::testing
