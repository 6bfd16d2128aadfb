/*
 * Serves a sign-in form and, once it is filled in correctly, a page showing a newly issued refresh
 * token. GET and POST share one path, and both check the app's id and key before doing anything
 * else. No state is kept between the two requests: the form carries the app's id and key back in
 * hidden fields. Directory answers who the app and the user are, TokenStore issues the token, and
 * the page only joins them.
 */
#include "devservices/DeveloperTokenPage.h"

#include <optional>

#include "devservices/Directory.h"
#include "devservices/FaultInjector.h"
#include "devservices/Html.h"
#include "devservices/Http.h"
#include "devservices/TokenStore.h"
#include "devservices/WalletPages.h"

namespace devservices {

namespace {

constexpr const char* kPath = "/access-token";

// A missing parameter reads as an empty string, which CheckClient refuses as a key and SignIn
// refuses as an e-mail address or password, so the handlers need no separate check for absence.
std::string Param(const httplib::Request& req, const char* name) {
    return req.has_param(name) ? req.get_param_value(name) : std::string();
}

void NotAllowed(httplib::Response& res) {
    Http::SendHtml(
        res, 401,
        Html::Page("Unknown app",
                   "<h1>Unknown app</h1>" +
                       Html::Notice("The app id or app key in this address is not valid.", "error"),
                   false));
}

}  // namespace

DeveloperTokenPage::DeveloperTokenPage(Directory& directory, TokenStore& tokens)
    : directory_(directory), tokens_(tokens) {}

// The handlers capture this, so the page and the injector must outlive the server's use of them.
void DeveloperTokenPage::Register(httplib::Server& server, FaultInjector& faults) {
    server.Get(kPath,
               faults.Wrap([this](const httplib::Request& req, httplib::Response& res) { Get(req, res); },
                           &WalletPages::WriteFailure));
    server.Post(kPath,
                faults.Wrap([this](const httplib::Request& req, httplib::Response& res) { Post(req, res); },
                            &WalletPages::WriteFailure));
}

void DeveloperTokenPage::Get(const httplib::Request& req, httplib::Response& res) {
    const std::string appKey = Param(req, "app_key");
    std::optional<App> app = directory_.CheckClient(Param(req, "app_id"), appKey);
    if (!app) return NotAllowed(res);
    SignInPage(res, 200, *app, appKey, "", "");
}

void DeveloperTokenPage::Post(const httplib::Request& req, httplib::Response& res) {
    const std::string appKey = Param(req, "app_key");
    // The id and key come back from the browser, so they are checked again instead of relying on
    // the earlier GET.
    std::optional<App> app = directory_.CheckClient(Param(req, "app_id"), appKey);
    if (!app) return NotAllowed(res);
    const std::string email = Param(req, "email");
    std::optional<User> user = directory_.SignIn(email, Param(req, "password"));
    // The form returns with the typed e-mail address filled in but the password left empty. The
    // message does not say which of the two was wrong, because SignIn returns the same nullopt for
    // both.
    if (!user) return SignInPage(res, 401, *app, appKey, "Wrong e-mail address or password.", email);
    // Like the token exchange's: it lasts until revoked, and only the app's own key can use it.
    TokenPage(res, *app, *user, tokens_.Issue(TokenStore::Kind::Refresh, user->userId, app->appId, 0));
}

void DeveloperTokenPage::SignInPage(httplib::Response& res, int status, const App& app,
                                    const std::string& appKey, const std::string& error,
                                    const std::string& email) {
    std::string body = "<h1>Development sign-in</h1>";
    if (!error.empty()) body += Html::Notice(error, "error");
    body += "<p>Sign in to get a refresh token for <b>" + Html::Escape(app.name) +
            "</b> to paste into the game's development panel.</p>";
    // The std::string wrapper is needed because two char pointers cannot be joined with +.
    body += std::string("<form class=\"card\" method=\"post\" action=\"") + kPath + "\">" +
            Html::Hidden("app_id", app.appId) + Html::Hidden("app_key", appKey) +
            Html::Field("E-mail address", "email", "email", email, "username") +
            Html::Field("Password", "password", "password", "", "current-password") +
            Html::Button("signin", "Show my token", true) + "</form>";
    Http::SendHtml(res, status, Html::Page("Development sign-in", body, false));
}

void DeveloperTokenPage::TokenPage(httplib::Response& res, const App& app, const User& user,
                                   const std::string& token) {
    // The names and the token are escaped because they are placed directly into the markup.
    const std::string body =
        "<h1>Your refresh token</h1><div class=\"card\"><p>Signed in as <b>" +
        Html::Escape(user.displayName) + "</b> for " + Html::Escape(app.name) +
        ".</p><p>Copy this token into the game's development panel and press Authorize. Keep it to "
        "yourself: it signs the game in as you.</p><p><code id=\"refresh-token\">" +
        Html::Escape(token) + "</code></p></div>";
    Http::SendHtml(res, 200, Html::Page("Your refresh token", body, false));
}

}  // namespace devservices
