/*
 * Serves the HTML side of the wallet: signing in or creating an account to authorize an app,
 * turning a guest into a full user, and approving or declining payment requests. Handlers keep no
 * state between pages; the parameters travel in hidden form fields and are read and checked again
 * on each post, while users, tokens and payments live in the directory, token store and ledger
 * shared by reference. Each flow first checks where it may return to, then who the user is, then
 * acts, and normally ends in a redirect carrying a code, a payment result or an error back to the
 * app.
 */
#include "devservices/WalletPages.h"

#include <cctype>

#include "devservices/Directory.h"
#include "devservices/FaultInjector.h"
#include "devservices/Html.h"
#include "devservices/Http.h"
#include "devservices/Ledger.h"
#include "devservices/Text.h"
#include "devservices/TokenStore.h"

namespace devservices {

namespace {

// Covers query strings and URL-encoded form bodies alike, since httplib puts both in the request's
// parameters. An absent parameter and an empty one look the same to the handlers.
std::string Param(const httplib::Request& req, const char* name) {
    return req.has_param(name) ? req.get_param_value(name) : std::string();
}

// Only exactly 1 takes the singular: 1 gives "1 Zindle", while 0 gives "0 Zindles".
std::string Zindles(std::int64_t n) {
    return Text::GroupThousands(n) + (n == 1 ? " Zindle" : " Zindles");
}

// ASCII ranges are spelled out so that the result does not depend on the locale. The first
// character must be a letter: "my-game" passes, "2game" does not.
bool IsSchemeChar(char c, bool first) {
    bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return alpha;
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

WalletPages::WalletPages(Directory& directory, TokenStore& tokens, Ledger& ledger,
                         const ServiceConfig& config, bool https)
    : directory_(directory), tokens_(tokens), ledger_(ledger), config_(config), https_(https) {}

void WalletPages::NotFound(httplib::Response& res) {
    Http::SendHtml(
        res, 404,
        Html::Page("Not found", "<h1>Not found</h1><p>There is no page at this address.</p>", false));
}

void WalletPages::WriteFailure(httplib::Response& res, int status) {
    Http::SendHtml(res, status,
                   Html::Page("Unavailable",
                              "<h1>Something went wrong</h1><p>Injected failure with status " +
                                  std::to_string(status) + ".</p>",
                              true));
}

// The handlers hold this object's pointer, so it must outlive the server's use of the routes. Each
// page goes through the fault injector, which gets WriteFailure to render an injected status as
// HTML.
void WalletPages::Register(httplib::Server& server, FaultInjector& faults) {
    using Method = void (WalletPages::*)(const httplib::Request&, httplib::Response&);
    auto wrap = [&](Method m) {
        return faults.Wrap(
            [this, m](const httplib::Request& req, httplib::Response& res) { (this->*m)(req, res); },
            &WalletPages::WriteFailure);
    };
    server.Get("/", wrap(&WalletPages::Home));
    server.Get("/oauth/authorize", wrap(&WalletPages::AuthorizeGet));
    server.Post("/oauth/authorize", wrap(&WalletPages::AuthorizePost));
    server.Get("/guest", wrap(&WalletPages::GuestGet));
    server.Post("/guest", wrap(&WalletPages::GuestPost));
    // The group captures a single path segment, which OpenRequest reads as matches[1]. An id
    // containing a slash does not match the route.
    server.Get(R"(/requests/([^/]+))", wrap(&WalletPages::RequestGet));
    server.Post(R"(/requests/([^/]+))", wrap(&WalletPages::RequestPost));
}

// Decides whether the browser may be sent to an address. The flows that redirect must pass this
// check first, because RedirectTarget and FinishAuthorization do not repeat it.
bool WalletPages::IsAllowedRedirect(const std::string& uri) const {
    // These limits hold for configured addresses too. '#' is refused because the query that
    // RedirectTarget appends would end up inside the fragment, and 512 is counted in bytes, not
    // characters.
    if (uri.empty() || uri.size() > 512 || !Text::IsValidUtf8(uri) || Text::HasControlCharacters(uri) ||
        uri.find_first_of(" #<>\"\\") != std::string::npos) {
        return false;
    }
    // A configured list replaces the scheme rule below altogether. The match is exact, byte for
    // byte, so another case, an extra slash or an added query is refused; a web address is
    // accepted if it is listed.
    if (!config_.redirectUris.empty()) {
        for (const std::string& allowed : config_.redirectUris) {
            if (allowed == uri) return true;
        }
        return false;
    }
    // Without a list, only an app's own scheme: never a web address that could collect the code.
    std::size_t colon = uri.find("://");
    // The position 0 test catches an empty scheme such as "://home", which the character loop
    // would accept because it would run zero times.
    if (colon == std::string::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!IsSchemeChar(uri[i], i == 0)) return false;
    }
    static const char* kWebSchemes[] = {"http",  "https", "javascript", "data", "file", "vbscript",
                                        "about", "blob",  "ftp",        "ws",   "wss"};
    std::string scheme = Text::ToLower(uri.substr(0, colon));
    for (const char* web : kWebSchemes) {
        if (scheme == web) return false;
    }
    return true;
}

std::string WalletPages::RedirectTarget(const std::string& uri,
                                        const std::vector<std::pair<std::string, std::string>>& params) {
    std::string target = uri;
    std::size_t colon = target.find(':');
    // Schemes are case-insensitive; the game recognises its links by the lower-case form.
    for (std::size_t i = 0; i < colon && i < target.size(); ++i) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, which a plain char can hold.
        target[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(target[i])));
    }
    char separator = target.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [key, value] : params) {
        target += separator;
        // Values travel as they are, percent-encoded; reading them back is the app's work.
        target += Text::PercentEncode(key) + "=" + Text::PercentEncode(value);
        separator = '&';
    }
    return target;
}

