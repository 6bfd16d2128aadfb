// Authorization by code, refresh, sign-out, guest accounts and sign-up against the local services.
#include <gtest/gtest.h>

#include "wallet/Constants.h"
#include "wallet/LaunchUrlChannel.h"
#include "wallet/URIParser.h"
#include "wallet/ZindlesEditor.h"
#include "wallet/ZindlesInit.h"
#include "wallet/ZindlesWebView.h"
#include "wallet/support/WalletFixture.h"
#include "webview/HeadlessWebView.h"

using namespace ZindlesSDK;
using wallettest::Answers;
using wallettest::DevServices;

namespace {

// Drives the wallet client through code sign-in, token refresh, sign-out, guest creation and guest
// sign-up against local services. A test chooses how an opened page behaves through onPage, starts
// a flow with the two callbacks of an Answers, and lets frames run until an answer comes or things
// settle. It then checks the recorded requests and pages, the stored tokens and the session, which
// together show how far the flow got. The answer counts matter as much as the texts, since several
// flows must stay silent or report once. The start event is counted in starts, subscribed after
// the client is created.
class AuthorizationTest : public wallettest::WalletFixture {
protected:
    void SetUp() override {
        WalletFixture::SetUp();
        UseServices();
        CreateClient();
        // The handler captures this fixture and must not run after it is gone, so the connection
        // is kept as a member beside the counter it changes.
        startsCounted = Zindles::OnAuthorizationStart.Subscribe([this] { ++starts; });
    }
    std::string AppId() { return Services().Config("wallet.app_id"); }
    std::string AppKey() { return Services().Config("wallet.app_key"); }
    // Makes opened pages behave as if the given user had approved: the handler returns the
    // redirect for the page to follow. The email is captured as a bare pointer, so it must stay
    // valid until the page opens; callers pass a DevServices constant.
    void ApproveAs(const char* email) {
        onPage = [this, email](const std::string& url) -> std::optional<std::string> {
            return Browser().ApproveAuthorization(url, email);
        };
    }
    // Tests that sign in as a guest first set this back to 0, so that just the flow under test is
    // counted.
    int starts = 0;
    engine::Connection startsCounted;
};

TEST_F(AuthorizationTest, ACodeFromTheAuthorizationPageSignsTheUserIn) {
    ApproveAs(DevServices::kAda);
    Answers answers;
    Z().Authorize(answers.Success(), answers.Failure());
    // Checked before any frames run, so the start event has to be raised inside Authorize itself.
    EXPECT_EQ(starts, 1);
    ExpectOneAnswer(answers);
    EXPECT_EQ(answers.successes, 1) << answers.error;

    ASSERT_EQ(pagesOpened.size(), 1u);
    // The whole address is compared, which fixes the order of the parameters and the redirect_uri
    // as sent, unescaped and with its capitals.
    EXPECT_EQ(pagesOpened[0], Services().BaseUrl() + "/oauth/authorize?response_type=code&client_id=" +
                                  AppId() + "&redirect_uri=com.Velloran.Bastrow://&inline=true");
    auto exchanges = SentTo("/v1/oauth/token");
    ASSERT_EQ(exchanges.size(), 1u);
    // Comparing the whole map also rules out an Authorization header: the exchange identifies the
    // app in its body instead.
    EXPECT_EQ(exchanges[0].headers,
              (std::map<std::string, std::string>{{"Content-Type", "application/json;charset=UTF-8"}}));
    const std::string& body = *exchanges[0].body;
    // The code is not known beforehand, so the body is checked by its start and its tail. A result
    // of 0 from rfind with position 0 means the text is a prefix.
    EXPECT_EQ(body.rfind("{\"grant_type\":\"authorization_code\",\"code\":\"", 0), 0u) << body;
    EXPECT_NE(body.find("\",\"client_id\":\"" + AppId() + "\",\"client_secret\":\"" + AppKey() + "\"}"),
              std::string::npos);

    EXPECT_NE(Stored(Constants::REFRESH_TOKEN_KEY), "");
    EXPECT_TRUE(Z().session->DoesHaveAccessToken());
    EXPECT_FALSE(Z().session->IsGuestSession());
    EXPECT_TRUE(Z().IsAuthorized());

    // The access token works.
    Answers details;
    Z().GetUserDetails(details.Ignoring<Zindles::UserPtr>(), details.Failure());
    ExpectOneAnswer(details);
    ASSERT_NE(Z().CurrentUser(), nullptr);
    EXPECT_EQ(Z().CurrentUser()->email, DevServices::kAda);
    // Still the one exchange from the sign-in: the details request was accepted with the first
    // access token and needed no refresh.
    EXPECT_EQ(SentTo("/v1/oauth/token").size(), 1u);
}

TEST_F(AuthorizationTest, AStoredSessionAnswersAtOnceWithoutAToken) {
    // This session object is gone after the line, so the token reaches the client through the
    // store that sessions share, not through the object.
    ZindlesSession().SetRefreshToken("stored-refresh-token");
    Answers answers;
    Z().Authorize(answers.Success(), answers.Failure());
    // Checked before any frames run: a stored refresh token is enough for success inside the call,
    // and fetching an access token is left to the first request that needs one.
    EXPECT_EQ(answers.successes, 1);
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(Z().session->DoesHaveAccessToken());
    Settle();
    EXPECT_TRUE(pagesOpened.empty());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(answers.Total(), 1);
}

TEST_F(AuthorizationTest, ForcingTheExternalBrowserStillOpensTheInAppView) {
    Answers answers;
    // No page handler is set, so the page stays open undecided and neither callback runs.
    Z().Authorize(answers.Success(), answers.Failure(), true);
    Settle();
    EXPECT_EQ(pagesOpened.size(), 1u);
    EXPECT_TRUE(browserOpened.empty());
    EXPECT_EQ(answers.Total(), 0);
}

TEST_F(AuthorizationTest, TheDevelopmentHostSignsInWithThePanelAndTheBrowser) {
    ZindlesEditor::SetDevelopmentHost(true);
    Answers answers;
    Z().Authorize(answers.Success(), answers.Failure(), true);
    // The setting is static and outlives this test, so it is put back before the first ASSERT,
    // which could return early.
    ZindlesEditor::SetDevelopmentHost(false);
    EXPECT_EQ(starts, 1);
    ASSERT_EQ(browserOpened.size(), 1u);
    // A result of 0 from find makes this a prefix test; the value after app_key= is left open.
    EXPECT_EQ(browserOpened[0].find(Services().BaseUrl() + "/access-token?app_id=" + AppId() + "&app_key="),
              0u);
    EXPECT_EQ(engine::FindAll<ZindlesEditor>(true).size(), 1u);
    Settle();
    EXPECT_TRUE(pagesOpened.empty());
    EXPECT_EQ(answers.Total(), 0);
}

TEST_F(AuthorizationTest, AFailedExchangeReportsItsErrorAndStoresNothing) {
    // The fault sits on the exchange, so the page still approves and hands over a code; the
    // failure comes from the step after it.
    Services().AddFault("/v1/oauth/token", "status", 500);
    ApproveAs(DevServices::kAda);
    Answers answers;
    Z().Authorize(answers.Success(), answers.Failure());
    ExpectOneAnswer(answers);
    EXPECT_EQ(answers.error, "500 Internal Server Error");
    EXPECT_EQ(Stored(Constants::REFRESH_TOKEN_KEY), "");
    EXPECT_FALSE(Z().IsAuthorized());
}

TEST_F(AuthorizationTest, DenyingOrClosingThePageReportsNothing) {
    // A denial closes the view but runs neither callback, so a caller cannot wait for an answer to
    // know that the page is gone.
    onPage = [this](const std::string& url) -> std::optional<std::string> {
        return Browser().DenyAuthorization(url);
    };
    Answers denied;
    Z().Authorize(denied.Success(), denied.Failure());
    Settle();
    EXPECT_EQ(denied.Total(), 0);
    EXPECT_TRUE(LiveViews().empty());

    // Without a handler the second page stays open, which leaves a view for the test to close.
    onPage = nullptr;
    Answers closed;
    Z().Authorize(closed.Success(), closed.Failure());
    // The emptiness check has to come first, because front() on an empty list is undefined.
    ASSERT_TRUE(RunUntil([&] { return !LiveViews().empty() && !LiveViews().front()->Loads().empty(); }));
    LiveViews().front()->RequestClose();
    Settle();
    EXPECT_EQ(closed.Total(), 0);
    EXPECT_TRUE(SentTo("/v1/oauth/token").empty());
}

TEST_F(AuthorizationTest, SigningOutDuringTheExchangeDiscardsItsReply) {
    // Holding the reply back leaves a span in which the exchange is sent but unanswered; the
    // sign-out has to fall into it.
    Services().AddFault("/v1/oauth/token", "delay", 0, 1, 400);
    ApproveAs(DevServices::kAda);
    Answers answers;
    Z().Authorize(answers.Success(), answers.Failure());
    // Signing out before the request has left would test an open page, not a late reply.
    ASSERT_TRUE(RunUntil([&] { return !SentTo("/v1/oauth/token").empty(); }));
    Z().Deauthorize();
    Settle();
    EXPECT_EQ(answers.Total(), 0);
    EXPECT_EQ(Stored(Constants::REFRESH_TOKEN_KEY), "");
    EXPECT_EQ(Z().session, nullptr);
}

TEST_F(AuthorizationTest, AnExpiredAccessTokenIsRefreshedOnce) {
    SignInAsUser(DevServices::kAda);
    const std::string refresh = Stored(Constants::REFRESH_TOKEN_KEY);
    // As at the next start: the stored session, no access token yet.
    Answers again;
    Z().Authorize(again.Success(), again.Failure());
    ASSERT_EQ(again.successes, 1);
    // Cleared so that the indexes below count just the requests caused by GetUserDetails.
    sent.clear();

    Answers details;
    Z().GetUserDetails(details.Ignoring<Zindles::UserPtr>(), details.Failure());
    ExpectOneAnswer(details);
    EXPECT_EQ(details.successes, 1) << details.error;
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].Path(), "/v1/me");
    // Without an access token the request still goes out, with nothing after the scheme. Its
    // refusal sets off the refresh, and the request is then repeated: /v1/me, /v1/oauth/token,
    // /v1/me.
    EXPECT_EQ(sent[0].headers.at("Authorization"), "Bearer ");
    EXPECT_EQ(sent[1].Path(), "/v1/oauth/token");
    EXPECT_EQ(*sent[1].body, "{\"grant_type\":\"refresh_token\",\"refresh_token\":\"" + refresh +
                                 "\",\"client_id\":\"" + AppId() + "\",\"client_secret\":\"" + AppKey() +
                                 "\"}");
    EXPECT_EQ(sent[2].Path(), "/v1/me");
    EXPECT_EQ(sent[2].headers.at("Authorization"), "Bearer " + Z().session->AccessToken());
    EXPECT_TRUE(Z().session->DoesHaveAccessToken());
}

