#pragma once

// JSON forms of the client models: request bodies out, results in. Results are read
// leniently (member names in any letter case; a missing or mistyped member keeps
// its default), as the service may add members at any time.

#include "net/Json.h"
#include "playfab/ClientModels.h"

namespace PlayFab::ClientModels {

nlohmann::ordered_json ToJson(const LoginWithAndroidDeviceIDRequest& request);
nlohmann::ordered_json ToJson(const LoginWithCustomIDRequest& request);
nlohmann::ordered_json ToJson(const GetPlayerProfileRequest& request);
nlohmann::ordered_json ToJson(const GetPlayerStatisticsRequest& request);
nlohmann::ordered_json ToJson(const UpdatePlayerStatisticsRequest& request);
nlohmann::ordered_json ToJson(const UpdateUserTitleDisplayNameRequest& request);
nlohmann::ordered_json ToJson(const GetLeaderboardRequest& request);

void FromJson(const nlohmann::json& data, LoginResult& result);
void FromJson(const nlohmann::json& data, GetPlayerProfileResult& result);
void FromJson(const nlohmann::json& data, GetPlayerStatisticsResult& result);
void FromJson(const nlohmann::json& data, UpdatePlayerStatisticsResult& result);
void FromJson(const nlohmann::json& data, UpdateUserTitleDisplayNameResult& result);
void FromJson(const nlohmann::json& data, GetLeaderboardResult& result);

}  // namespace PlayFab::ClientModels
