// Where the banner and the interstitial show: the banner on the main menu for guests, the
// interstitial when a guest comes home from an innings, at most once per interval.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdsFixture.h"
#include "ads/AdPlacements.h"
#include "engine/Time.h"

namespace {

using engine::ui::Navigation;

// Sends game events through Navigation and checks what AdPlacements makes AdManager show on the
// fake service. The banner depends on the latest event it knows and on the player being a guest;
// the interstitial also needs enough real time since the start or since the last one shown. Tests
// set the bridge and the configuration before MakeAds, then move the clock with RunUntil.
class AdPlacementsTest : public adstest::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        fake = UseFake();
        fake->autoLoad = true;
    }
    AdPlacements* MakeAds() {
        AdManager* m = MakeAdManager();
        placements = m->sceneObject().AddComponent<AdPlacements>();
        Frame();
        return placements;
    }
    // Runs until `seconds` of real time have passed since the start.
    static void RunUntil(double seconds) {
        while (engine::Time::unscaledTime() + 1e-9 < seconds) Frame(0.25);
    }
    int InterstitialShows() const {
        // Adds up all interstitials, since each one closed is replaced by a new object whose own
        // count starts at zero.
        int n = 0;
        for (const auto& i : fake->interstitials) n += i->shows;
        return n;
    }
    // Closes the interstitial on screen, as the player would.
    void CloseInterstitial() {
        for (const auto& i : fake->interstitials)
            if (i->IsShowing()) i->Close();
        // Close only queues its event, so the list does not grow during the loop above. These
        // frames deliver it and let the replacement load.
        Frames(2);
    }

    std::shared_ptr<adstest::FakeMobileAds> fake;
    AdPlacements* placements = nullptr;
};

TEST_F(AdPlacementsTest, TheBannerFollowsTheMainMenuForAGuest) {
    MakeBridge(true);
    MakeAds();
    // The steps share one run, so their order matters. The unknown last event shows the banner
    // only because the step before it did.
    struct Step {
        const char* event;
        bool shown;
    } steps[] = {
        {"OnGuestLogin", true},   {"StartGame", false},   {"OnGameLoaded", false},
        {"MainMenu", true},       {"OnLogout", false},    {"OnLogin", true},
        {"OnLoginFailed", false}, {"OnGuestLogin", true}, {"SomethingElse", true},
    };
    for (const Step& s : steps) {
        Navigation::SendGameEvent(s.event);
        EXPECT_EQ(fake->banner().IsVisible(), s.shown) << "after " << s.event;
    }
}

TEST_F(AdPlacementsTest, ASignedInPlayerNeverSeesTheBannerOrAnInterstitial) {
    MakeBridge(false);
    engine::Configuration::Set("ads.interstitial_interval_seconds", "10");
    MakeAds();
    // Goes well past the 10 s interval, so the interstitial is held back by the sign-in and not by
    // the clock.
    RunUntil(30);
    for (const char* e : {"OnLogin", "MainMenu", "OnGuestLogin"}) {
        Navigation::SendGameEvent(e);
        EXPECT_FALSE(fake->banner().IsVisible()) << e;
    }
    EXPECT_EQ(InterstitialShows(), 0);
}

TEST_F(AdPlacementsTest, TheInterstitialShowsOnComingHomeAtMostOncePerInterval) {
    MakeBridge(true);
    engine::Configuration::Set("ads.interstitial_interval_seconds", "60");
    MakeAds();
    EXPECT_FLOAT_EQ(placements->interstitialIntervalSeconds, 60);
    // With a 60 s interval, 59 is too early and 61 shows the first. The next is due from 121, so
    // 100 and 119 show nothing and 125 does. The long gap before 300 still earns only one.
    struct Visit {
        double at;
        int shows;  // interstitials shown so far, after coming home then
    } visits[] = {{10, 0}, {59, 0}, {61, 1}, {100, 1}, {119, 1}, {125, 2}, {300, 3}};
    int before = 0;
    for (const Visit& v : visits) {
        RunUntil(v.at);
        Navigation::SendGameEvent("StartGame");
        EXPECT_EQ(InterstitialShows(), before) << "a match start shows nothing, at " << v.at << " s";
        Navigation::SendGameEvent("MainMenu");
        EXPECT_EQ(InterstitialShows(), v.shows) << "home at " << v.at << " s";
        if (v.shows > before) CloseInterstitial();
        before = v.shows;
    }
}

TEST_F(AdPlacementsTest, AnInterstitialThatIsNotReadyIsNotCountedAgainstTheInterval) {
    MakeBridge(true);
    fake->autoLoad = false;
    engine::Configuration::Set("ads.interstitial_interval_seconds", "20");
    MakeAds();
    RunUntil(25);
    Navigation::SendGameEvent("MainMenu");
    EXPECT_EQ(InterstitialShows(), 0);
    fake->interstitial().Loaded();
    Frame();
    // Had the failed attempt at 25 s counted, the next chance would be at 45 s; showing at 26 s
    // proves that only a real showing restarts the interval.
    RunUntil(26);
    Navigation::SendGameEvent("MainMenu");
    EXPECT_EQ(InterstitialShows(), 1);
}

TEST_F(AdPlacementsTest, TheSceneSettingIsTheIntervalWithoutAConfiguredOne) {
    MakeBridge(true);
    AdManager* m = MakeAdManager();
    auto* p = m->sceneObject().AddComponent<AdPlacements>();
    EXPECT_FLOAT_EQ(p->interstitialIntervalSeconds, 180);
    Frame();
    // The default of 180 s also holds back the first interstitial, counted from the start: 170 is
    // too early and 181 is enough.
    RunUntil(170);
    Navigation::SendGameEvent("MainMenu");
    EXPECT_EQ(InterstitialShows(), 0);
    RunUntil(181);
    Navigation::SendGameEvent("MainMenu");
    EXPECT_EQ(InterstitialShows(), 1);
}

TEST_F(AdPlacementsTest, ADisabledPlacementsComponentNoLongerListens) {
    MakeBridge(true);
    MakeAds();
    placements->SetEnabled(false);
    Navigation::SendGameEvent("OnGuestLogin");
    EXPECT_FALSE(fake->banner().IsVisible());
    placements->SetEnabled(true);
    Navigation::SendGameEvent("OnGuestLogin");
    EXPECT_TRUE(fake->banner().IsVisible());
}

}  // namespace