TEST_F(AuthorizationTest, ARefreshRejectedWith401SignsTheUserOut) {
    SignInAsUser(DevServices::kAda);
    // Both tokens become invalid at the service while the client still holds them. The details
    // request is refused, the refresh it sets off is refused too, and that second 401 is what
    // clears the stored token.
    Services().Expire({"refresh", "access"});
    Answers details;
    Z().GetUserDetails(details.Ignoring<Zindles::UserPtr>(), details.Failure());
    ExpectOneAnswer(details);
    // The caller hears its own request's error, not the refresh's.
    EXPECT_EQ(details.error, "401 Unauthorized");
    EXPECT_EQ(Stored(Constants::REFRESH_TOKEN_KEY), "");
    EXPECT_FALSE(Z().session->DoesHaveRefreshToken());
    EXPECT_FALSE(Z().IsAuthorized());
    // A failed refresh must not lead to a repeat of the request.
    EXPECT_EQ(SentTo("/v1/me").size(), 1u);
}

TEST_F(AuthorizationTest, ARefreshFailingOtherwiseKeepsTheRefreshToken) {
    SignInAsUser(DevServices::kAda);
    const std::string refresh = Stored(Constants::REFRESH_TOKEN_KEY);
    Services().Expire({"access"});
    // An error status and a dropped connection say nothing about the refresh token's validity, so
    // neither may sign the user out. The access token stays expired, so the second round runs into
    // the same refusal.
    for (const char* kind : {"status", "drop"}) {
        Services().AddFault("/v1/oauth/token", kind, 500);
        Answers details;
        Z().GetUserDetails(details.Ignoring<Zindles::UserPtr>(), details.Failure());
        ExpectOneAnswer(details);
        EXPECT_EQ(details.error, "401 Unauthorized") << kind;
        EXPECT_EQ(Stored(Constants::REFRESH_TOKEN_KEY), refresh) << kind;
    }
}

