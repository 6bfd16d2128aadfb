/*
 * Sends the player-facing PlayFab calls and keeps the session ticket that ties them together. A
 * login goes out without a ticket and stores the one from its answer; the other service calls are
 * refused until a ticket is there, then carry it along. Request structs become JSON before they
 * are handed to PlayFabHttp, and the answer's data is turned into a typed result for the caller's
 * callback. Update, the pending count and the dropping of calls are passed straight on to
 * PlayFabHttp.
 */
#include "playfab/PlayFabClientAPI.h"

#include "playfab/ClientModelsJson.h"
#include "playfab/PlayFabHttp.h"
#include "playfab/PlayFabSettings.h"

namespace PlayFab {

namespace {

// One ticket for the whole process, created on first use. Being signed in means exactly that this
// string is not empty. There is no lock around it.
std::string& SessionTicket() {
    static std::string ticket;
    return ticket;
}

// Gives a call that is stopped locally the same error type that the error callback takes, with the
// path of the call it belongs to.
PlayFabError Refusal(const std::string& apiPath, PlayFabErrorCode code, std::string message) {
    PlayFabError error;
    error.ApiEndpoint = apiPath;
    error.Error = code;
    error.ErrorMessage = std::move(message);
    return error;
}

// Wraps a typed callback as one that takes raw JSON. The result lives only for the duration of the
// callback. Result needs a default constructor and a FromJson overload.
template <typename Result>
PlayFabHttp::DataCallback Reader(PlayFabClientAPI::ResultCallback<Result> resultCallback) {
    return [resultCallback = std::move(resultCallback)](const nlohmann::json& data) {
        Result result;
        ClientModels::FromJson(data, result);
        // An empty callback is allowed; the data is then read and dropped.
        if (resultCallback) resultCallback(result);
    };
}

// A call made on behalf of the signed-in player.
template <typename Request, typename Result>
void PlayerCall(const std::string& apiPath, const Request& request,
                PlayFabClientAPI::ResultCallback<Result> resultCallback,
                PlayFabClientAPI::ErrorCallback errorCallback) {
    // Checked before anything is sent, so a call made while a login is still under way is refused,
    // not held back until the ticket arrives.
    if (SessionTicket().empty()) {
        PlayFabHttp::Refuse(
            Refusal(apiPath, PlayFabErrorCode::NotAuthenticated, "Must be logged in to call this method"),
            std::move(errorCallback));
        return;
    }
    // The body is built from the request here, so later changes to the caller's request do not
    // affect the call.
    PlayFabHttp::MakeApiCall(apiPath, ClientModels::ToJson(request), SessionTicket(),
                             Reader(std::move(resultCallback)), std::move(errorCallback));
}

// A login: sent without a ticket; its answer's ticket is kept for later calls.
template <typename Request>
void LoginCall(const std::string& apiPath, Request request,
               PlayFabClientAPI::ResultCallback<ClientModels::LoginResult> resultCallback,
               PlayFabClientAPI::ErrorCallback errorCallback) {
    // The request is taken by value, so the title can be filled in without changing the caller's
    // copy. A title set in the request wins over the one in the settings.
    if (request.TitleId.empty()) request.TitleId = PlayFabSettings::TitleId();
    // The second test catches the case where the settings have no title either.
    if (request.TitleId.empty()) {
        PlayFabHttp::Refuse(Refusal(apiPath, PlayFabErrorCode::InvalidParams,
                                    "Must have PlayFabSettings::TitleId set to call this method"),
                            std::move(errorCallback));
        return;
    }
    auto onData = [resultCallback = std::move(resultCallback)](const nlohmann::json& data) {
        ClientModels::LoginResult result;
        ClientModels::FromJson(data, result);
        // Stored before the callback runs, so the callback can make player calls at once. An
        // answer without a ticket leaves the earlier one in place.
        if (!result.SessionTicket.empty()) SessionTicket() = result.SessionTicket;
        if (resultCallback) resultCallback(result);
    };
    // The empty braces stand for no ticket, even when an earlier login left one.
    PlayFabHttp::MakeApiCall(apiPath, ClientModels::ToJson(request), {}, std::move(onData),
                             std::move(errorCallback));
}

}  // namespace

// LoginCall takes its own copy of the request, which it may complete with the title from the
// settings.
void PlayFabClientAPI::LoginWithAndroidDeviceID(const ClientModels::LoginWithAndroidDeviceIDRequest& request,
                                                ResultCallback<ClientModels::LoginResult> resultCallback,
                                                ErrorCallback errorCallback) {
    LoginCall("/Client/LoginWithAndroidDeviceID", request, std::move(resultCallback),
              std::move(errorCallback));
}

void PlayFabClientAPI::LoginWithCustomID(const ClientModels::LoginWithCustomIDRequest& request,
                                         ResultCallback<ClientModels::LoginResult> resultCallback,
                                         ErrorCallback errorCallback) {
    LoginCall("/Client/LoginWithCustomID", request, std::move(resultCallback), std::move(errorCallback));
}

// Like the other player calls below, this only pairs a path with its request and result types; the
// result type is deduced from the callback and selects the FromJson overload.
void PlayFabClientAPI::GetPlayerProfile(const ClientModels::GetPlayerProfileRequest& request,
                                        ResultCallback<ClientModels::GetPlayerProfileResult> resultCallback,
                                        ErrorCallback errorCallback) {
    PlayerCall("/Client/GetPlayerProfile", request, std::move(resultCallback), std::move(errorCallback));
}

void PlayFabClientAPI::GetPlayerStatistics(
    const ClientModels::GetPlayerStatisticsRequest& request,
    ResultCallback<ClientModels::GetPlayerStatisticsResult> resultCallback, ErrorCallback errorCallback) {
    PlayerCall("/Client/GetPlayerStatistics", request, std::move(resultCallback), std::move(errorCallback));
}

// The result has no members, so the callback serves only as the sign of success.
void PlayFabClientAPI::UpdatePlayerStatistics(
    const ClientModels::UpdatePlayerStatisticsRequest& request,
    ResultCallback<ClientModels::UpdatePlayerStatisticsResult> resultCallback, ErrorCallback errorCallback) {
    PlayerCall("/Client/UpdatePlayerStatistics", request, std::move(resultCallback),
               std::move(errorCallback));
}

void PlayFabClientAPI::UpdateUserTitleDisplayName(
    const ClientModels::UpdateUserTitleDisplayNameRequest& request,
    ResultCallback<ClientModels::UpdateUserTitleDisplayNameResult> resultCallback,
    ErrorCallback errorCallback) {
    PlayerCall("/Client/UpdateUserTitleDisplayName", request, std::move(resultCallback),
               std::move(errorCallback));
}

void PlayFabClientAPI::GetLeaderboard(const ClientModels::GetLeaderboardRequest& request,
                                      ResultCallback<ClientModels::GetLeaderboardResult> resultCallback,
                                      ErrorCallback errorCallback) {
    PlayerCall("/Client/GetLeaderboard", request, std::move(resultCallback), std::move(errorCallback));
}

// Looks only at the stored ticket and asks the service nothing, so true does not prove that the
// service still accepts it.
bool PlayFabClientAPI::IsClientLoggedIn() {
    return !SessionTicket().empty();
}

// Player calls are refused from here on until a login answer brings a new ticket. Calls already
// handed to PlayFabHttp are not withdrawn; DropPendingCalls is separate.
void PlayFabClientAPI::ForgetAllCredentials() {
    SessionTicket().clear();
}

void PlayFabClientAPI::Update() {
    PlayFabHttp::Update();
}

std::size_t PlayFabClientAPI::PendingCallCount() {
    return PlayFabHttp::PendingCount();
}

// The session ticket is left alone, so the player stays signed in.
void PlayFabClientAPI::DropPendingCalls() {
    PlayFabHttp::Clear();
}

}  // namespace PlayFab
