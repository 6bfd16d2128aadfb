/*
 * Checks how a request URL is put together from a title id, a base URL template and an API path.
 * The settings are static and so outlive a single test, which is why the fixture resets them after
 * each one.
 */
#include "playfab/PlayFabSettings.h"

#include <gtest/gtest.h>

namespace {

using PlayFab::PlayFabSettings;

class PlayFabSettingsTest : public ::testing::Test {
protected:
    void TearDown() override { PlayFabSettings::Reset(); }
};

TEST_F(PlayFabSettingsTest, DefaultBaseUrlHoldsTheTitleId) {
    PlayFabSettings::SetTitleId("B5A7");
    // The template is returned with its placeholder unfilled; the title id goes in when GetUrl
    // builds the address.
    EXPECT_EQ(PlayFabSettings::BaseUrl(), "https://{titleId}.playfabapi.com");
    EXPECT_EQ(PlayFabSettings::GetUrl("/Client/LoginWithAndroidDeviceID"),
              "https://B5A7.playfabapi.com/Client/LoginWithAndroidDeviceID");
}

TEST_F(PlayFabSettingsTest, ConfiguredBaseUrl) {
    PlayFabSettings::SetTitleId("B5A7");
    // The base ends in a slash and the path starts with one, yet the result has a single slash
    // between them.
    PlayFabSettings::SetBaseUrl("http://127.0.0.1:8099/");
    EXPECT_EQ(PlayFabSettings::GetUrl("/Client/GetLeaderboard"),
              "http://127.0.0.1:8099/Client/GetLeaderboard");
    // The placeholder also works inside the path of a base, and a missing slash between base and
    // path is added.
    PlayFabSettings::SetBaseUrl("http://127.0.0.1:8099/playfab/{titleId}");
    EXPECT_EQ(PlayFabSettings::GetUrl("Client/GetLeaderboard"),
              "http://127.0.0.1:8099/playfab/B5A7/Client/GetLeaderboard");
}

TEST_F(PlayFabSettingsTest, ResetRestoresDefaults) {
    PlayFabSettings::SetTitleId("X");
    PlayFabSettings::SetBaseUrl("http://127.0.0.1:1");
    PlayFabSettings::Reset();
    EXPECT_EQ(PlayFabSettings::TitleId(), "");
    EXPECT_EQ(PlayFabSettings::BaseUrl(), "https://{titleId}.playfabapi.com");
}

}  // namespace
