/*
 * Gives the bridge tests an HTTP client for the service they run against. The /test-control routes
 * set up faults, expiry and balances and read back accounts, ledger and requests, while the wallet
 * and PlayFab routes are called directly to prepare sessions and players. JSON answers go through
 * Parse, which reports a missing answer, a status other than 200 or an unreadable body as a test
 * failure. SubmitPage stands apart because its good answer is a redirect; it leaves the last
 * status and body in members, which UserRefreshToken quotes when no redirect came.
 */
#include "ServiceClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>

namespace bridgetest {

using nlohmann::json;

namespace {

constexpr const char* kJson = "application/json";

// ADD_FAILURE marks the test as failed without leaving the function, so a value is still returned:
// null when there was no answer. The text in what names the call in the failure message.
json Parse(const httplib::Result& res, const std::string& what) {
    if (!res) {
        ADD_FAILURE() << what << ": no answer";
        return json();
    }
    // The false turns exceptions off: a body that is not JSON comes back as a discarded value and
    // is reported below with its text.
    json body = json::parse(res->body, nullptr, false);
    if (res->status != 200 || body.is_discarded())
        ADD_FAILURE() << what << ": " << res->status << " " << res->body;
    return body;
}

}  // namespace

ServiceClient::ServiceClient(const std::string& baseUrl)
    : client_(std::make_unique<httplib::Client>(baseUrl)) {
    // Both limits are in seconds. A service that hangs ends up as Parse's "no answer" failure
    // instead of blocking the test run.
    client_->set_connection_timeout(5);
    client_->set_read_timeout(10);
}

// Defined here because the unique_ptr needs the complete httplib::Client type to delete it.
ServiceClient::~ServiceClient() = default;

json ServiceClient::GetJson(const std::string& path) {
    return Parse(client_->Get(path), "GET " + path);
}

json ServiceClient::PostJson(const std::string& path, const json& body) {
    return Parse(client_->Post(path, body.dump(), kJson), "POST " + path);
}

void ServiceClient::AddFault(const json& rule) {
    PostJson("/test-control/faults", rule);
}

void ServiceClient::Expire(const std::vector<std::string>& kinds) {
    PostJson("/test-control/expire", json{{"kinds", kinds}});
}

std::vector<std::string> ServiceClient::RequestsSeen(const std::string& route) {
    std::vector<std::string> out;
    const json log = GetJson("/test-control/requests-log?route=" + route);
    for (const json& e : log["requests"]) out.push_back(e.value("method", "") + " " + e.value("path", ""));
    return out;
}

void ServiceClient::ClearFaults() {
    // Parsed only for its check: a fault that was not removed would otherwise disturb later steps
    // unnoticed.
    Parse(client_->Delete("/test-control/faults"), "DELETE /test-control/faults");
}

json ServiceClient::Accounts() {
    return GetJson("/test-control/accounts")["accounts"];
}

int ServiceClient::GuestAccountCount() {
    int n = 0;
    for (const json& a : Accounts())
        if (a.value("isGuest", false)) ++n;
    return n;
}

json ServiceClient::AccountOf(const std::string& email) {
    for (const json& a : Accounts())
        if (a.value("email", "") == email) return a;
    ADD_FAILURE() << "no account of " << email;
    return json::object();
}

// Demands exactly one guest, so it goes through the whole list instead of stopping at the first.
// With none it returns an empty object and with several the last one, failing the test in both
// cases. GuestAccountCount is the one to use where other numbers are allowed.
json ServiceClient::GuestAccount() {
    json found = json::object();
    int n = 0;
    for (const json& a : Accounts()) {
        if (a.value("isGuest", false)) {
            found = a;
            ++n;
        }
    }
    if (n != 1) ADD_FAILURE() << n << " guest accounts, expected one";
    return found;
}

// Replaces the balance rather than adding to it, and sends a reward amount of 0 along with it.
void ServiceClient::SetBalance(const std::string& address, std::int64_t zindles) {
    PostJson("/test-control/accounts/" + address + "/balance",
             json{{"zindles", zindles}, {"rewardAmount", 0}});
}

json ServiceClient::LedgerEntries() {
    return GetJson("/test-control/ledger")["entries"];
}

ServiceClient::Guest ServiceClient::NewGuest(const std::string& serverToken) {
    httplib::Headers headers{{"Authorization", "Bearer " + serverToken}};
    json reply = Parse(client_->Post("/v1/new-guest", headers, "{}", kJson), "new guest");
    return {reply.value("access_token", ""), reply.value("firebase_token", "")};
}

std::optional<std::string> ServiceClient::SubmitPage(const std::string& pageUrl,
                                                     const std::string& formBody) {
    // The page's own path and query; the form goes back to the address it came from.
    std::string target = pageUrl;
    for (const char* scheme : {"http://", "https://"}) {
        if (pageUrl.rfind(scheme, 0) == 0) {
            const auto path = pageUrl.find('/', std::string_view(scheme).size());
            target = path == std::string::npos ? "/" : pageUrl.substr(path);
        }
    }
    httplib::Result res = client_->Post(target, formBody, "application/x-www-form-urlencoded");
    if (!res) {
        ADD_FAILURE() << "POST " << target << ": no answer";
        return std::nullopt;
    }
    lastStatus_ = res->status;
    lastBody_ = res->body;
    // Integer division groups the statuses: 302 gives 3 and counts as a redirect, 200 gives 2 and
    // does not. The client does not follow redirects by default, so the Location reaches the
    // caller.
    if (res->status / 100 != 3) return std::nullopt;
    return res->get_header_value("Location");
}

// Walks through the sign-in without a browser: it posts the approval form, takes the code from the
// redirect and exchanges it for tokens.
std::string ServiceClient::UserRefreshToken(const std::string& appId, const std::string& appKey,
                                            const std::string& email, const std::string& password) {
    const std::string page = "/oauth/authorize?response_type=code&client_id=" + appId +
                             "&redirect_uri=com.velloran.bastrow://&inline=true";
    // Email and password are percent-encoded, since a bare & or + in them would change the form's
    // fields.
    std::optional<std::string> location =
        SubmitPage(page, "action=approve&email=" + httplib::detail::encode_query_param(email) +
                             "&password=" + httplib::detail::encode_query_param(password));
    if (!location) {
        ADD_FAILURE() << "the authorization page did not redirect: " << lastStatus_ << " " << lastBody_;
        return {};
    }
    const auto at = location->find("code=");
    // Skips the five characters of "code=", and the next line cuts at the following &. From
    // "code=ab%2Fc&state=1" remains "ab%2Fc", which is decoded to "ab/c" for the JSON body; the
    // false there keeps a plus sign as it is.
    std::string code = at == std::string::npos ? std::string() : location->substr(at + 5);
    code = code.substr(0, code.find('&'));
    json tokens = PostJson("/v1/oauth/token", json{{"grant_type", "authorization_code"},
                                                   {"code", httplib::detail::decode_url(code, false)},
                                                   {"client_id", appId},
                                                   {"client_secret", appKey}});
    return tokens.value("refresh_token", "");
}

json ServiceClient::PlayFabCall(const std::string& call, const json& body, const std::string& ticket) {
    httplib::Headers headers;
    // The login calls have no ticket yet and pass an empty one, so the header is left out for
    // them.
    if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
    json reply = Parse(client_->Post("/Client/" + call, headers, body.dump(), kJson), call);
    // PlayFab wraps its results in "data". Anything else becomes an empty object, on which the
    // callers' value() lookups give their defaults.
    return reply.is_object() ? reply.value("data", json::object()) : json::object();
}

ServiceClient::PlayFabLogin ServiceClient::LoginWithCustomID(const std::string& titleId,
                                                             const std::string& customId) {
    // CreateAccount makes the first login with an id create the player; later ones with the same
    // id reach that player again.
    json data = PlayFabCall("LoginWithCustomID",
                            {{"TitleId", titleId}, {"CustomId", customId}, {"CreateAccount", true}}, "");
    return {data.value("PlayFabId", ""), data.value("SessionTicket", "")};
}

ServiceClient::PlayFabLogin ServiceClient::LoginWithAndroidDeviceID(const std::string& titleId,
                                                                    const std::string& deviceId) {
    json data =
        PlayFabCall("LoginWithAndroidDeviceID",
                    {{"TitleId", titleId}, {"AndroidDeviceId", deviceId}, {"CreateAccount", true}}, "");
    return {data.value("PlayFabId", ""), data.value("SessionTicket", "")};
}

void ServiceClient::UpdateStatistic(const std::string& ticket, const std::string& name, int value) {
    PlayFabCall("UpdatePlayerStatistics",
                {{"Statistics", json::array({{{"StatisticName", name}, {"Value", value}}})}}, ticket);
}

void ServiceClient::UpdateDisplayName(const std::string& ticket, const std::string& name) {
    PlayFabCall("UpdateUserTitleDisplayName", {{"DisplayName", name}}, ticket);
}

std::map<std::string, int> ServiceClient::Statistics(const std::string& ticket) {
    std::map<std::string, int> out;
    json data = PlayFabCall("GetPlayerStatistics", json::object(), ticket);
    // A player without statistics gives an empty map, and an entry without a value counts as 0.
    for (const json& s : data.value("Statistics", json::array()))
        out[s.value("StatisticName", "")] = s.value("Value", 0);
    return out;
}

std::string ServiceClient::DisplayName(const std::string& ticket, const std::string& playFabId) {
    json data = PlayFabCall("GetPlayerProfile", {{"PlayFabId", playFabId}}, ticket);
    // Gives an empty string when the profile or its display name is absent.
    return data.value("PlayerProfile", json::object()).value("DisplayName", "");
}

}  // namespace bridgetest