TEST_F(AuthorizationTest, ARefreshTokenPastedByADeveloperSignsIn) {
    SignInAsUser(DevServices::kAda);
    // Copied first, because signing out empties the store.
    const std::string refresh = Stored(Constants::REFRESH_TOKEN_KEY);
    Z().Deauthorize();
    Answers answers;
    // RefreshTokenReceived takes no callbacks, so they are set on the client. This has to follow
    // Deauthorize, which clears both.
    Z().OnAuthorizationSuccess = answers.Success();
    Z().OnAuthorizationFailed = answers.Failure();
    Z().RefreshTokenReceived(refresh);
    ExpectOneAnswer(answers);
    EXPECT_EQ(answers.successes, 1) << answers.error;
    EXPECT_TRUE(Z().session->DoesHaveAccessToken());
}

TEST_F(AuthorizationTest, ANewGuestAccountUsesTheServerToken) {
    Answers answers;
    Z().AuthorizeGuest(answers.Success(), answers.Failure());
    EXPECT_EQ(starts, 1);
    ExpectOneAnswer(answers);
    EXPECT_EQ(answers.successes, 1) << answers.error;
    auto created = SentTo("/v1/new-guest");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(*created[0].body, "{}");
    // No account exists yet, so the game's server token authorizes the request, here with the
    // Bearer scheme; awards send the same token bare.
    EXPECT_EQ(created[0].headers.at("Authorization"), "Bearer " + Services().Config("wallet.server_token"));
    EXPECT_NE(Stored(Constants::GUEST_TOKEN_KEY), "");
    EXPECT_NE(Stored(Constants::GUEST_FIREBASE_TOKEN), "");
    EXPECT_TRUE(Z().session->IsGuestSession());
    // A guest has no exchange: the stored guest token itself serves as the access token.
    EXPECT_EQ(Z().session->AccessToken(), Stored(Constants::GUEST_TOKEN_KEY));
}

