#pragma once

#include <httplib.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devservices/ServiceConfig.h"
#include "devservices/WalletRecords.h"

namespace devservices {

class Directory;
class FaultInjector;
class Ledger;
class TokenStore;

// The wallet's web pages: authorization, guest sign-up and transfer approval. Each ends by sending the
// browser to the app's redirect URI with the outcome in the query.
class WalletPages {
public:
    static constexpr const char* kSessionCookie = "zindles_session";
    static constexpr std::int64_t kSessionSeconds = 12 * 60 * 60;
    static constexpr std::int64_t kCodeSeconds = 10 * 60;

    WalletPages(Directory& directory, TokenStore& tokens, Ledger& ledger, const ServiceConfig& config,
                bool https);

    void Register(httplib::Server& server, FaultInjector& faults);

    static void NotFound(httplib::Response& res);
    static void WriteFailure(httplib::Response& res, int status);

    // Whether the pages may send a browser to `uri`: an app's own scheme, or one of the configured URIs.
    bool IsAllowedRedirect(const std::string& uri) const;
    // `uri` with its scheme in lower case and the parameters appended to its query.
    static std::string RedirectTarget(const std::string& uri,
                                      const std::vector<std::pair<std::string, std::string>>& params);

private:
    struct OAuthParams {
        std::string clientId;
        std::string redirectUri;
        std::string responseType;
        std::string state;
        bool compact = false;
    };
    static OAuthParams ReadOAuth(const httplib::Request& req);
    static std::string OAuthHidden(const OAuthParams& p);
    // Checks client and redirect; writes the error page and returns the app when they are fine.
    std::optional<App> CheckOAuth(const OAuthParams& p, httplib::Response& res);

    std::optional<User> SessionUser(const httplib::Request& req);
    void StartSession(httplib::Response& res, const User& user);
    void EndSession(const httplib::Request& req, httplib::Response& res);
    void FinishAuthorization(httplib::Response& res, const OAuthParams& p, const User& user);

    void Home(const httplib::Request& req, httplib::Response& res);
    void AuthorizeGet(const httplib::Request& req, httplib::Response& res);
    void AuthorizePost(const httplib::Request& req, httplib::Response& res);
    void GuestGet(const httplib::Request& req, httplib::Response& res);
    void GuestPost(const httplib::Request& req, httplib::Response& res);
    void RequestGet(const httplib::Request& req, httplib::Response& res);
    void RequestPost(const httplib::Request& req, httplib::Response& res);

    void SignInPage(httplib::Response& res, int status, const OAuthParams& p, const App& app,
                    const std::string& error, const std::string& name, const std::string& email);
    void ConsentPage(httplib::Response& res, const OAuthParams& p, const App& app, const User& user);
    void GuestPage(httplib::Response& res, int status, const OAuthParams& p, const std::string& guestToken,
                   const std::string& error, const std::string& name, const std::string& email);

    struct RequestView {
        TransferRequest request;
        std::string redirectUri;
        std::string firebaseToken;
        bool compact = false;
    };
    enum class Access { Allowed, SignIn, Forbidden };
    struct AccessCheck {
        Access access = Access::SignIn;
        std::string error;
    };
    // The guest owner may act through the link's firebase token, a user owner once signed in (by the page
    // session or by e-mail address and password sent with the form).
    AccessCheck CheckAccess(const httplib::Request& req, httplib::Response& res, const RequestView& view,
                            const User& owner);
    // Reads the page's parameters and the payment; writes the error page and gives nothing when the
    // redirect is not allowed or the payment or its owner is unknown.
    std::optional<User> OpenRequest(const httplib::Request& req, httplib::Response& res, RequestView& view);
    void RequestSignInPage(httplib::Response& res, int status, const RequestView& view,
                           const std::string& error);
    void ApprovalPage(httplib::Response& res, const RequestView& view, const User& owner,
                      const std::string& notice);
    void RedirectWithOutcome(httplib::Response& res, const RequestView& view, const TransferRequest& request,
                             const std::string& message);
    void ErrorPage(httplib::Response& res, int status, const std::string& title, const std::string& text);

    Directory& directory_;
    TokenStore& tokens_;
    Ledger& ledger_;
    const ServiceConfig& config_;
    bool https_;
};

}  // namespace devservices
