/*
 * Walks through the wallet's HTML pages as a browser would: it fetches a page, posts a form with
 * an action, carries the session cookie by hand and reads the outcome from the Location header.
 * Sign-in and guest sign-up end in a code, which Exchange turns into tokens to show whose account
 * it opens. Payment pages end in a txId, an error or a cancel mark, checked against balances and
 * the ledger. The last tests cover how values are encoded into the redirect, one by calling the
 * function directly and one by reading the raw reply.
 */
#include <thread>
#include <vector>

#include "RawConnection.h"
#include "ServiceFixture.h"
#include "devservices/Text.h"
#include "devservices/WalletPages.h"

namespace devservices::testing {
namespace {

using nlohmann::json;

class WalletPagesTest : public ServiceTest {
protected:
    // Params is a multimap, so emplacing a key that is already there adds a second value and
    // replaces nothing. That is why the redirect is an argument here, while callers add only new
    // keys such as email or state.
    httplib::Params AuthorizeForm(const std::string& action, const std::string& redirect = kRedirect) {
        return {{"client_id", Game().appId},
                {"redirect_uri", redirect},
                {"response_type", "code"},
                {"inline", "true"},
                {"action", action}};
    }
    // The redirect goes into the query as written, without percent-encoding, so pass none that
    // contains & or #, which would cut the parameter short.
    std::string AuthorizeQuery(const std::string& redirect = kRedirect) {
        return "/oauth/authorize?response_type=code&client_id=" + Game().appId + "&redirect_uri=" + redirect +
               "&inline=true";
    }
    // The session cookie a response set, as a Cookie header value.
    static std::string SessionCookie(const httplib::Result& res) {
        std::string set = res->get_header_value("Set-Cookie");
        // Keeps only the name and value, since a Cookie header carries no attributes:
        // "zindles_session=abc; HttpOnly" becomes "zindles_session=abc". With no semicolon, find
        // gives npos and the whole string is kept.
        return set.substr(0, set.find(';'));
    }
    std::string RequestPage(const std::string& id, const std::string& firebase = "") {
        std::string path = "/requests/" + id + "?inline=true&redirect_uri=" + kRedirect;
        // An empty token leaves the parameter out altogether, so the page sees a visitor with no
        // token and not one with a blank token.
        if (!firebase.empty()) path += "&firebase_token=" + firebase;
        return path;
    }
    // The person is identified either by fields in extra, such as a firebase token or an e-mail
    // and password, or by a session cookie in headers. With neither, the post is anonymous.
    httplib::Result RequestAction(const std::string& id, const std::string& action,
                                  httplib::Params extra = {}, const httplib::Headers& headers = {}) {
        httplib::Params form = {{"redirect_uri", kRedirect}, {"inline", "true"}, {"action", action}};
        form.insert(extra.begin(), extra.end());
        return Client()->Post("/requests/" + id, headers, form);
    }
    // Spends the code, which works once, so call it a single time for each redirect and keep the
    // reply.
    json Exchange(const std::string& code) {
        return Body(PostJson("/v1/oauth/token", json{{"grant_type", "authorization_code"},
                                                     {"code", code},
                                                     {"client_id", Game().appId},
                                                     {"client_secret", Game().appKey}}
                                                    .dump()));
    }
};

void ExpectRedirect(const httplib::Result& res, const std::string& prefix) {
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 303) << res->body;
    // Only the start is compared, because the code or transaction id that follows differs from run
    // to run. Status 303 makes a browser fetch the target with GET and not repeat the post.
    EXPECT_TRUE(res->get_header_value("Location").starts_with(prefix)) << res->get_header_value("Location");
}

TEST_F(WalletPagesTest, AuthorizePageOffersSignInAndSignUp) {
    httplib::Result res = Client()->Get(AuthorizeQuery());
    ASSERT_EQ(res->status, 200);
    EXPECT_TRUE(res->get_header_value("Content-Type").starts_with("text/html"));
    EXPECT_EQ(res->get_header_value("Referrer-Policy"), "no-referrer");
    // The names and values of the form fields are what the other tests post, so a change to the
    // page's form shows up here first.
    for (const char* part : {"name=\"email\"", "name=\"password\"", "name=\"display_name\"",
                             "value=\"signin\"", "value=\"create\"", "ada@demo.test"}) {
        EXPECT_NE(res->body.find(part), std::string::npos) << part;
    }
}

TEST_F(WalletPagesTest, AuthorizeRefusesUnknownAppsAndWebRedirects) {
    // The target must have the form of an app's own scheme: web addresses, javascript, an empty
    // value and text with no scheme are all refused, as are a wrong and a missing client id.
    struct Case {
        std::string query;
        const char* name;
    } cases[] = {
        {"/oauth/authorize?response_type=code&client_id=app_other&redirect_uri=" + std::string(kRedirect),
         "unknown app"},
        {"/oauth/authorize?response_type=code&redirect_uri=" + std::string(kRedirect), "no app"},
        {AuthorizeQuery("https://collector.test/"), "web redirect"},
        {AuthorizeQuery("javascript://alert"), "script redirect"},
        {AuthorizeQuery(""), "no redirect"},
        {AuthorizeQuery("not-a-uri"), "not a URI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        httplib::Result get = Client()->Get(c.query);
        ASSERT_TRUE(get);
        EXPECT_EQ(get->status, 400);
        // An error about the redirect must stay on the page. Sending it to the very target that
        // was refused would defeat the check.
        EXPECT_FALSE(get->has_header("Location"));
    }
    // The same refusal on the posting side, with Ada's correct password, so it is the redirect
    // that fails and not the sign-in. No code may leave for a web address.
    httplib::Params form = AuthorizeForm("approve", "https://collector.test/");
    form.emplace("email", "ada@demo.test");
    form.emplace("password", kDemoPassword);
    httplib::Result post = Client()->Post("/oauth/authorize", form);
    EXPECT_EQ(post->status, 400);
    EXPECT_FALSE(post->has_header("Location"));
}

TEST_F(WalletPagesTest, SignInThenAllowRedirectsWithACode) {
    httplib::Params signin = AuthorizeForm("signin");
    signin.emplace("email", "ada@demo.test");
    signin.emplace("password", kDemoPassword);
    httplib::Result consent = Client()->Post("/oauth/authorize", signin);
    ASSERT_EQ(consent->status, 200);
    // Signing in leads to the consent page and not straight to a redirect. The app gets its code
    // only after a separate approve.
    EXPECT_NE(consent->body.find("value=\"approve\""), std::string::npos);
    std::string cookie = SessionCookie(consent);
    ASSERT_TRUE(cookie.starts_with("zindles_session="));
    // HttpOnly keeps scripts in the page from reading the session cookie.
    EXPECT_NE(consent->get_header_value("Set-Cookie").find("HttpOnly"), std::string::npos);

    // The signed-in browser goes straight to the consent page next time.
    httplib::Result again = Client()->Get(AuthorizeQuery(), {{"Cookie", cookie}});
    EXPECT_NE(again->body.find("value=\"approve\""), std::string::npos);

    // This form has no e-mail or password, so the cookie alone says who approves.
    httplib::Result allowed =
        Client()->Post("/oauth/authorize", {{"Cookie", cookie}}, AuthorizeForm("approve"));
    ExpectRedirect(allowed, "com.velloran.bastrow://?code=");
    std::string code = QueryValue(allowed->get_header_value("Location"), "code");
    // Follows the code to the end: it is exchanged for a token, and that token must belong to the
    // user who signed in.
    EXPECT_EQ(Body(GetWithBearer("/v1/me", Exchange(code)["access_token"]))["email"], "ada@demo.test");
}

TEST_F(WalletPagesTest, AuthorizeChoicesAndTheirRedirects) {
    // Denying needs no sign-in. The app learns of it through the redirect and gets its state value
    // back unchanged.
    httplib::Params deny = AuthorizeForm("deny");
    deny.emplace("state", "s1");
    httplib::Result denied = Client()->Post("/oauth/authorize", deny);
    ASSERT_EQ(denied->status, 303);
    EXPECT_EQ(denied->get_header_value("Location"), "com.velloran.bastrow://?error=access_denied&state=s1");

    httplib::Params wrong = AuthorizeForm("approve");
    wrong.emplace("email", "ada@demo.test");
    wrong.emplace("password", "wrong password");
    httplib::Result refused = Client()->Post("/oauth/authorize", wrong);
    EXPECT_EQ(refused->status, 401);
    // A wrong password keeps the person on the page with a 401. Only a decision goes back to the
    // app, not a failed attempt.
    EXPECT_FALSE(refused->has_header("Location"));

    // Approve with neither a cookie nor credentials names nobody, so it is refused just like a
    // wrong password.
    httplib::Result noSession = Client()->Post("/oauth/authorize", AuthorizeForm("approve"));
    EXPECT_EQ(noSession->status, 401);

    // Schemes are case-insensitive; the game looks for its own in lower case.
    httplib::Params mixed = AuthorizeForm("approve", "Com.Velloran.Bastrow://");
    mixed.emplace("email", "ada@demo.test");
    mixed.emplace("password", kDemoPassword);
    mixed.emplace("state", "s2");
    httplib::Result lowered = Client()->Post("/oauth/authorize", mixed);
    ExpectRedirect(lowered, "com.velloran.bastrow://?code=");
    EXPECT_EQ(QueryValue(lowered->get_header_value("Location"), "state"), "s2");
}

TEST_F(WalletPagesTest, CreatingAnAccountSignsTheNewUserIn) {
    httplib::Params create = AuthorizeForm("create");
    create.emplace("display_name", "Cara New");
    create.emplace("email", "cara@demo.test");
    create.emplace("password", "long enough");
    httplib::Result consent = Client()->Post("/oauth/authorize", create);
    ASSERT_EQ(consent->status, 200) << consent->body;
    httplib::Result allowed =
        Client()->Post("/oauth/authorize", {{"Cookie", SessionCookie(consent)}}, AuthorizeForm("approve"));
    ExpectRedirect(allowed, "com.velloran.bastrow://?code=");
    std::string token = Exchange(QueryValue(allowed->get_header_value("Location"), "code"))["access_token"];
    json me = Body(GetWithBearer("/v1/me", token));
    EXPECT_EQ(me["displayName"], "Cara New");
    // A user who signs up here starts with 1000 Zindles, where a guest starts with 500.
    EXPECT_EQ(Zindles(me["accounts"][0]["address"]), 1000);

    struct Case {
        const char* name;
        const char* displayName;
        const char* email;
        const char* password;
    } bad[] = {
        {"taken e-mail", "Cara Two", "CARA@demo.test", "long enough"},
        {"short name", "Al", "al@demo.test", "long enough"},
        {"short password", "Alan", "alan@demo.test", "short"},
        {"no e-mail", "Alan", "alan", "long enough"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        httplib::Params form = AuthorizeForm("create");
        form.emplace("display_name", c.displayName);
        form.emplace("email", c.email);
        form.emplace("password", c.password);
        httplib::Result res = Client()->Post("/oauth/authorize", form);
        EXPECT_EQ(res->status, 400);
        // A refused sign-up must not set a session cookie, or the browser would be signed in
        // without an account having been made.
        EXPECT_FALSE(res->has_header("Set-Cookie"));
    }
}

TEST_F(WalletPagesTest, GuestSignUpKeepsTheAccountAndEndsTheGuestTokens) {
    GuestSession guest = NewGuest();
    // The link carries the guest's access token, which tells the page which account to keep.
    std::string page = "/guest?token=" + guest.accessToken + "&redirect_uri=" + kRedirect +
                       "&inline=true&response_type=code&client_id=" + Game().appId;
    httplib::Result form = Client()->Get(page);
    ASSERT_EQ(form->status, 200);
    EXPECT_NE(form->body.find("value=\"signup\""), std::string::npos);

    httplib::Params signup = {{"client_id", Game().appId},    {"redirect_uri", kRedirect},
                              {"response_type", "code"},      {"token", guest.accessToken},
                              {"display_name", "Dana Guest"}, {"email", "dana@demo.test"},
                              {"password", "long enough"},    {"action", "signup"}};
    httplib::Result done = Client()->Post("/guest", signup);
    ExpectRedirect(done, "com.velloran.bastrow://?code=");

    json me = Body(GetWithBearer(
        "/v1/me", Exchange(QueryValue(done->get_header_value("Location"), "code"))["access_token"]));
    // The same user id and address as before: signing up adds a name and an e-mail to the guest's
    // account and does not open a new one. The balance below stays at 500 and does not rise to the
    // 1000 of a new user.
    EXPECT_EQ(me["userId"], guest.userId);
    EXPECT_EQ(me["email"], "dana@demo.test");
    EXPECT_EQ(me["accounts"][0]["address"], guest.address);
    EXPECT_EQ(Zindles(guest.address), 500);
    // The old token is refused although the account lives on, so from here only tokens gained
    // through the new code work.
    EXPECT_EQ(GetWithBearer("/v1/me", guest.accessToken)->status, 401);

    // The link is spent.
    EXPECT_EQ(Client()->Get(page)->status, 400);
    EXPECT_EQ(Client()->Post("/guest", signup)->status, 400);
}

TEST_F(WalletPagesTest, GuestPageRefusesBadLinksAndInput) {
    GuestSession guest = NewGuest();
    std::string tail = std::string("&redirect_uri=") + kRedirect +
                       "&inline=true&response_type=code&client_id=" + Game().appId;
    EXPECT_EQ(Client()->Get("/guest?token=" + tail)->status, 400);
    EXPECT_EQ(Client()->Get("/guest?token=nope" + tail)->status, 400);
    // This token belongs to a real guest but is of the wrong kind, since the page accepts only the
    // access token.
    EXPECT_EQ(Client()->Get("/guest?token=" + guest.firebaseToken + tail)->status, 400);
    httplib::Params taken = {{"client_id", Game().appId}, {"redirect_uri", kRedirect},
                             {"response_type", "code"},   {"token", guest.accessToken},
                             {"display_name", "Dana"},    {"email", "ada@demo.test"},
                             {"password", "long enough"}, {"action", "signup"}};
    httplib::Result res = Client()->Post("/guest", taken);
    EXPECT_EQ(res->status, 400);
    // The e-mail is already Ada's, so the sign-up fails. The guest's token must then still work,
    // or a simple typing mistake would lock the guest out of the account.
    EXPECT_EQ(GetWithBearer("/v1/me", guest.accessToken)->status, 200);
}

TEST_F(WalletPagesTest, GuestApprovesOnTheRequestPageOnce) {
    GuestSession guest = NewGuest();
    std::string id = CreateRequest(guest.accessToken, 100);
    // The firebase token from the guest's session opens the page with no sign-in form, which suits
    // an account that has no password.
    httplib::Result page = Client()->Get(RequestPage(id, guest.firebaseToken));
    ASSERT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("100 Zindles"), std::string::npos);
    EXPECT_NE(page->body.find("Extra Life"), std::string::npos);

    httplib::Result approved = RequestAction(id, "approve", {{"firebase_token", guest.firebaseToken}});
    // The prefix stops at "0x" because the rest of the id is not known in advance. The whole id is
    // read below to compare it with later answers.
    ExpectRedirect(approved, "com.velloran.bastrow://?requestId=" + id + "&txId=0x");
    std::string txId = QueryValue(approved->get_header_value("Location"), "txId");
    EXPECT_EQ(Zindles(guest.address), 400);

    // A second press (or a reload) answers the same and moves nothing.
    httplib::Result again = RequestAction(id, "approve", {{"firebase_token", guest.firebaseToken}});
    EXPECT_EQ(QueryValue(again->get_header_value("Location"), "txId"), txId);
    // Declining after the payment does not undo it: the answer is the txId again, so the first
    // decision stands.
    httplib::Result late = RequestAction(id, "decline", {{"firebase_token", guest.firebaseToken}});
    EXPECT_EQ(QueryValue(late->get_header_value("Location"), "txId"), txId);
    EXPECT_EQ(Zindles(guest.address), 400);
    EXPECT_EQ(LedgerEntries().size(), 1u);
}

TEST_F(WalletPagesTest, PagesEscapeWhatOthersWrote) {
    GuestSession guest = NewGuest();
    std::string id = CreateRequest(guest.accessToken, 5, "<script>alert(1)</script>");
    httplib::Result page = Client()->Get(RequestPage(id, guest.firebaseToken));
    ASSERT_EQ(page->status, 200);
    EXPECT_EQ(page->body.find("<script>"), std::string::npos);
    // Both checks are needed. A page that dropped the description would pass the first, and only
    // this one shows that the text is still there, in escaped form.
    EXPECT_NE(page->body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    // A second barrier behind the escaping: with default-src 'none' the browser loads and runs
    // nothing that the policy does not allow by name.
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"),
              std::string::npos);
}

TEST_F(WalletPagesTest, ConcurrentApprovalsOnThePagePayOnce) {
    GuestSession guest = NewGuest();
    std::string id = CreateRequest(guest.accessToken, 100);
    constexpr int kPresses = 8;
    // One slot for each thread, sized before they start, so they write without a lock. A slot
    // stays empty when there is no reply or no txId in it.
    std::vector<std::string> txIds(kPresses);
    std::vector<std::thread> threads;
    for (int i = 0; i < kPresses; ++i) {
        threads.emplace_back([&, i] {
            httplib::Result res = RequestAction(id, "approve", {{"firebase_token", guest.firebaseToken}});
            if (res) txIds[i] = QueryValue(res->get_header_value("Location"), "txId");
        });
    }
    for (std::thread& t : threads) t.join();
    // Without this check, eight empty strings would all be equal and the comparison below would
    // pass with nothing paid.
    EXPECT_FALSE(txIds[0].empty());
    for (const std::string& tx : txIds) EXPECT_EQ(tx, txIds[0]);
    EXPECT_EQ(Zindles(guest.address), 400);
    EXPECT_EQ(LedgerEntries().size(), 1u);
}

TEST_F(WalletPagesTest, RequestPageChoicesAndTheirRedirects) {
    GuestSession guest = NewGuest();
    httplib::Params auth = {{"firebase_token", guest.firebaseToken}};

    // Each choice gets a request of its own, because a decision is final and would change the
    // answer for the next one.
    std::string declined = CreateRequest(guest.accessToken, 10);
    httplib::Result d = RequestAction(declined, "decline", auth);
    ASSERT_EQ(d->status, 303);
    // (httplib's client hands over the Location already percent-decoded.)
    EXPECT_EQ(d->get_header_value("Location"),
              "com.velloran.bastrow://?requestId=" + declined + "&error=The transfer was declined.");
    EXPECT_EQ(Body(Client()->Get("/test-control/requests/" + declined))["status"], "declined");

    std::string cancelled = CreateRequest(guest.accessToken, 10);
    httplib::Result c = RequestAction(cancelled, "cancel", auth);
    ASSERT_EQ(c->status, 303);
    // A cancel sends back only this mark, with no request id and no error, so the app can tell it
    // from a decline.
    EXPECT_EQ(c->get_header_value("Location"), "com.velloran.bastrow://?cancel=true");

    std::string tooMuch = CreateRequest(guest.accessToken, 900);
    httplib::Result t = RequestAction(tooMuch, "approve", auth);
    ASSERT_EQ(t->status, 303);
    EXPECT_EQ(QueryValue(t->get_header_value("Location"), "requestId"), tooMuch);
    EXPECT_EQ(QueryValue(t->get_header_value("Location"), "error"),
              "Not enough Zindles: the account holds 500, the transfer needs 900.");
    // Too little money is not a decision: 900 against a balance of 500 sends the error back, but
    // the request stays pending and can be paid later.
    EXPECT_EQ(Body(Client()->Get("/test-control/requests/" + tooMuch))["status"], "pending");

    // A declined request cannot be approved later.
    httplib::Result late = RequestAction(declined, "approve", auth);
    EXPECT_EQ(QueryValue(late->get_header_value("Location"), "error"), "The transfer was declined.");
    EXPECT_EQ(Zindles(guest.address), 500);
    EXPECT_TRUE(LedgerEntries().empty());
}

TEST_F(WalletPagesTest, RequestPageKeepsOthersOut) {
    GuestSession guest = NewGuest();
    GuestSession other = NewGuest();
    std::string id = CreateRequest(guest.accessToken, 100);
    // A guest has no password to sign in with, so the page refuses at once with 403. For a user's
    // request the same visit gets a sign-in form, as the next test shows.
    EXPECT_EQ(Client()->Get(RequestPage(id))->status, 403);
    EXPECT_EQ(Client()->Get(RequestPage(id, other.firebaseToken))->status, 403);
    EXPECT_EQ(RequestAction(id, "approve", {{"firebase_token", other.firebaseToken}})->status, 403);
    EXPECT_EQ(RequestAction(id, "approve")->status, 403);
    EXPECT_EQ(Client()->Get(RequestPage("no-such-request", guest.firebaseToken))->status, 404);
    // The token is the right one here, so the web redirect alone causes the 400.
    httplib::Result web = Client()->Get(
        "/requests/" + id + "?redirect_uri=https://collector.test/&firebase_token=" + guest.firebaseToken);
    EXPECT_EQ(web->status, 400);
    EXPECT_EQ(Zindles(guest.address), 500);
}

TEST_F(WalletPagesTest, UserSignsInOnTheRequestPageToApprove) {
    UserSession ada = SignInUser("ada@demo.test");
    std::string id = CreateRequest(ada.accessToken, 100);
    httplib::Result prompt = Client()->Get(RequestPage(id));
    ASSERT_EQ(prompt->status, 200);
    EXPECT_NE(prompt->body.find("name=\"password\""), std::string::npos);

    httplib::Result asBen =
        RequestAction(id, "approve", {{"email", "ben@demo.test"}, {"password", kDemoPassword}});
    // Ben's password is correct, but the request is Ada's. Valid credentials of somebody else
    // count no more than wrong ones, and her balance stays at 1000.
    EXPECT_EQ(asBen->status, 401);
    httplib::Result wrong =
        RequestAction(id, "approve", {{"email", "ada@demo.test"}, {"password", "nope nope"}});
    EXPECT_EQ(wrong->status, 401);
    EXPECT_EQ(Zindles(ada.address), 1000);

    // Signing in here only opens a session and shows the approve button. The payment needs a
    // second post, which carries the cookie in place of the password.
    httplib::Result signedIn =
        RequestAction(id, "signin", {{"email", "ada@demo.test"}, {"password", kDemoPassword}});
    ASSERT_EQ(signedIn->status, 200);
    EXPECT_NE(signedIn->body.find("value=\"approve\""), std::string::npos);
    std::string cookie = SessionCookie(signedIn);
    httplib::Result approved = RequestAction(id, "approve", {}, {{"Cookie", cookie}});
    ExpectRedirect(approved, "com.velloran.bastrow://?requestId=" + id + "&txId=0x");
    EXPECT_EQ(Zindles(ada.address), 900);
}

TEST_F(WalletPagesTest, CancelWithoutSigningInChangesNothing) {
    UserSession ada = SignInUser("ada@demo.test");
    std::string id = CreateRequest(ada.accessToken, 100);
    httplib::Result res = RequestAction(id, "cancel");
    ASSERT_EQ(res->status, 303);
    EXPECT_EQ(res->get_header_value("Location"), "com.velloran.bastrow://?cancel=true");
    // Cancel works for a visitor who has not signed in because it changes nothing: it only leads
    // back to the app, and the request can still be approved or declined.
    EXPECT_EQ(Body(Client()->Get("/test-control/requests/" + id))["status"], "pending");
}

// A plain TEST without the fixture, since RedirectTarget is a static function and needs no running
// service.
TEST(WalletPagesRedirect, TargetCarriesValuesAsTheyAre) {
    // The scheme is put into lower case and a "?" is added when the target has no query. The next
    // check starts from one that has "x=1", so its value is joined with "&".
    EXPECT_EQ(WalletPages::RedirectTarget("App.Scheme://", {{"code", "abc"}}), "app.scheme://?code=abc");
    EXPECT_EQ(WalletPages::RedirectTarget("app://done?x=1", {{"cancel", "true"}}),
              "app://done?x=1&cancel=true");
    // Characters with a meaning in a query are encoded: & becomes %26, = becomes %3D, ? becomes
    // %3F, # becomes %23 and a space becomes %20, not a plus sign.
    EXPECT_EQ(WalletPages::RedirectTarget("app://", {{"error", "a&b=c?d#e f"}}),
              "app://?error=a%26b%3Dc%3Fd%23e%20f");
    // Whatever a value holds, splitting the query first and decoding each value after gives it back.
    for (const std::string value :
         {"a&b=c?d#e", "100% sure + more", "Zindles: 1,234.", "caf\xc3\xa9", "=&?#", "%26 stays %26"}) {
        SCOPED_TRACE(value);
        std::string target = WalletPages::RedirectTarget("app://", {{"error", value}, {"requestId", "r1"}});
        // A bare # would start the fragment, and everything after it would be lost to the app's
        // query.
        EXPECT_EQ(target.find_first_of("#", 0), std::string::npos);
        EXPECT_EQ(ServiceTest::QueryValue(target, "error"), value);
        // Reading the second parameter shows that the first value did not run over into it, as an
        // unencoded & or = could cause.
        EXPECT_EQ(ServiceTest::QueryValue(target, "requestId"), "r1");
    }
}

TEST_F(WalletPagesTest, StateComesBackAsTheAppSentIt) {
    // Holds the characters that splitting or decoding could damage, with a percent sign that
    // starts no valid escape and a plus sign that must not turn into a space.
    const std::string state = "s&t=u?v#w %x+y";
    std::string form;
    // The body is put together by hand because it goes out over a raw connection. Each pair ends
    // in "&", and state comes last without one.
    for (const auto& [key, value] : AuthorizeForm("deny"))
        form += key + "=" + Text::PercentEncode(value) + "&";
    form += "state=" + Text::PercentEncode(state);
    // Read off the wire: the HTTP library's client would decode the header for us.
    RawConnection raw(Server().Port());
    // Content-Length must be the exact size of the encoded form, since it tells the server where
    // the body ends on this connection.
    ASSERT_TRUE(
        raw.Send("POST /oauth/authorize HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                 "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                 std::to_string(form.size()) + "\r\n\r\n" + form));
    std::string reply = raw.ReadReply();
    ASSERT_EQ(RawConnection::Status(reply), 303) << reply;
    std::size_t at = reply.find("\r\nLocation: ");
    ASSERT_NE(at, std::string::npos);
    // The text found is 12 characters long: the line break is 2 and "Location: " is 10. The search
    // for the end starts at at + 2, past that first line break, or it would find it again and not
    // the one that closes the header.
    std::string location = reply.substr(at + 12, reply.find("\r\n", at + 2) - at - 12);
    EXPECT_EQ(location, "com.velloran.bastrow://?error=access_denied&state=s%26t%3Du%3Fv%23w%20%25x%2By");
    // The exact text was compared first, so this shows that splitting the query and then decoding
    // gives back the state the app sent.
    EXPECT_EQ(QueryValue(location, "state"), state);
}

}  // namespace
}  // namespace devservices::testing