TEST_F(AuthorizationTest, AStoredGuestAnswersAtOnce) {
    SignInAsGuest();
    sent.clear();
    starts = 0;
    Answers answers;
    Z().AuthorizeGuest(answers.Success(), answers.Failure());
    EXPECT_EQ(answers.successes, 1);
    EXPECT_EQ(starts, 0);
    Settle();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(answers.Total(), 1);
}

TEST_F(AuthorizationTest, AGuestAuthorizationWhileAUserIsSignedInDoesNothing) {
    SignInAsUser(DevServices::kAda);
    Answers earlier;
    // A marker for the handler already in place; calling it at the end shows whether
    // AuthorizeGuest replaced it.
    Z().OnAuthorizationSuccess = earlier.Success();
    const ZindlesSession* before = Z().session.get();
    Answers answers;
    sent.clear();
    Z().AuthorizeGuest(answers.Success(), answers.Failure());
    EXPECT_NE(Z().session.get(), before);
    Settle();
    EXPECT_EQ(answers.Total(), 0);
    EXPECT_TRUE(sent.empty());
    ASSERT_TRUE(Z().OnAuthorizationSuccess);
    // If the new callbacks had been installed, this call would count in answers and leave earlier
    // at 0.
    Z().OnAuthorizationSuccess();
    EXPECT_EQ(earlier.successes, 1);
    EXPECT_TRUE(log.Contains("Registered user session exist"));
}

TEST_F(AuthorizationTest, AFailedGuestCreationReportsItsError) {
    Services().AddFault("/v1/new-guest", "status", 503);
    Answers answers;
    Z().AuthorizeGuest(answers.Success(), answers.Failure());
    ExpectOneAnswer(answers);
    // The caller gets the bare status text, while the log line puts the failed step in front of
    // it.
    EXPECT_EQ(answers.error, "503 Service Unavailable");
    EXPECT_TRUE(log.Contains("Create new guest account failed: 503 Service Unavailable"));
    EXPECT_EQ(Stored(Constants::GUEST_TOKEN_KEY), "");
}

