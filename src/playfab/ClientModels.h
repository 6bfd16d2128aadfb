#pragma once

// Requests and results of the PlayFab Client API calls this client makes, with the
// service's own member names. An empty string and an unset optional are left out
// of a request.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace PlayFab::ClientModels {

struct EntityKey {
    std::string Id;
    std::string Type;
};

struct EntityTokenResponse {
    std::optional<EntityKey> Entity;
    std::string EntityToken;
    std::string TokenExpiration;
};

struct PlayerProfileViewConstraints {
    bool ShowAvatarUrl = false;
    bool ShowCreated = false;
    bool ShowDisplayName = false;
    bool ShowLastLogin = false;
    bool ShowStatistics = false;
};

struct StatisticModel {
    std::string Name;
    int Value = 0;
    int Version = 0;
};

struct PlayerProfileModel {
    std::string AvatarUrl;
    std::string Created;  // ISO 8601 time, as sent
    std::string DisplayName;
    std::string LastLogin;  // ISO 8601 time, as sent
    std::string PlayerId;
    std::string PublisherId;
    std::vector<StatisticModel> Statistics;
    std::string TitleId;
};

// Answer of both logins.
struct LoginResult {
    std::optional<EntityTokenResponse> EntityToken;
    std::string LastLoginTime;
    bool NewlyCreated = false;
    std::string PlayFabId;
    std::string SessionTicket;
};

struct LoginWithAndroidDeviceIDRequest {
    std::string AndroidDevice;
    std::string AndroidDeviceId;
    std::optional<bool> CreateAccount;
    std::map<std::string, std::string> CustomTags;
    std::string OS;
    std::string TitleId;  // PlayFabSettings::TitleId() when empty
};

struct LoginWithCustomIDRequest {
    std::optional<bool> CreateAccount;
    std::string CustomId;
    std::map<std::string, std::string> CustomTags;
    std::string TitleId;  // PlayFabSettings::TitleId() when empty
};

struct GetPlayerProfileRequest {
    std::map<std::string, std::string> CustomTags;
    std::string PlayFabId;
    std::optional<PlayerProfileViewConstraints> ProfileConstraints;
};

struct GetPlayerProfileResult {
    std::optional<PlayerProfileModel> PlayerProfile;
};

struct StatisticNameVersion {
    std::string StatisticName;
    std::uint32_t Version = 0;
};

struct GetPlayerStatisticsRequest {
    std::map<std::string, std::string> CustomTags;
    std::vector<std::string> StatisticNames;
    std::vector<StatisticNameVersion> StatisticNameVersions;
};

struct StatisticValue {
    std::string StatisticName;
    int Value = 0;
    std::uint32_t Version = 0;
};

struct GetPlayerStatisticsResult {
    std::vector<StatisticValue> Statistics;
};

struct StatisticUpdate {
    std::string StatisticName;
    int Value = 0;
    std::optional<std::uint32_t> Version;
};

struct UpdatePlayerStatisticsRequest {
    std::map<std::string, std::string> CustomTags;
    std::vector<StatisticUpdate> Statistics;
};

struct UpdatePlayerStatisticsResult {};

struct UpdateUserTitleDisplayNameRequest {
    std::map<std::string, std::string> CustomTags;
    std::string DisplayName;
};

struct UpdateUserTitleDisplayNameResult {
    std::string DisplayName;
};

struct GetLeaderboardRequest {
    std::map<std::string, std::string> CustomTags;
    std::optional<int> MaxResultsCount;
    std::optional<PlayerProfileViewConstraints> ProfileConstraints;
    int StartPosition = 0;
    std::string StatisticName;
    std::optional<int> Version;
};

struct PlayerLeaderboardEntry {
    std::string DisplayName;
    std::string PlayFabId;
    int Position = 0;
    std::optional<PlayerProfileModel> Profile;
    int StatValue = 0;
};

struct GetLeaderboardResult {
    std::vector<PlayerLeaderboardEntry> Leaderboard;
    std::string NextReset;
    int Version = 0;
};

// The login result as JSON text for logs: every member, with the session ticket and
// the entity token masked so that no credential reaches a log line.
std::string ToLogJson(const LoginResult& result);

}  // namespace PlayFab::ClientModels
