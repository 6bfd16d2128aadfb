/*
 * Acts as the user's browser on the wallet pages. Each action takes the fields from the page
 * address's query, adds what a person would fill in or press, and posts everything back, so the
 * service gets its own request values again. Post returns the redirect target, or an empty string
 * for any answer but a 303.
 */
#include "wallet/support/BrowserAgent.h"

#include <httplib.h>

#include "wallet/URIParser.h"
#include "wallet/support/DevServices.h"

namespace wallettest {

std::string PathOf(const std::string& url) {
    auto scheme = url.find("://");
    auto start = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (start == std::string::npos) return "/";
    return url.substr(start, url.find_first_of("?#", start) - start);
}

std::string BrowserAgent::Post(const std::string& path, std::map<std::string, std::string> form) {
    httplib::Params params(form.begin(), form.end());
    auto result = services_.Http().Post(path, params);
    // 0 means that no answer came at all, as opposed to an answer with an error status.
    lastStatus = result ? result->status : 0;
    if (!result || result->status != 303) return {};
    return result->get_header_value("Location");
}

std::string BrowserAgent::ApproveAuthorization(const std::string& pageUrl, const std::string& email) {
    auto q = ZindlesSDK::URIParser::ParseURI(pageUrl);
    q["action"] = "approve";
    q["email"] = email;
    q["password"] = DevServices::kPassword;
    return Post("/oauth/authorize", q);
}

std::string BrowserAgent::DenyAuthorization(const std::string& pageUrl) {
    auto q = ZindlesSDK::URIParser::ParseURI(pageUrl);
    q["action"] = "deny";
    return Post("/oauth/authorize", q);
}

std::string BrowserAgent::SignUpGuest(const std::string& pageUrl, const std::string& name,
                                      const std::string& email) {
    auto q = ZindlesSDK::URIParser::ParseURI(pageUrl);
    q["action"] = "signup";
    q["display_name"] = name;
    q["email"] = email;
    q["password"] = DevServices::kPassword;
    return Post("/guest", q);
}

std::string BrowserAgent::OnTransferPage(const std::string& pageUrl, const std::string& action,
                                         const std::string& email) {
    auto q = ZindlesSDK::URIParser::ParseURI(pageUrl);
    q["action"] = action;
    // Without an email no credentials are sent.
    if (!email.empty()) {
        q["email"] = email;
        q["password"] = DevServices::kPassword;
    }
    return Post(PathOf(pageUrl), q);
}

}  // namespace wallettest
