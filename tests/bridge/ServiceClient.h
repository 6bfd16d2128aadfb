#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
class Client;
}

namespace bridgetest {

// What a test does at the local services beside the game: test control, a demo user's sign-in
// as the wallet pages would do it, and PlayFab calls for other players. Every call blocks and
// fails the test when the service does not answer as expected.
class ServiceClient {
public:
    explicit ServiceClient(const std::string& baseUrl);
    ~ServiceClient();

    // Test control.
    void AddFault(const nlohmann::json& rule);
    void ClearFaults();
    // Requests the service saw on the wire ("POST /Client/GetLeaderboard") under route.
    std::vector<std::string> RequestsSeen(const std::string& route);
    // Ends every token of these kinds ("guest", "refresh", "access", ...).
    void Expire(const std::vector<std::string>& kinds);
    nlohmann::json Accounts();
    int GuestAccountCount();
    // The first account of the user with this e-mail address, or of the only guest.
    nlohmann::json AccountOf(const std::string& email);
    nlohmann::json GuestAccount();
    void SetBalance(const std::string& address, std::int64_t zindles);
    nlohmann::json LedgerEntries();

    // The wallet: a refresh token for a demo user, signed in and allowed on the authorization
    // page as the game's in-app view would show it.
    std::string UserRefreshToken(const std::string& appId, const std::string& appKey,
                                 const std::string& email, const std::string& password);
    // A new guest account as the game's client creates one: its token and Firebase token.
    struct Guest {
        std::string token;
        std::string firebaseToken;
    };
    Guest NewGuest(const std::string& serverToken);
    // A page of the wallet answered as the user would with the form fields given; where the
    // page sends the browser next (its redirect), or nothing.
    std::optional<std::string> SubmitPage(const std::string& pageUrl, const std::string& formBody);

    // PlayFab.
    struct PlayFabLogin {
        std::string playFabId;
        std::string ticket;
    };
    PlayFabLogin LoginWithCustomID(const std::string& titleId, const std::string& customId);
    PlayFabLogin LoginWithAndroidDeviceID(const std::string& titleId, const std::string& deviceId);
    void UpdateStatistic(const std::string& ticket, const std::string& name, int value);
    void UpdateDisplayName(const std::string& ticket, const std::string& name);
    // The player's statistics by name.
    std::map<std::string, int> Statistics(const std::string& ticket);
    std::string DisplayName(const std::string& ticket, const std::string& playFabId);

private:
    nlohmann::json PlayFabCall(const std::string& call, const nlohmann::json& body,
                               const std::string& ticket);
    nlohmann::json GetJson(const std::string& path);
    nlohmann::json PostJson(const std::string& path, const nlohmann::json& body);

    std::unique_ptr<httplib::Client> client_;
    int lastStatus_ = 0;
    std::string lastBody_;
};

}  // namespace bridgetest
