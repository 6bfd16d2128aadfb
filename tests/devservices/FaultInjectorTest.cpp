#include "devservices/FaultInjector.h"

#include <chrono>

#include "ServiceFixture.h"

namespace devservices::testing {
namespace {

using nlohmann::json;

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
    FaultInjector::Rule post;
    post.route = "/v1/requests";
    post.method = "POST";
    post.remaining = 2;
    faults.Add(post);
    FaultInjector::Rule any;
    any.route = "/v1/**";
    any.kind = FaultInjector::Kind::Drop;
    faults.Add(any);

    EXPECT_EQ(faults.Take("GET", "/v1/requests")->kind, FaultInjector::Kind::Drop);  // method filter
    EXPECT_EQ(faults.Take("post", "/v1/requests")->kind, FaultInjector::Kind::Status);
    EXPECT_EQ(faults.Take("POST", "/v1/requests")->status, 503);
    EXPECT_FALSE(faults.Take("POST", "/v1/requests"));
    EXPECT_TRUE(faults.Rules().empty());
}

class FaultInjectionTest : public ServiceTest {};

TEST_F(FaultInjectionTest, StatusFaultsHitTheNextCallsOnlyInTheFamilyShape) {
    GuestSession guest = NewGuest();
    AddFault({{"route", "/v1/me"}, {"kind", "status"}, {"status", 503}, {"count", 2}});
    for (int i = 0; i < 2; ++i) {
        httplib::Result res = GetWithBearer("/v1/me", guest.accessToken);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 503);
        EXPECT_TRUE(Body(res)["message"].is_string());
    }
    EXPECT_EQ(GetWithBearer("/v1/me", guest.accessToken)->status, 200);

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
    EXPECT_EQ(Body(res), json({{"message", "Limit reached"}}));
    EXPECT_EQ(Zindles(ada.address), 1000);  // the faulted call did nothing
}

TEST_F(FaultInjectionTest, MalformedFaultSendsJsonThatDoesNotParse) {
    AddFault({{"route", "/v1/accounts/*/balance"}, {"kind", "malformed"}});
    httplib::Result res = Client()->Get("/v1/accounts/" + Game().gameAddress + "/balance");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_TRUE(res->get_header_value("Content-Type").starts_with("application/json"));
    EXPECT_TRUE(json::parse(res->body, nullptr, false).is_discarded());
    EXPECT_EQ(Body(Client()->Get("/v1/accounts/" + Game().gameAddress + "/balance"))["zindles"], 1000000);
}

TEST_F(FaultInjectionTest, DropFaultClosesTheConnectionWithoutAReply) {
    AddFault({{"route", "/v1/new-guest"}, {"kind", "drop"}});
    httplib::Result res = PostJson("/v1/new-guest", "{}", Game().serverToken);
    EXPECT_FALSE(res);
    EXPECT_EQ(PostJson("/v1/new-guest", "{}", Game().serverToken)->status, 200);
}

TEST_F(FaultInjectionTest, DelayFaultAnswersNormallyAfterTheDelay) {
    AddFault({{"route", "/v1/accounts/*/rewards"}, {"kind", "delay"}, {"delayMs", 300}});
    auto start = std::chrono::steady_clock::now();
    httplib::Result res = Client()->Get("/v1/accounts/" + Game().gameAddress + "/rewards");
    auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_GE(elapsed, std::chrono::milliseconds(300));
}

TEST_F(FaultInjectionTest, FaultRulesAreValidatedAndListed) {
    for (const char* bad : {R"({"kind":"status"})", R"({"route":"/v1/me","kind":"explode"})",
                            R"({"route":"/v1/me","kind":"status","count":0})",
                            R"({"route":"/v1/me","kind":"status","status":1000})",
                            R"({"route":"/v1/me","kind":"delay"})", "not json"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(PostJson("/test-control/faults", bad)->status, 400);
    }
    AddFault({{"route", "/v1/me"}, {"kind", "drop"}, {"count", 3}});
    json listed = Body(Client()->Get("/test-control/faults"))["faults"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["count"], 3);
    EXPECT_EQ(Client()->Delete("/test-control/faults")->status, 200);
    EXPECT_TRUE(Body(Client()->Get("/test-control/faults"))["faults"].empty());
}

}  // namespace
}  // namespace devservices::testing
