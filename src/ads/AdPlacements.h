#pragma once
// Where the banner and the interstitial appear, following the UI's named game events:
// - the banner on the main menu ("OnLogin", "OnGuestLogin", "MainMenu"), for guests only
//   (AdManager::DisplayBannerAd hides it from a signed-in player), and off again when the menu
//   gives way to a match or to the sign-in screens ("StartGame", "OnGameLoaded", "OnLogout",
//   "OnLoginFailed"), so that it never covers play;
// - the interstitial when a guest comes back to the main menu from an innings ("MainMenu"),
//   at most once every interstitialIntervalSeconds of real time, the first no sooner than
//   that after the run starts.
// Place it beside AdManager. Scene setting interstitialIntervalSeconds (180); the deployment
// configuration's ads.interstitial_interval_seconds overrides it.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

class AdPlacements : public engine::Component {
public:
    float interstitialIntervalSeconds = 180;

    void OnGameEvent(const std::string& name);
    // When the next interstitial may show, in unscaled seconds.
    double nextInterstitialTime() const { return lastInterstitial_ + interstitialIntervalSeconds; }

    void Serialize(engine::Archive& a) override;
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void ShowInterstitialIfDue();

    engine::Connection gameEvents_;
    double lastInterstitial_ = 0;
};