// The counterpart of OAuthHidden: field names and the "true" spelling must agree in both, or a
// parameter is lost between one page and the next. Nothing is validated here; that is left to
// CheckOAuth and the handlers.
WalletPages::OAuthParams WalletPages::ReadOAuth(const httplib::Request& req) {
    return OAuthParams{Param(req, "client_id"), Param(req, "redirect_uri"), Param(req, "response_type"),
                       Param(req, "state"), Param(req, "inline") == "true"};
}

// Carries the authorization parameters into the next post. An empty state and a false compact flag
// are left out, and ReadOAuth turns their absence back into the same values.
std::string WalletPages::OAuthHidden(const OAuthParams& p) {
    std::string out = Html::Hidden("client_id", p.clientId) + Html::Hidden("redirect_uri", p.redirectUri) +
                      Html::Hidden("response_type", p.responseType);
    if (!p.state.empty()) out += Html::Hidden("state", p.state);
    if (p.compact) out += Html::Hidden("inline", "true");
    return out;
}

void WalletPages::ErrorPage(httplib::Response& res, int status, const std::string& title,
                            const std::string& text) {
    Http::SendHtml(
        res, status,
        Html::Page(title, "<h1>" + Html::Escape(title) + "</h1>" + Html::Notice(text, "error"), true));
}

// An empty result means the error response has already been written, so the caller must simply
// return. Both failures show a page instead of redirecting, because until these checks pass there
// is no accepted address to send the error to.
std::optional<App> WalletPages::CheckOAuth(const OAuthParams& p, httplib::Response& res) {
    std::optional<App> app = p.clientId.empty() ? std::nullopt : directory_.FindApp(p.clientId);
    if (!app) {
        ErrorPage(res, 400, "Unknown app", "The app that sent you here is not registered (client_id).");
        return std::nullopt;
    }
    if (!IsAllowedRedirect(p.redirectUri)) {
        ErrorPage(res, 400, "Redirect not allowed",
                  "The address to return to (redirect_uri) is missing or not allowed.");
        return std::nullopt;
    }
    return app;
}

// Resolves the session cookie to a user in two steps, token then directory, so a session whose
// user can no longer be found counts as signed out. Guests are refused even with a valid grant;
// they prove themselves by token in GuestGet, GuestPost and CheckAccess.
std::optional<User> WalletPages::SessionUser(const httplib::Request& req) {
    std::optional<TokenStore::Grant> grant =
        tokens_.Find(TokenStore::Kind::WebSession, Http::Cookie(req, kSessionCookie));
    if (!grant) return std::nullopt;
    std::optional<User> user = directory_.FindUser(grant->userId);
    if (!user || user->isGuest) return std::nullopt;
    return user;
}

