/*
 * Starts a real DevServer for one test and gives the test HTTP helpers to talk to it as a client
 * would. SetUp builds the configuration in a temporary directory, lets the test adjust it and
 * starts the server. The helpers ask the current server for its address and credentials on use, so
 * they also work after Restart. Several of them turn a missing field into an empty string or -1
 * and leave it to the test to notice.
 */
#include "ServiceFixture.h"

#include <cstdlib>
#include <stdexcept>

namespace devservices::testing {

using nlohmann::json;

TempDir::TempDir() {
    // mkdtemp overwrites the six X in place, so it needs a writable string, and path_ is taken
    // from that string afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "bastrow-devsvc-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports file errors here instead of throwing them, since an
    // exception leaving a destructor ends the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ServiceTest::SetUp() {
    config_ = ServiceConfig::ForDirectory(dir_.Path());
    config_.testControl = true;
    // Comes after the defaults so that an override can change them, test control included, and
    // before the server is constructed from the result.
    Configure(config_);
    server_ = std::make_unique<DevServer>(config_);
    server_->Start();
}

void ServiceTest::TearDown() {
    // Stops the server while the directory with its data still exists; dir_ is removed later, with
    // the fixture.
    server_.reset();
}

void ServiceTest::Restart() {
    // The old server must be gone before a new one opens the same data; the assignment alone would
    // build the new one first. The configuration and directory stay, so stored data carries over.
    server_.reset();
    server_ = std::make_unique<DevServer>(config_);
    server_->Start();
}

std::unique_ptr<httplib::Client> ServiceTest::Client() const {
    auto client = std::make_unique<httplib::Client>(server_->BaseUrl());
    client->set_connection_timeout(5);
    client->set_read_timeout(10);
    return client;
}

httplib::Result ServiceTest::PostJson(const std::string& path, const std::string& body,
                                      const std::string& bearer) {
    httplib::Headers headers;
    if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
    return Client()->Post(path, headers, body, kJson);
}

httplib::Result ServiceTest::GetWithBearer(const std::string& path, const std::string& bearer) {
    httplib::Headers headers = {{"Content-Type", kJson}};
    if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
    return Client()->Get(path, headers);
}

json ServiceTest::Body(const httplib::Result& res) {
    // No reply gives null and text that is not JSON gives a discarded value, neither with an
    // exception. Calling value() on either does throw, so helpers that go on to do so end the test
    // there.
    if (!res) return json();
    return json::parse(res->body, nullptr, false);
}

std::string ServiceTest::AuthorizationCode(const std::string& email, const std::string& password) {
    httplib::Params form = {{"client_id", Game().appId}, {"redirect_uri", kRedirect},
                            {"response_type", "code"},   {"email", email},
                            {"password", password},      {"action", "approve"}};
    httplib::Result res = Client()->Post("/oauth/authorize", form);
    // Approval answers with a 303 redirect that carries the code; any other result yields an empty
    // string.
    if (!res || res->status != 303) return {};
    return QueryValue(res->get_header_value("Location"), "code");
}

UserSession ServiceTest::SignInUser(const std::string& email, const std::string& password) {
    std::string code = AuthorizationCode(email, password);
    json exchange = {{"grant_type", "authorization_code"},
                     {"code", code},
                     {"client_id", Game().appId},
                     {"client_secret", Game().appKey}};
    json tokens = Body(PostJson("/v1/oauth/token", exchange.dump()));
    UserSession session;
    session.accessToken = tokens.value("access_token", "");
    session.refreshToken = tokens.value("refresh_token", "");
    // The identity comes from a second call made with the new token. Only the first account's
    // address is kept, and a user without accounts gets an empty one.
    json me = Body(GetWithBearer("/v1/me", session.accessToken));
    session.userId = me.value("userId", "");
    if (me.contains("accounts") && !me["accounts"].empty())
        session.address = me["accounts"][0].value("address", "");
    return session;
}

GuestSession ServiceTest::NewGuest() {
    json tokens = Body(PostJson("/v1/new-guest", "{}", Game().serverToken));
    GuestSession guest;
    guest.accessToken = tokens.value("access_token", "");
    guest.firebaseToken = tokens.value("firebase_token", "");
    json me = Body(GetWithBearer("/v1/me", guest.accessToken));
    guest.userId = me.value("userId", "");
    if (me.contains("accounts") && !me["accounts"].empty())
        guest.address = me["accounts"][0].value("address", "");
    return guest;
}

std::string ServiceTest::CreateRequest(const std::string& bearer, int tokens,
                                       const std::string& description) {
    json body = {{"tokens", tokens}};
    if (!description.empty()) body["description"] = description;
    body["app_id"] = Game().appId;
    return Body(PostJson("/v1/requests", body.dump(), bearer)).value("id", "");
}

std::int64_t ServiceTest::Zindles(const std::string& address) {
    // value() returns the type of its default, so a plain -1 would narrow a large balance to int.
    return Body(Client()->Get("/v1/accounts/" + address + "/balance")).value("zindles", std::int64_t{-1});
}

std::int64_t ServiceTest::Rewards(const std::string& address) {
    return Body(Client()->Get("/v1/accounts/" + address + "/rewards"))
        .value("rewardAmount", std::int64_t{-1});
}

// Both amounts are sent every time, so a call that leaves rewards out sets them to 0 rather than
// keeping them.
void ServiceTest::SetBalance(const std::string& address, std::int64_t zindles, std::int64_t rewards) {
    httplib::Result res = PostJson("/test-control/accounts/" + address + "/balance",
                                   json{{"zindles", zindles}, {"rewardAmount", rewards}}.dump());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
}

json ServiceTest::LedgerEntries() {
    return Body(Client()->Get("/test-control/ledger"))["entries"];
}

void ServiceTest::AddFault(const json& rule) {
    httplib::Result res = PostJson("/test-control/faults", rule.dump());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
}

json ServiceTest::RequestsLog(const std::string& method, const std::string& route) {
    httplib::Params params;
    if (!method.empty()) params.emplace("method", method);
    if (!route.empty()) params.emplace("route", route);
    // The empty Headers argument picks the overload that takes query parameters.
    return Body(Client()->Get("/test-control/requests-log", params, httplib::Headers{}))["requests"];
}

std::string ServiceTest::QueryValue(const std::string& location, const std::string& key) {
    std::size_t q = location.find('?');
    if (q == std::string::npos) return {};
    std::string query = location.substr(q + 1);
    std::size_t pos = 0;
    while (pos <= query.size()) {
        std::size_t end = query.find('&', pos);
        if (end == std::string::npos) end = query.size();
        // Splitting on & before decoding keeps an encoded & inside its value:
        // "?code=a%26b&state=x" splits into "code=a%26b" and "state=x", and code decodes to "a&b".
        std::string pair = query.substr(pos, end - pos);
        std::size_t eq = pair.find('=');
        if (eq != std::string::npos && pair.substr(0, eq) == key) {
            std::string raw = pair.substr(eq + 1);
            std::string value;
            for (std::size_t i = 0; i < raw.size(); ++i) {
                // Without two characters after it, a percent sign is kept as it stands. A plus
                // sign is not turned into a space.
                if (raw[i] == '%' && i + 2 < raw.size()) {
                    value.push_back(static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16)));
                    i += 2;
                } else {
                    value.push_back(raw[i]);
                }
            }
            return value;
        }
        pos = end + 1;
    }
    return {};
}

}  // namespace devservices::testing
