// The development host's token page: the app is checked, the developer signs in, and the token
// shown signs the game in through the ordinary refresh.
#include "ServiceFixture.h"

namespace devservices::testing {
namespace {

using nlohmann::json;

// Requests go through the page's own HTTP routes, and the token is cut out of the returned HTML,
// so these tests depend on the markup as well as on the status codes.
class DeveloperTokenPageTest : public ServiceTest {
protected:
    // The id and key are joined in without URL escaping, so callers must pass text that is already
    // fit for a query string.
    std::string Query(const std::string& appId, const std::string& appKey) {
        return "/access-token?app_id=" + appId + "&app_key=" + appKey;
    }
    // An empty appKey means the game's own key, so this helper cannot post an empty key. The empty
    // case is tested through Query instead.
    httplib::Result SignIn(const std::string& email, const std::string& password,
                           const std::string& appKey = "") {
        return Client()->Post("/access-token",
                              httplib::Params{{"app_id", Game().appId},
                                              {"app_key", appKey.empty() ? Game().appKey : appKey},
                                              {"email", email},
                                              {"password", password},
                                              {"action", "signin"}});
    }
    // Takes the text from the end of the opening tag up to the next '<', so a page holding the
    // tag, then abc, then a closing tag gives "abc". A page without the tag gives an empty string,
    // which is how the wrong-password test sees that no token was shown.
    static std::string TokenOn(const std::string& page) {
        const std::string open = "<code id=\"refresh-token\">";
        const auto at = page.find(open);
        if (at == std::string::npos) return {};
        const auto start = at + open.size();
        return page.substr(start, page.find('<', start) - start);
    }
    // Only the token and the secret vary. The client id is the game's own, so a refusal cannot
    // come from an unknown app.
    httplib::Result Refresh(const std::string& token, const std::string& secret) {
        return PostJson("/v1/oauth/token", json{{"grant_type", "refresh_token"},
                                                {"refresh_token", token},
                                                {"client_id", Game().appId},
                                                {"client_secret", secret}}
                                               .dump());
    }
};

TEST_F(DeveloperTokenPageTest, OnlyTheAppsOwnIdAndKeyOpenThePage) {
    // Four ways to fail: a wrong key, an unknown app with a real key, an empty key, and no
    // parameters at all.
    const std::vector<std::string> refused = {Query(Game().appId, "wrong-key"),
                                              Query("no-such-app", Game().appKey), Query(Game().appId, ""),
                                              "/access-token"};
    for (const std::string& path : refused) {
        httplib::Result res = Client()->Get(path);
        // The result must hold a reply before it is dereferenced, so this has to stop the test
        // rather than only record a failure.
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 401) << path;
        EXPECT_EQ(res->body.find("<form"), std::string::npos) << path;
    }
    EXPECT_EQ(SignIn("ada@demo.test", kDemoPassword, "wrong-key")->status, 401);

    httplib::Result page = Client()->Get(Query(Game().appId, Game().appKey));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Cache-Control"), "no-store");
    EXPECT_NE(page->body.find("action=\"/access-token\""), std::string::npos);
    EXPECT_NE(page->body.find("name=\"password\""), std::string::npos);
}

TEST_F(DeveloperTokenPageTest, AWrongPasswordShowsNoToken) {
    httplib::Result res = SignIn("ada@demo.test", "not-the-password");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 401);
    EXPECT_EQ(TokenOn(res->body), "");
    EXPECT_NE(res->body.find("Wrong e-mail address or password."), std::string::npos);
    // The address typed is filled in again on the refused form.
    EXPECT_NE(res->body.find("value=\"ada@demo.test\""), std::string::npos);
}

TEST_F(DeveloperTokenPageTest, TheTokenShownSignsTheGameInAsTheDeveloper) {
    httplib::Result res = SignIn("ada@demo.test", kDemoPassword);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    EXPECT_EQ(res->get_header_value("Cache-Control"), "no-store");
    const std::string token = TokenOn(res->body);
    ASSERT_GE(token.size(), 20u);

    // Another app key cannot use it.
    EXPECT_EQ(Refresh(token, "wrong-key")->status, 401);

    // This is the same token that was just refused with a wrong key, so the refused attempt must
    // not have used it up.
    json tokens = Body(Refresh(token, Game().appKey));
    ASSERT_TRUE(tokens.contains("access_token")) << tokens.dump();
    json me = Body(GetWithBearer("/v1/me", tokens["access_token"].get<std::string>()));
    EXPECT_EQ(me["email"], "ada@demo.test");

    // Every sign-in gives a token of its own.
    EXPECT_NE(TokenOn(SignIn("ada@demo.test", kDemoPassword)->body), token);
}

}  // namespace
}  // namespace devservices::testing