// The cookie and the stored token get the same lifetime, so neither is meant to outlast the other.
// The empty app id leaves the session unbound to any one app. The cookie reaches only the
// response: SessionUser on the same request still sees the old one.
void WalletPages::StartSession(httplib::Response& res, const User& user) {
    std::string token = tokens_.Issue(TokenStore::Kind::WebSession, user.userId, "", kSessionSeconds);
    // Lax sends the cookie when the game opens a page as a top-level link, but not with a post
    // coming from another site. Secure is added only under HTTPS, because over plain HTTP browsers
    // may drop such a cookie.
    res.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + token +
                                     "; Path=/; Max-Age=" + std::to_string(kSessionSeconds) +
                                     "; HttpOnly; SameSite=Lax" + (https_ ? "; Secure" : ""));
}

// Ends the session on both sides: the token is revoked in the store and Max-Age=0 makes the
// browser drop its cookie. The name and Path must match those in StartSession, or the browser
// would keep the original cookie.
void WalletPages::EndSession(const httplib::Request& req, httplib::Response& res) {
    std::string token = Http::Cookie(req, kSessionCookie);
    if (!token.empty()) tokens_.Revoke(TokenStore::Kind::WebSession, token);
    res.set_header("Set-Cookie",
                   std::string(kSessionCookie) + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Lax");
}

// The code is issued for this user, app and redirect address together, so the store holds what is
// needed to tie it to this authorization. Callers must have passed CheckOAuth, since the address
// is used here without another look.
void WalletPages::FinishAuthorization(httplib::Response& res, const OAuthParams& p, const User& user) {
    std::string code =
        tokens_.Issue(TokenStore::Kind::Code, user.userId, p.clientId, kCodeSeconds, p.redirectUri);
    std::vector<std::pair<std::string, std::string>> query = {{"code", code}};
    // State goes back unchanged so the app can match the answer to its own request; it is omitted
    // when the app sent none.
    if (!p.state.empty()) query.emplace_back("state", p.state);
    Http::Redirect(res, RedirectTarget(p.redirectUri, query));
}

// ---- pages ----

void WalletPages::Home(const httplib::Request&, httplib::Response& res) {
    std::string users;
    for (const DemoUser& demo : config_.demoUsers) {
        users += "<li>" + Html::Escape(demo.displayName) + " &lt;" + Html::Escape(demo.email) + "&gt;</li>";
    }
    std::string body =
        "<h1>Bastrow local services</h1><div class=\"card\"><p>Stand-ins for the Zindles wallet service and "
        "the "
        "PlayFab Client API, for playing and testing offline.</p><ul><li>Wallet API: <code>/v1</code></li>"
        "<li>Wallet pages: <code>/oauth/authorize</code>, <code>/guest</code>, "
        "<code>/requests/&lt;id&gt;</code></li>"
        "<li>PlayFab: <code>POST /Client/&lt;Call&gt;</code></li></ul></div>";
    if (!users.empty()) {
        body += "<div class=\"card\"><h2>Demo users</h2><ul>" + users +
                "</ul><p class=\"muted\">They sign in with the demo password (see --help).</p></div>";
    }
    Http::SendHtml(res, 200, Html::Page("Bastrow local services", body, false));
}

// Holds three separate forms posting to the same address, told apart by their button's action. The
// name argument refills the account form and email refills the sign-in form; passwords are never
// filled in again.
void WalletPages::SignInPage(httplib::Response& res, int status, const OAuthParams& p, const App& app,
                             const std::string& error, const std::string& name, const std::string& email) {
    std::string body = "<h1>Sign in to your Zindles wallet</h1>";
    if (!error.empty()) body += Html::Notice(error, "error");
    body += "<p><b>" + Html::Escape(app.name) + "</b> wants to use your wallet.</p>";
    body += "<form class=\"card\" method=\"post\" action=\"/oauth/authorize\">" + OAuthHidden(p) +
            Html::Field("E-mail address", "email", "email", email, "username") +
            Html::Field("Password", "password", "password", "", "current-password") +
            Html::Button("signin", "Sign in", true) + "</form>";
    if (!config_.demoUsers.empty()) {
        body += "<p class=\"muted\">Demo users:";
        for (const DemoUser& demo : config_.demoUsers) {
            body += ' ';
            body += Html::Escape(demo.email);
        }
        body += "</p>";
    }
    body += "<h2>New to Zindles?</h2><form class=\"card\" method=\"post\" action=\"/oauth/authorize\">" +
            OAuthHidden(p) + Html::Field("Display name", "display_name", "text", name, "nickname") +
            Html::Field("E-mail address", "email", "email", "", "email") +
            Html::Field("Password (8 characters or more)", "password", "password", "", "new-password") +
            Html::Button("create", "Create an account", false) + "</form>";
    // Cancel has a form of its own, so pressing it posts no e-mail address or password.
    body += "<form method=\"post\" action=\"/oauth/authorize\">" + OAuthHidden(p) +
            Html::Button("deny", "Cancel", false) + "</form>";
    Http::SendHtml(res, status, Html::Page("Sign in", body, p.compact));
}

// The form has no e-mail field, so "approve" from here takes the session branch in AuthorizePost
// and depends on the cookie set by StartSession.
void WalletPages::ConsentPage(httplib::Response& res, const OAuthParams& p, const App& app,
                              const User& user) {
    std::string body =
        "<h1>Allow " + Html::Escape(app.name) + "?</h1><div class=\"card\"><p>Signed in as <b>" +
        Html::Escape(user.displayName) + "</b> (" + Html::Escape(user.email) + ").</p><p>" +
        Html::Escape(app.name) +
        " will see your name, e-mail address, accounts and balance, and may ask you to approve "
        "payments.</p></div>";
    body += "<form method=\"post\" action=\"/oauth/authorize\">" + OAuthHidden(p) +
            Html::Button("approve", "Allow", true) + Html::Button("deny", "Deny", false) +
            Html::Button("signout", "Use another account", false) + "</form>";
    Http::SendHtml(res, 200, Html::Page("Allow access", body, p.compact));
}

void WalletPages::AuthorizeGet(const httplib::Request& req, httplib::Response& res) {
    OAuthParams p = ReadOAuth(req);
    std::optional<App> app = CheckOAuth(p, res);
    if (!app) return;
    if (p.responseType != "code") {
        // Redirecting an error is possible from here on because CheckOAuth has accepted the
        // address.
        return Http::Redirect(res, RedirectTarget(p.redirectUri, {{"error", "unsupported_response_type"}}));
    }
    // An existing session skips the password but not the consent: the code is issued only after
    // "approve" is posted.
    if (std::optional<User> user = SessionUser(req)) return ConsentPage(res, p, *app, *user);
    SignInPage(res, 200, p, *app, "", "", "");
}

void WalletPages::AuthorizePost(const httplib::Request& req, httplib::Response& res) {
    OAuthParams p = ReadOAuth(req);
    std::optional<App> app = CheckOAuth(p, res);
    if (!app) return;
    if (p.responseType != "code") {
        return Http::Redirect(res, RedirectTarget(p.redirectUri, {{"error", "unsupported_response_type"}}));
    }
    std::string action = Param(req, "action");
    std::string email = Param(req, "email");
    std::string password = Param(req, "password");

    // Handled before any credentials are looked at, so a user can refuse without being signed in.
    if (action == "deny") {
        std::vector<std::pair<std::string, std::string>> query = {{"error", "access_denied"}};
        if (!p.state.empty()) query.emplace_back("state", p.state);
        return Http::Redirect(res, RedirectTarget(p.redirectUri, query));
    }
    if (action == "signout") {
        // The sign-in page is rendered directly because this request still carries the old cookie;
        // the browser drops it only on receiving the response.
        EndSession(req, res);
        return SignInPage(res, 200, p, *app, "", "", "");
    }
    if (action == "signin") {
        std::optional<User> user = directory_.SignIn(email, password);
        if (!user) return SignInPage(res, 401, p, *app, "Wrong e-mail address or password.", "", email);
        StartSession(res, *user);
        // Consent is shown with the user just found, not through SessionUser, which could not see
        // the new cookie yet.
        return ConsentPage(res, p, *app, *user);
    }
    if (action == "create") {
        std::string name = Param(req, "display_name");
        Directory::UserResult created = directory_.CreateUser(name, email, password, config_.newUserZindles);
        // The chosen name is kept for the retry, but the address is not: the page's email argument
        // belongs to the sign-in form, so the new-account address must be typed again.
        if (!created.user) return SignInPage(res, 400, p, *app, created.error, name, "");
        StartSession(res, *created.user);
        return ConsentPage(res, p, *app, *created.user);
    }
    if (action == "approve") {
        // Signed in on this page before, or signing in and allowing in one step.
        std::optional<User> user = email.empty() ? SessionUser(req) : directory_.SignIn(email, password);
        if (!user) return SignInPage(res, 401, p, *app, "Sign in first.", "", email);
        return FinishAuthorization(res, p, *user);
    }
    SignInPage(res, 400, p, *app, "Choose one of the buttons.", "", "");
}

void WalletPages::GuestPage(httplib::Response& res, int status, const OAuthParams& p,
                            const std::string& guestToken, const std::string& error, const std::string& name,
                            const std::string& email) {
    std::string body = "<h1>Keep your Zindles</h1>";
    if (!error.empty()) body += Html::Notice(error, "error");
    body +=
        "<p>Create a Zindles account for the guest wallet you are playing with. Its Zindles stay yours.</p>"
        "<form class=\"card\" method=\"post\" action=\"/guest\">" +
        OAuthHidden(p) + Html::Hidden("token", guestToken) +
        Html::Field("Display name", "display_name", "text", name, "nickname") +
        Html::Field("E-mail address", "email", "email", email, "email") +
        Html::Field("Password (8 characters or more)", "password", "password", "", "new-password") +
        Html::Button("signup", "Create my account", true) + "</form>";
    Http::SendHtml(res, status, Html::Page("Create your account", body, p.compact));
}

void WalletPages::GuestGet(const httplib::Request& req, httplib::Response& res) {
    OAuthParams p = ReadOAuth(req);
    if (!CheckOAuth(p, res)) return;
    std::string token = Param(req, "token");
    std::optional<TokenStore::Grant> grant = tokens_.Find(TokenStore::Kind::Guest, token);
    // The guest token must have been issued for the same app as client_id, so a token from one app
    // cannot be used in another's sign-up.
    if (!grant || grant->appId != p.clientId) {
        return ErrorPage(
            res, 400, "Link not valid",
            "This sign-up link is not valid. The guest account may have been signed up already.");
    }
    GuestPage(res, 200, p, token, "", "", "");
}

void WalletPages::GuestPost(const httplib::Request& req, httplib::Response& res) {
    OAuthParams p = ReadOAuth(req);
    if (!CheckOAuth(p, res)) return;
    std::string token = Param(req, "token");
    // The token is looked up again because it returns as a hidden form field and may have been
    // revoked since the page was shown.
    std::optional<TokenStore::Grant> grant = tokens_.Find(TokenStore::Kind::Guest, token);
    if (!grant || grant->appId != p.clientId) {
        return ErrorPage(
            res, 400, "Link not valid",
            "This sign-up link is not valid. The guest account may have been signed up already.");
    }
    std::string name = Param(req, "display_name");
    std::string email = Param(req, "email");
    Directory::UserResult upgraded =
        directory_.UpgradeGuest(grant->userId, name, email, Param(req, "password"));
    // Nothing has been revoked yet, so the same token still works when the corrected form is
    // posted.
    if (!upgraded.user) return GuestPage(res, 400, p, token, upgraded.error, name, email);
    // The guest's credentials end here; the game signs in again with the code.
    tokens_.RevokeAllOf(TokenStore::Kind::Guest, grant->userId);
    tokens_.RevokeAllOf(TokenStore::Kind::Firebase, grant->userId);
    StartSession(res, *upgraded.user);
    FinishAuthorization(res, p, *upgraded.user);
}

// Decides whether the sender may act for the request's owner. Forbidden means signing in cannot
// help, while SignIn asks for credentials. An empty error with SignIn means none were tried, and
// RequestPost then supplies its own text. May start a session, so it can add a cookie to the
// response.
WalletPages::AccessCheck WalletPages::CheckAccess(const httplib::Request& req, httplib::Response& res,
                                                  const RequestView& view, const User& owner) {
    // A guest has no password to sign in with, so the token in the link is the only proof, and it
    // must belong to this very owner. An absent or foreign token is therefore final.
    if (owner.isGuest) {
        std::optional<TokenStore::Grant> grant = tokens_.Find(TokenStore::Kind::Firebase, view.firebaseToken);
        if (grant && grant->userId == owner.userId) return {Access::Allowed, {}};
        return {Access::Forbidden, "This payment link is not valid."};
    }
    // A session of some other user is not an error; it falls through to the credentials and the
    // sign-in page.
    if (std::optional<User> user = SessionUser(req); user && user->userId == owner.userId) {
        return {Access::Allowed, {}};
    }
    std::string email = Param(req, "email");
    // Credentials count only in a post, so an address and password put in a link's query are
    // ignored.
    if (req.method == "POST" && !email.empty()) {
        std::optional<User> user = directory_.SignIn(email, Param(req, "password"));
        if (!user) return {Access::SignIn, "Wrong e-mail address or password."};
        // Returning before StartSession leaves any existing session as it was when the right
        // password belongs to the wrong account.
        if (user->userId != owner.userId) return {Access::SignIn, "This payment belongs to another account."};
        StartSession(res, *user);
        return {Access::Allowed, {}};
    }
    return {Access::SignIn, {}};
}

// Reached only for owners who are not guests, which is why the form carries no firebase_token.
void WalletPages::RequestSignInPage(httplib::Response& res, int status, const RequestView& view,
                                    const std::string& error) {
    std::string body = "<h1>Sign in to approve a payment</h1>";
    if (!error.empty()) body += Html::Notice(error, "error");
    body += "<form class=\"card\" method=\"post\" action=\"/requests/" + Html::Escape(view.request.id) +
            "\">" + Html::Hidden("redirect_uri", view.redirectUri) +
            (view.compact ? Html::Hidden("inline", "true") : "") +
            Html::Field("E-mail address", "email", "email", "", "username") +
            Html::Field("Password", "password", "password", "", "current-password") +
            Html::Button("signin", "Sign in", true) + Html::Button("cancel", "Cancel", false) + "</form>";
    Http::SendHtml(res, status, Html::Page("Sign in", body, view.compact));
}

void WalletPages::ApprovalPage(httplib::Response& res, const RequestView& view, const User& owner,
                               const std::string& notice) {
    const TransferRequest& r = view.request;
    // The app's id stands in for its name if the app is no longer found, so the page can still be
    // shown.
    std::optional<App> app = directory_.FindApp(r.appId);
    std::vector<Account> accounts = directory_.AccountsOf(owner.userId);
    std::string appName = app ? app->name : r.appId;
    std::string body = "<h1>Approve a payment</h1>";
    if (!notice.empty()) body += Html::Notice(notice, "info");
    body += "<div class=\"card\"><p class=\"amount\">" + Html::Escape(Zindles(r.tokens)) + "</p><p>to <b>" +
            Html::Escape(appName) + "</b>";
    if (!r.description.empty()) body += " for &ldquo;" + Html::Escape(r.description) + "&rdquo;";
    body += "</p><p class=\"muted\">From " + Html::Escape(owner.displayName);
    // Shows the first account, the same one RequestPost pays from. Without an account the balances
    // are left out.
    if (!accounts.empty()) {
        body += ": " + Html::Escape(Zindles(accounts.front().zindles)) + " and " +
                Html::Escape(Zindles(accounts.front().rewards)) + " in rewards";
    }
    body += "</p></div>";
    // A guest's token has to travel with the form, because CheckAccess demands it again on the
    // post.
    body += "<form method=\"post\" action=\"/requests/" + Html::Escape(r.id) + "\">" +
            Html::Hidden("redirect_uri", view.redirectUri) +
            (view.compact ? Html::Hidden("inline", "true") : "") +
            (view.firebaseToken.empty() ? "" : Html::Hidden("firebase_token", view.firebaseToken));
    // The choices are offered only while the request is pending; once settled, the page states the
    // status and offers just the way back.
    if (r.status == "pending") {
        body += Html::Button("approve", "Approve", true) + Html::Button("decline", "Decline", false) +
                Html::Button("cancel", "Cancel", false);
    } else {
        body += Html::Notice("This payment is " + r.status + ".", "info") +
                Html::Button("return", "Return to the game", true);
    }
    body += "</form>";
    Http::SendHtml(res, 200, Html::Page("Approve a payment", body, view.compact));
}

// The request's status decides, not the button pressed: an approved one returns requestId and txId
// and ignores the message, while any other status returns requestId with the message as error.
void WalletPages::RedirectWithOutcome(httplib::Response& res, const RequestView& view,
                                      const TransferRequest& request, const std::string& message) {
    if (request.status == "approved") {
        return Http::Redirect(
            res, RedirectTarget(view.redirectUri, {{"requestId", request.id}, {"txId", request.txId}}));
    }
    Http::Redirect(res, RedirectTarget(view.redirectUri, {{"requestId", request.id}, {"error", message}}));
}

// Fills the view and returns the owner, or writes the error page and returns nothing. The redirect
// is checked before the lookup because every later exit may use it. A request whose owner is
// missing is reported just like an unknown id.
std::optional<User> WalletPages::OpenRequest(const httplib::Request& req, httplib::Response& res,
                                             RequestView& view) {
    view = RequestView{
        {}, Param(req, "redirect_uri"), Param(req, "firebase_token"), Param(req, "inline") == "true"};
    if (!IsAllowedRedirect(view.redirectUri)) {
        ErrorPage(res, 400, "Redirect not allowed",
                  "The address to return to (redirect_uri) is missing or not allowed.");
        return std::nullopt;
    }
    std::optional<TransferRequest> request = ledger_.FindRequest(req.matches[1]);
    std::optional<User> owner = request ? directory_.FindUser(request->userId) : std::nullopt;
    if (!owner) {
        ErrorPage(res, 404, "Payment not found", "There is no such payment request.");
        return std::nullopt;
    }
    view.request = *request;
    return owner;
}

void WalletPages::RequestGet(const httplib::Request& req, httplib::Response& res) {
    RequestView view;
    std::optional<User> owner = OpenRequest(req, res, view);
    if (!owner) return;
    AccessCheck check = CheckAccess(req, res, view, *owner);
    if (check.access == Access::Forbidden) return ErrorPage(res, 403, "Not allowed", check.error);
    if (check.access == Access::SignIn) return RequestSignInPage(res, 200, view, check.error);
    ApprovalPage(res, view, *owner, "");
}

void WalletPages::RequestPost(const httplib::Request& req, httplib::Response& res) {
    RequestView view;
    std::optional<User> owner = OpenRequest(req, res, view);
    if (!owner) return;
    std::string action = Param(req, "action");

    AccessCheck check = CheckAccess(req, res, view, *owner);
    if (check.access == Access::Forbidden) return ErrorPage(res, 403, "Not allowed", check.error);
    if (check.access == Access::SignIn) {
        // Leaving needs no sign-in: it changes nothing but the game's view.
        if (action == "cancel" && view.request.status == "pending") {
            return Http::Redirect(res, RedirectTarget(view.redirectUri, {{"cancel", "true"}}));
        }
        return RequestSignInPage(res, 401, view, check.error.empty() ? "Sign in first." : check.error);
    }

    // CheckAccess has already verified any posted credentials, so all that remains is to show the
    // payment.
    if (action == "signin") return ApprovalPage(res, view, *owner, "");
    if (action == "approve") {
        std::vector<Account> accounts = directory_.AccountsOf(owner->userId);
        // Guards the accounts.front() call below, which is undefined on an empty vector. The
        // ledger is not called, so the request keeps its status.
        if (accounts.empty()) {
            return RedirectWithOutcome(res, view, view.request, "The paying user has no account.");
        }
        Ledger::Settlement settled = ledger_.Approve(view.request.id, accounts.front().address);
        return RedirectWithOutcome(res, view, settled.request, settled.message);
    }
    if (action == "decline") {
        Ledger::Settlement settled = ledger_.Decline(view.request.id);
        return RedirectWithOutcome(res, view, settled.request, settled.message);
    }
    if (action == "cancel") {
        Ledger::Settlement settled = ledger_.Cancel(view.request.id);
        // The request may have been settled in the meantime, for example in another window. Unless
        // the ledger reports a cancellation, the app gets the actual outcome: if the payment was
        // approved, its txId.
        if (settled.outcome == Ledger::Outcome::Cancelled) {
            return Http::Redirect(res, RedirectTarget(view.redirectUri, {{"cancel", "true"}}));
        }
        return RedirectWithOutcome(res, view, settled.request, settled.message);
    }
    // Only reports a settled request and changes nothing. The text is needed for a declined one;
    // for an approved one RedirectWithOutcome ignores it. "return" on a pending request falls
    // through to the approval page.
    if (action == "return" && view.request.status != "pending") {
        if (view.request.status == "cancelled") {
            return Http::Redirect(res, RedirectTarget(view.redirectUri, {{"cancel", "true"}}));
        }
        return RedirectWithOutcome(res, view, view.request,
                                   view.request.status == "declined" ? "The transfer was declined." : "");
    }
    // An unknown or missing action changes nothing and shows the payment again.
    ApprovalPage(res, view, *owner, "");
}

}  // namespace devservices
