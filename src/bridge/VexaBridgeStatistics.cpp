// The "PlayerHighScore" statistic, the PlayFab display name and the leaderboard.
#include "bridge/VexaBridge.h"
#include "engine/Log.h"
#include "playfab/PlayFabClientAPI.h"

namespace Velloran {

namespace {

using engine::Log;
namespace Models = PlayFab::ClientModels;

// The same name is used to find the saved score, to post a new one and to ask for the board, so
// the three have to change together.
constexpr const char* kHighScoreStatistic = "PlayerHighScore";
constexpr int kLeaderboardSize = 20;

}  // namespace

// Posting takes two steps: the new score is only stored here, and the reply to the statistics
// request decides whether it is sent. Guests stop before either step, so their scores stay off the
// leaderboard.
void VexaBridge::SetLeaderboardStats(int playerHighScore) {
    if (!_instance) {
        Log::Warning("No bridge in this run; the score is not posted");
        return;
    }
    if (IsGuest()) return;
    _instance->highscore = playerHighScore;
    _instance->GetStatistics();
    Log::Info("Saved Score " + std::to_string(_instance->savedScore));
}

void VexaBridge::GetLeaderboard() {
    if (!_instance) {
        Log::Warning("No bridge in this run; no leaderboard is fetched");
        return;
    }
    _instance->FetchLeaderboard();
}

// A failed request is only logged. As the comparison and the board fetch both hang on the success
// reply, neither happens then.
void VexaBridge::GetStatistics() {
    PlayFab::PlayFabClientAPI::GetPlayerStatistics(
        Models::GetPlayerStatisticsRequest{},
        lifetime_.Guard([this](const Models::GetPlayerStatisticsResult& r) { OnGetStatistics(r); }),
        lifetime_.Guard([](const PlayFab::PlayFabError& e) { Log::Error(e.GenerateErrorReport()); }));
}

void VexaBridge::OnGetStatistics(const Models::GetPlayerStatisticsResult& result) {
    Log::Info("Received the following Statistics:");
    for (const Models::StatisticValue& statistic : result.Statistics) {
        // When the reply does not contain this statistic, savedScore keeps the value it had
        // before.
        if (statistic.StatisticName == kHighScoreStatistic) savedScore = statistic.Value;
        Log::Info("Statistic (" + statistic.StatisticName + "): " + std::to_string(statistic.Value));
    }
    // Has to follow the loop, which brings savedScore up to date for the comparison.
    CheckAndSetScoreInLeaderboard();
    FetchLeaderboard();
}

void VexaBridge::CheckAndSetScoreInLeaderboard() {
    // Only a strictly better score is posted. With 120 saved, 120 and 90 end here, while 121 goes
    // on to update both the name and the statistic.
    if (savedScore >= highscore) return;

    // The leaderboard shows the wallet name. Until the user details have arrived there is no
    // name to give, and an empty one would only be refused.
    if (currentUser && !currentUser->displayName.empty()) {
        Models::UpdateUserTitleDisplayNameRequest nameRequest;
        nameRequest.DisplayName = currentUser->displayName;
        // The name and the score go out as two separate requests, and neither waits for the other,
        // so a refused name does not hold back the score. Their callbacks only write to the log
        // and capture nothing, which is why they need no lifetime guard.
        PlayFab::PlayFabClientAPI::UpdateUserTitleDisplayName(
            nameRequest,
            [](const Models::UpdateUserTitleDisplayNameResult& r) {
                Log::Info("The player's display name is now: " + r.DisplayName);
            },
            [](const PlayFab::PlayFabError& e) { Log::Error(e.GenerateErrorReport()); });
    } else {
        Log::Warning("No wallet user details yet; the PlayFab display name is left as it is");
    }

    Models::UpdatePlayerStatisticsRequest statisticsRequest;
    statisticsRequest.Statistics.push_back(
        Models::StatisticUpdate{kHighScoreStatistic, highscore, std::nullopt});
    PlayFab::PlayFabClientAPI::UpdatePlayerStatistics(
        statisticsRequest,
        [](const Models::UpdatePlayerStatisticsResult&) { Log::Info("User statistics updated"); },
        [](const PlayFab::PlayFabError& e) { Log::Error(e.GenerateErrorReport()); });
}

void VexaBridge::FetchLeaderboard() {
    Models::GetLeaderboardRequest request;
    request.StatisticName = kHighScoreStatistic;
    // Positions count from zero, so a start of 0 with 20 results asks for the top twenty.
    request.StartPosition = 0;
    request.MaxResultsCount = kLeaderboardSize;
    PlayFab::PlayFabClientAPI::GetLeaderboard(
        request, lifetime_.Guard([this](const Models::GetLeaderboardResult& r) { OnGetLeaderBoard(r); }),
        lifetime_.Guard([this](const PlayFab::PlayFabError& e) { OnErrorLeaderBoard(e); }));
}

// Raising the event hands the whole result to the subscribers; the menu builds its rows from it.
// The loop after it only logs the entries.
void VexaBridge::OnGetLeaderBoard(const Models::GetLeaderboardResult& result) {
    OnLeaderboardHandlerStatusChanged.Raise(result);
    for (const Models::PlayerLeaderboardEntry& entry : result.Leaderboard)
        Log::Info(entry.DisplayName + " : " + std::to_string(entry.StatValue));
}

// No event is raised on failure, so subscribers are not told and whatever they show stays as it
// is.
void VexaBridge::OnErrorLeaderBoard(const PlayFab::PlayFabError& error) {
    Log::Info(error.GenerateErrorReport());
}

}  // namespace Velloran