TEST_F(AuthorizationTest, SignUpTurnsTheGuestIntoAUser) {
    SignInAsGuest();
    const std::string guest = Stored(Constants::GUEST_TOKEN_KEY);
    // The exchange waits a little, so the state in between can be seen.
    Services().AddFault("/v1/oauth/token", "delay", 0, 1, 300);
    onPage = [this](const std::string& url) -> std::optional<std::string> {
        return Browser().SignUpGuest(url, "Cara Guest", "cara@example.test");
    };
    Answers answers;
    starts = 0;
    Z().SignUp(answers.Success(), answers.Failure());
    // Stops while the exchange is in flight, so the checks below see the state before its reply.
    ASSERT_TRUE(RunUntil([&] { return !SentTo("/v1/oauth/token").empty(); }));
    ASSERT_EQ(pagesOpened.size(), 1u);
    EXPECT_EQ(pagesOpened[0],
              Services().BaseUrl() + "/guest?token=" + guest +
                  "&redirect_uri=com.Velloran.Bastrow://&inline=true&response_type=code&client_id=" +
                  Services().Config("wallet.app_id"));
    // The guest and the guest's Zindles stay until the exchange has succeeded.
    EXPECT_EQ(Stored(Constants::GUEST_TOKEN_KEY), guest);
    EXPECT_NE(Stored(Constants::GUEST_FIREBASE_TOKEN), "");
    EXPECT_EQ(Stored(Constants::REFRESH_TOKEN_KEY), "");
    ExpectOneAnswer(answers);
    EXPECT_EQ(Stored(Constants::GUEST_TOKEN_KEY), "");
    EXPECT_EQ(Stored(Constants::GUEST_FIREBASE_TOKEN), "");
    EXPECT_EQ(answers.successes, 1) << answers.error;
    // Sign-up uses the same code exchange as Authorize but does not raise the start event.
    EXPECT_EQ(starts, 0);
    EXPECT_NE(Stored(Constants::REFRESH_TOKEN_KEY), "");
    EXPECT_FALSE(Z().session->IsGuestSession());

    // Closing a later page does not answer the finished sign-up again.
    Z().Authorize(nullptr, nullptr);
    // With a stored session Authorize opens no page, so the user is signed out to make the next
    // call open one that can be closed.
    Z().Deauthorize();
    Answers later;
    Z().Authorize(later.Success(), later.Failure());
    ASSERT_TRUE(RunUntil([&] { return !LiveViews().empty(); }));
    LiveViews().front()->RequestClose();
    Settle();
    EXPECT_EQ(answers.Total(), 1);
    // The event is static, so a subscriber left over from the sign-up would answer when some later
    // page is closed.
    EXPECT_FALSE(ZindlesWebView::OnCancelled.HasSubscribers());
}

TEST_F(AuthorizationTest, ClosingTheSignUpPageReportsUserCanceledOnce) {
    SignInAsGuest();
    Answers answers;
    Z().SignUp(answers.Success(), answers.Failure());
    ASSERT_TRUE(RunUntil([&] { return !LiveViews().empty() && !pagesOpened.empty(); }));
    LiveViews().front()->RequestClose();
    // No frames run in between, so the failure is reported inside RequestClose. Closing a plain
    // authorization page, by contrast, reports nothing.
    EXPECT_EQ(answers.failures, 1);
    EXPECT_EQ(answers.error, "User canceled");
    EXPECT_FALSE(ZindlesWebView::OnCancelled.HasSubscribers());
    Settle();
    EXPECT_EQ(answers.Total(), 1);
}

TEST_F(AuthorizationTest, SignUpWithoutAGuestSendsAnEmptyToken) {
    Answers answers;
    Z().SignUp(answers.Success(), answers.Failure());
    ASSERT_TRUE(RunUntil([&] { return !pagesOpened.empty(); }));
    // The token parameter stays in the address with nothing after its equals sign, directly
    // followed by the next parameter.
    EXPECT_EQ(pagesOpened[0].find(Services().BaseUrl() + "/guest?token=&redirect_uri="), 0u)
        << pagesOpened[0];
}

TEST_F(AuthorizationTest, SignUpInTheBrowserReturnsThroughTheLaunchUrl) {
    SignInAsGuest();
    Answers answers;
    // For a sign-up the third argument does send the page to the external browser, unlike the same
    // argument of Authorize.
    Z().SignUp(answers.Success(), answers.Failure(), true);
    ASSERT_EQ(browserOpened.size(), 1u);
    EXPECT_TRUE(pagesOpened.empty());
    // The browser follows the page; the desktop starts the game's handler with the redirect.
    const std::string redirect = Browser().SignUpGuest(browserOpened[0], "Dan Guest", "dan@example.test");
    ASSERT_TRUE(URIParser::IsDeepLink(redirect)) << redirect;
    RememberSecret(URIParser::ParseURI(redirect)["code"]);
    // The game is in the background while the player uses the browser, so focus is taken away
    // before the link is delivered.
    engine::Application::SetFocused(false);
    LaunchUrlChannel::Deliver(redirect);
    // Delivery alone must not act on the link; these frames give it the chance to, and the answer
    // is due after focus returns.
    Frames(5);
    EXPECT_EQ(answers.Total(), 0);
    engine::Application::SetFocused(true);
    ExpectOneAnswer(answers);
    EXPECT_EQ(answers.successes, 1) << answers.error;
    EXPECT_NE(Stored(Constants::REFRESH_TOKEN_KEY), "");
    EXPECT_EQ(Stored(Constants::GUEST_TOKEN_KEY), "");
}

}  // namespace
