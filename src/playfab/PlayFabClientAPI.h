#pragma once

#include "playfab/ClientModels.h"
#include "playfab/PlayFabError.h"

#include <cstddef>
#include <functional>

namespace PlayFab {

// The PlayFab Client API calls the game makes, over PlayFab's REST interface.
//
// Every call returns at once and is answered by exactly one of its two callbacks
// (an empty callback is skipped), always from Update() on the game's main loop and
// never from inside the call itself. The frame loop calls Update() once per frame,
// after net::HttpClient::Pump().
//
// Everything but the two logins needs a signed-in player: without one the call is
// refused before anything is sent, with the error "Must be logged in to call this
// method". A successful login keeps its session ticket for the calls that follow.
class PlayFabClientAPI {
public:
    PlayFabClientAPI() = delete;

    template <typename Result>
    using ResultCallback = std::function<void(const Result& result)>;
    using ErrorCallback = std::function<void(const PlayFabError& error)>;

    static void LoginWithAndroidDeviceID(const ClientModels::LoginWithAndroidDeviceIDRequest& request,
                                         ResultCallback<ClientModels::LoginResult> resultCallback,
                                         ErrorCallback errorCallback);
    static void LoginWithCustomID(const ClientModels::LoginWithCustomIDRequest& request,
                                  ResultCallback<ClientModels::LoginResult> resultCallback,
                                  ErrorCallback errorCallback);
    static void GetPlayerProfile(const ClientModels::GetPlayerProfileRequest& request,
                                 ResultCallback<ClientModels::GetPlayerProfileResult> resultCallback,
                                 ErrorCallback errorCallback);
    static void GetPlayerStatistics(const ClientModels::GetPlayerStatisticsRequest& request,
                                    ResultCallback<ClientModels::GetPlayerStatisticsResult> resultCallback,
                                    ErrorCallback errorCallback);
    static void UpdatePlayerStatistics(
        const ClientModels::UpdatePlayerStatisticsRequest& request,
        ResultCallback<ClientModels::UpdatePlayerStatisticsResult> resultCallback,
        ErrorCallback errorCallback);
    static void UpdateUserTitleDisplayName(
        const ClientModels::UpdateUserTitleDisplayNameRequest& request,
        ResultCallback<ClientModels::UpdateUserTitleDisplayNameResult> resultCallback,
        ErrorCallback errorCallback);
    static void GetLeaderboard(const ClientModels::GetLeaderboardRequest& request,
                               ResultCallback<ClientModels::GetLeaderboardResult> resultCallback,
                               ErrorCallback errorCallback);

    // True once a login has succeeded (until ForgetAllCredentials).
    static bool IsClientLoggedIn();

    // Drops the session ticket; later calls need a new login.
    static void ForgetAllCredentials();

    // Delivers the answers that have arrived. Once per frame, after net::HttpClient::Pump().
    static void Update();

    // Calls not yet answered (in flight or refused and waiting for Update).
    static std::size_t PendingCallCount();

    // Drops every unanswered call without calling back (a run that starts afresh).
    static void DropPendingCalls();
};

}  // namespace PlayFab
