/*
 * Checks the translation between the client models and JSON in both directions, comparing whole
 * texts so that member order counts too. Requests must leave out what was not set, results must
 * tolerate missing or mistyped members, and the log form of a login must not show its credentials.
 */
#include "playfab/ClientModels.h"
#include "playfab/ClientModelsJson.h"

#include <gtest/gtest.h>

namespace {

using namespace PlayFab::ClientModels;

TEST(ClientModelsJsonTest, UnsetMembersAreLeftOut) {
    EXPECT_EQ(net::ToJsonText(ToJson(LoginWithCustomIDRequest{})), "{}");
    EXPECT_EQ(net::ToJsonText(ToJson(GetPlayerStatisticsRequest{})), "{}");
    // Statistics is written even when empty, as is StartPosition below with its default of 0; the
    // other unset members vanish.
    EXPECT_EQ(net::ToJsonText(ToJson(UpdatePlayerStatisticsRequest{})), R"({"Statistics":[]})");

    GetLeaderboardRequest board;
    board.StatisticName = "PlayerHighScore";
    EXPECT_EQ(net::ToJsonText(ToJson(board)), R"({"StartPosition":0,"StatisticName":"PlayerHighScore"})");
}

TEST(ClientModelsJsonTest, EveryMemberWhenSet) {
    LoginWithAndroidDeviceIDRequest login;
    login.AndroidDevice = "Pixel";
    login.AndroidDeviceId = "id";
    // A false that was set is still written, unlike a member left unset.
    login.CreateAccount = false;
    login.CustomTags = {{"build", "7"}};
    login.OS = "14";
    login.TitleId = "T";
    EXPECT_EQ(
        net::ToJsonText(ToJson(login)),
        R"({"AndroidDevice":"Pixel","AndroidDeviceId":"id","CreateAccount":false,"CustomTags":{"build":"7"},)"
        R"("OS":"14","TitleId":"T"})");

    UpdatePlayerStatisticsRequest update;
    // The second entry has no version, so its object ends after Value instead of carrying a null.
    update.Statistics = {{"A", -3, 2u}, {"B", 5, std::nullopt}};
    EXPECT_EQ(
        net::ToJsonText(ToJson(update)),
        R"({"Statistics":[{"StatisticName":"A","Value":-3,"Version":2},{"StatisticName":"B","Value":5}]})");

    GetPlayerStatisticsRequest stats;
    stats.StatisticNames = {"A"};
    stats.StatisticNameVersions = {{"A", 4}};
    EXPECT_EQ(net::ToJsonText(ToJson(stats)),
              R"({"StatisticNames":["A"],"StatisticNameVersions":[{"StatisticName":"A","Version":4}]})");

    GetPlayerProfileRequest profile;
    profile.PlayFabId = "P";
    // Once the constraints exist, all their flags are written, the false ones included.
    profile.ProfileConstraints = PlayerProfileViewConstraints{};
    profile.ProfileConstraints->ShowDisplayName = true;
    EXPECT_EQ(net::ToJsonText(ToJson(profile)),
              R"({"PlayFabId":"P","ProfileConstraints":{"ShowAvatarUrl":false,"ShowCreated":false,)"
              R"("ShowDisplayName":true,"ShowLastLogin":false,"ShowStatistics":false}})");
}

TEST(ClientModelsJsonTest, MistypedOrMissingMembersKeepDefaults) {
    // The array has three entries, but "junk" is not an object and is dropped, so the one with a
    // Profile ends up at index 1. In the first entry the number 7 and the text "high" leave the
    // defaults in place, while Position is still read.
    GetLeaderboardResult board;
    FromJson(*net::ParseJson(R"({"Leaderboard":[{"DisplayName":7,"StatValue":"high","Position":2},"junk",)"
                             R"({"Profile":{"DisplayName":"P"}}],"Version":"x"})"),
             board);
    ASSERT_EQ(board.Leaderboard.size(), 2u);
    EXPECT_EQ(board.Leaderboard[0].DisplayName, "");
    EXPECT_EQ(board.Leaderboard[0].StatValue, 0);
    EXPECT_EQ(board.Leaderboard[0].Position, 2);
    ASSERT_TRUE(board.Leaderboard[1].Profile.has_value());
    EXPECT_EQ(board.Leaderboard[1].Profile->DisplayName, "P");
    EXPECT_EQ(board.Version, 0);

    LoginResult login;
    FromJson(nlohmann::json::object(), login);
    EXPECT_EQ(login.SessionTicket, "");
    EXPECT_FALSE(login.EntityToken.has_value());
}

TEST(ClientModelsJsonTest, LogJsonMasksCredentials) {
    LoginResult login;
    login.PlayFabId = "F00D";
    login.SessionTicket = "SECRET-TICKET";
    login.NewlyCreated = true;
    login.EntityToken =
        EntityTokenResponse{EntityKey{"E1", "title_player_account"}, "SECRET-ENTITY", "2024-05-02"};
    const std::string text = ToLogJson(login);
    // Both credentials start with the same word, so one search covers the ticket and the nested
    // entity token.
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    EXPECT_EQ(text,
              R"({"EntityToken":{"Entity":{"Id":"E1","Type":"title_player_account"},"EntityToken":"***",)"
              R"("TokenExpiration":"2024-05-02"},"LastLoginTime":"","NewlyCreated":true,"PlayFabId":"F00D",)"
              R"("SessionTicket":"***"})");
}

}  // namespace
