// The advertising controller over a scripted service: what it requests, when it shows, and
// how each viewing ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "ads/RegisterAdComponents.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"

namespace {

using adstest::FakeMobileAds;

// Drives AdManager against a fake service that records each request and lets a test play the
// service's part by reporting Loaded, Fail, Earn, Close or Leave. A report only queues an event;
// the controller reacts on the next Frame, so the tests report, run a frame and then check. Spent
// or failed advertisements are replaced by new objects, which the fake appends to its lists, so
// list sizes count requests. The fake's banner(), interstitial() and reward() give the newest of
// each kind, and a test that needs an earlier one keeps its own pointer.
class AdManagerTest : public adstest::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        fake = UseFake();
    }
    // A controller whose three advertisements have loaded.
    AdManager* MakeLoaded() {
        AdManager* m = MakeAdManager();
        fake->banner().Loaded();
        fake->interstitial().Loaded();
        fake->reward().Loaded();
        // Delivers the three queued reports. Without this frame the controller would still regard
        // its advertisements as not loaded.
        Frame();
        return m;
    }

    std::shared_ptr<FakeMobileAds> fake;
};

TEST_F(AdManagerTest, StartsTheServiceAndLoadsOneOfEachKind) {
    AdManager* m = MakeAdManager();
    EXPECT_EQ(AdManager::_instance, m);
    EXPECT_EQ(fake->initializations, 1);
    EXPECT_EQ(fake->appId, "ca-app-pub-3940256099942544~3347511713");
    ASSERT_EQ(fake->banners.size(), 1u);
    ASSERT_EQ(fake->interstitials.size(), 1u);
    ASSERT_EQ(fake->rewarded.size(), 1u);
    EXPECT_EQ(fake->banner().adUnitId(), "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(fake->interstitial().adUnitId(), "ca-app-pub-3940256099942544/1033173712");
    EXPECT_EQ(fake->reward().adUnitId(), "ca-app-pub-3940256099942544/5224354917");
    EXPECT_EQ(fake->banner().size(), (AdSize{320, 50}));
    EXPECT_EQ(fake->banner().position(), AdPosition::Bottom);
    EXPECT_EQ(fake->banner().loads, 1);
    EXPECT_EQ(fake->interstitial().loads, 1);
    EXPECT_EQ(fake->reward().loads, 1);
    // Loaded hidden: the banner shows only through DisplayBannerAd.
    EXPECT_FALSE(fake->banner().IsShown());
}

TEST_F(AdManagerTest, TheConfigurationSetsTheIdsInUse) {
    // The ids have to be in the configuration before MakeAdManager, because the service is started
    // and the three requests are made by the time it returns.
    engine::Configuration::Set("ads.app_id", "app-1");
    engine::Configuration::Set("ads.banner_id", "banner-1");
    engine::Configuration::Set("ads.interstitial_id", "interstitial-1");
    engine::Configuration::Set("ads.rewarded_id", "rewarded-1");
    MakeAdManager();
    EXPECT_EQ(fake->appId, "app-1");
    EXPECT_EQ(fake->banner().adUnitId(), "banner-1");
    EXPECT_EQ(fake->interstitial().adUnitId(), "interstitial-1");
    EXPECT_EQ(fake->reward().adUnitId(), "rewarded-1");
}

TEST_F(AdManagerTest, WithoutAServiceNothingIsRequestedAndEveryOperationIsHarmless) {
    // Takes away the fake that SetUp installed, before any controller exists. The guest bridge
    // made next rules out a missing or signed-in player as the reason that no banner appears.
    MobileAds::SetProvider(nullptr);
    MakeBridge(true);
    engine::LogCapture log;
    AdManager* m = MakeAdManager();
    EXPECT_TRUE(log.Contains("No advertising service"));
    int calls = 0;
    AdManager::DisplayBannerAd();
    AdManager::HideBannerAd();
    AdManager::DisplayInterstitialAd();
    // Both callbacks raise the same counter, so zero at the end means that neither success nor
    // failure was reported for an advertisement that never existed.
    AdManager::DisplayRewardAd([&] { ++calls; }, [&] { ++calls; });
    Frames(3);
    EXPECT_EQ(m->bannerAd, nullptr);
    EXPECT_FALSE(AdManager::IsRewardAdLoaded());
    EXPECT_EQ(calls, 0);
}

// One viewing ends in exactly one of the two callbacks, however its events arrive.
TEST_F(AdManagerTest, ARewardedViewingEndsInExactlyOneCallback) {
    // Each case lists the service's reports and the frames between them. In the second, the first
    // frame delivers the reward and success becomes 1; the close arriving a frame later must leave
    // fail at 0. In the fourth, the close has already settled the viewing as failed, so the late
    // reward must leave success at 0.
    struct Case {
        const char* name;
        std::vector<std::string> steps;  // "earn", "close", "frame"
        int success, fail;
    } cases[] = {
        {"reward, then the close in the same pass", {"earn", "close", "frame"}, 1, 0},
        {"reward, then the close a frame later", {"earn", "frame", "close", "frame"}, 1, 0},
        {"closed without the reward", {"close", "frame"}, 0, 1},
        {"closed, then a late reward", {"close", "frame", "earn", "frame"}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts over with an empty queue and a new fake. Otherwise events left from
        // the case before could reach this controller, and the count of two rewarded requests
        // below would include earlier ones.
        ResetEngine();
        AdEventQueue::Clear();
        fake = UseFake();
        AdManager* m = MakeLoaded();
        ASSERT_TRUE(AdManager::IsRewardAdLoaded());
        // Holds on to the advertisement being viewed. Once the viewing ends, the fake's newest one
        // is its replacement, and a late reward has to come from the old one to test anything.
        auto viewed = fake->rewarded.back();
        int success = 0, fail = 0;
        AdManager::DisplayRewardAd([&] { ++success; }, [&] { ++fail; });
        EXPECT_EQ(viewed->shows, 1);
        for (const std::string& step : c.steps) {
            if (step == "earn") viewed->Earn();
            if (step == "close") viewed->Close();
            if (step == "frame") Frame();
        }
        EXPECT_EQ(success, c.success);
        EXPECT_EQ(fail, c.fail);
        // The viewing's end requested the next one, which has not loaded yet.
        EXPECT_EQ(fake->rewarded.size(), 2u);
        EXPECT_NE(m->rewardAd.get(), viewed.get());
        EXPECT_FALSE(AdManager::IsRewardAdLoaded());
    }
}

TEST_F(AdManagerTest, ShowingARewardedAdWithNothingLoadedShowsAndCallsNothingButKeepsTheCallbacks) {
    MakeAdManager();
    int success = 0, fail = 0;
    // Nothing has loaded, so nothing is shown, but the controller keeps both callbacks instead of
    // reporting a failure. A caller that must not wait should ask IsRewardAdLoaded first.
    AdManager::DisplayRewardAd([&] { ++success; }, [&] { ++fail; });
    Frames(3);
    EXPECT_EQ(fake->reward().shows, 0);
    EXPECT_EQ(success + fail, 0);
    // The stored callbacks take the next viewing's events.
    fake->reward().Loaded();
    Frame();
    // No second DisplayRewardAd comes before this reward, so a success count of 1 can only come
    // from the callbacks stored by the earlier call.
    fake->reward().Earn();
    Frame();
    EXPECT_EQ(success, 1);
    EXPECT_EQ(fail, 0);
}

TEST_F(AdManagerTest, RewardReadinessIsFalseFromEachRequestUntilThatAdvertisementHasLoaded) {
    MakeAdManager();
    EXPECT_FALSE(AdManager::IsRewardAdLoaded());
    fake->reward().Loaded();
    EXPECT_FALSE(AdManager::IsRewardAdLoaded()) << "events arrive on the main loop, not inside the report";
    engine::LogCapture log;
    Frame();
    EXPECT_TRUE(AdManager::IsRewardAdLoaded());
    EXPECT_TRUE(log.Contains("Reward Ad Ready"));

    // Empty callbacks are allowed: the viewing still ends and the next advertisement is still
    // requested. The requests add up to 3: the first is closed, the second fails and the third
    // loads.
    AdManager::DisplayRewardAd({}, {});
    fake->reward().Close();
    Frame();
    EXPECT_FALSE(AdManager::IsRewardAdLoaded());
    fake->reward().Fail();
    Frame();
    EXPECT_FALSE(AdManager::IsRewardAdLoaded());
    fake->reward().Loaded();
    Frame();
    EXPECT_TRUE(AdManager::IsRewardAdLoaded());
    EXPECT_EQ(fake->rewarded.size(), 3u);
}

// With no fill, every kind is requested again at once and nothing can be shown.
TEST_F(AdManagerTest, NoFillRequestsAFreshAdvertisementOfThatKindAtOnce) {
    MakeBridge(true);
    AdManager* m = MakeAdManager();
    // Each round fails the newest advertisement of every kind, and one frame must bring exactly
    // one replacement for each: 2 of a kind after the first round, 4 after the third.
    for (int round = 1; round <= 3; ++round) {
        fake->banner().Fail(AdError::NoFill());
        fake->interstitial().Fail(AdError::NoFill());
        fake->reward().Fail(AdError::NoFill());
        Frame();
        EXPECT_EQ(fake->banners.size(), 1u + round);
        EXPECT_EQ(fake->interstitials.size(), 1u + round);
        EXPECT_EQ(fake->rewarded.size(), 1u + round);
        // One load on the newest banner shows that a retry makes a new object and loads it once,
        // rather than loading the failed one again.
        EXPECT_EQ(fake->banner().loads, 1);
    }
    int calls = 0;
    AdManager::DisplayBannerAd();
    AdManager::DisplayInterstitialAd();
    AdManager::DisplayRewardAd([&] { ++calls; }, [&] { ++calls; });
    Frames(2);
    EXPECT_FALSE(fake->banner().IsVisible());
    EXPECT_EQ(fake->interstitial().shows, 0);
    EXPECT_EQ(fake->reward().shows, 0);
    EXPECT_FALSE(AdManager::IsRewardAdLoaded());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m->interstitialAd.get(), fake->interstitials.back().get());
}

TEST_F(AdManagerTest, TheBannerShowsToGuestsOnlyAndHidesFromSignedInPlayers) {
    struct Case {
        const char* name;
        bool bridge, guest, shown;
    } cases[] = {
        {"guest", true, true, true},
        {"signed-in player", true, false, false},
        {"no bridge in the run", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        AdEventQueue::Clear();
        // Clears the static pointer so that the last case really runs without a bridge. With none
        // to say that the player is a guest, the banner has to stay hidden.
        Velloran::VexaBridge::_instance = nullptr;
        fake = UseFake();
        if (c.bridge) MakeBridge(c.guest);
        MakeLoaded();
        AdManager::DisplayBannerAd();
        EXPECT_EQ(fake->banner().IsVisible(), c.shown);
    }
}

TEST_F(AdManagerTest, SigningInHidesABannerShownToTheGuest) {
    Velloran::VexaBridge* bridge = MakeBridge(true);
    MakeLoaded();
    AdManager::DisplayBannerAd();
    ASSERT_TRUE(fake->banner().IsVisible());
    // The guest flag is read on every DisplayBannerAd, not remembered from the first. For a
    // signed-in player that same call hides a banner already on screen, so no separate
    // HideBannerAd is needed.
    bridge->isGuest = false;
    AdManager::DisplayBannerAd();
    EXPECT_FALSE(fake->banner().IsVisible());
    bridge->isGuest = true;
    AdManager::DisplayBannerAd();
    AdManager::HideBannerAd();
    EXPECT_FALSE(fake->banner().IsVisible());
}

TEST_F(AdManagerTest, ABannerThatFailsIsReplacedAndTheNewOneStaysHiddenUntilAskedAgain) {
    MakeBridge(true);
    AdManager* m = MakeLoaded();
    AdManager::DisplayBannerAd();
    auto first = fake->banners.front();
    ASSERT_TRUE(first->IsVisible());

    // This failure hits a banner that had loaded and was on screen, unlike a failed first load.
    // The replacement does not inherit its visibility, so the screen stays empty until
    // DisplayBannerAd is called again.
    first->Fail(AdError::NetworkError("refresh failed"));
    Frame();
    ASSERT_EQ(fake->banners.size(), 2u);
    auto second = fake->banners.back();
    EXPECT_EQ(m->bannerAd.get(), second.get());
    // The earlier banner leaves the screen with its place.
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_FALSE(first->IsVisible());
    EXPECT_EQ(second->loads, 1);
    second->Loaded();
    Frame();
    EXPECT_FALSE(second->IsVisible()) << "hidden until DisplayBannerAd";
    AdManager::DisplayBannerAd();
    EXPECT_TRUE(second->IsVisible());
    // The earlier banner's events are no longer handled.
    first->Fail();
    Frame();
    EXPECT_EQ(fake->banners.size(), 2u);
}

TEST_F(AdManagerTest, LeavingTheGameThroughTheBannerEndsBannersForTheRun) {
    MakeBridge(true);
    AdManager* m = MakeLoaded();
    AdManager::DisplayBannerAd();
    // Leaving destroys the banner without requesting another, in contrast to a failure. The
    // controller goes on holding the destroyed object, so the display and hide calls that follow
    // must cope with it and leave it invisible.
    fake->banner().Leave();
    Frame();
    EXPECT_TRUE(fake->banner().IsDestroyed());
    AdManager::DisplayBannerAd();
    AdManager::HideBannerAd();
    EXPECT_FALSE(fake->banner().IsVisible());
    EXPECT_EQ(fake->banners.size(), 1u);
    EXPECT_EQ(m->bannerAd.get(), fake->banners.front().get());
}

TEST_F(AdManagerTest, TheInterstitialShowsOnlyWhenLoadedAndIsReplacedWhenClosedOrLeft) {
    AdManager* m = MakeAdManager();
    AdManager::DisplayInterstitialAd();
    EXPECT_EQ(fake->interstitial().shows, 0);
    fake->interstitial().Loaded();
    Frame();
    AdManager::DisplayInterstitialAd();
    // The second call comes with no frame and no close in between, so the controller itself must
    // know that this creative has been used.
    AdManager::DisplayInterstitialAd();
    EXPECT_EQ(fake->interstitial().shows, 1) << "a loaded creative is shown once";

    auto first = fake->interstitials.front();
    first->Close();
    Frame();
    ASSERT_EQ(fake->interstitials.size(), 2u);
    EXPECT_TRUE(first->IsDestroyed());

    auto second = fake->interstitials.back();
    second->Loaded();
    Frame();
    AdManager::DisplayInterstitialAd();
    // Leaving ends the viewing just as closing does, with no Close report needed. The close of the
    // first and the leaving of the second each bring one replacement, which makes 3.
    second->Leave();
    Frame();
    EXPECT_TRUE(second->IsDestroyed());
    ASSERT_EQ(fake->interstitials.size(), 3u);
    EXPECT_EQ(m->interstitialAd.get(), fake->interstitials.back().get());
    EXPECT_EQ(fake->interstitial().loads, 1);
}

TEST_F(AdManagerTest, TheLastControllerCreatedIsTheInstanceUntilItIsDestroyed) {
    AdManager* first = MakeAdManager();
    AdManager* second = MakeAdManager();
    EXPECT_EQ(AdManager::_instance, second);
    // Kept before the controller goes, so that the banner can still be examined afterwards. The
    // pointer to the second controller must not be used once it has been destroyed.
    auto banner = fake->banners.back();
    engine::Destroy(&second->sceneObject());
    Frame();
    // The instance becomes null rather than falling back to the first controller, although that
    // one is still alive and keeps its own advertisements.
    EXPECT_EQ(AdManager::_instance, nullptr);
    EXPECT_TRUE(banner->IsDestroyed());
    EXPECT_TRUE(fake->rewarded.back()->IsDestroyed());
    EXPECT_FALSE(first->bannerAd->IsDestroyed());
}

TEST_F(AdManagerTest, ItIsRegisteredForSceneFiles) {
    RegisterAdComponents();
    auto c = engine::ComponentRegistry::Create("AdManager");
    ASSERT_NE(c, nullptr);
    EXPECT_NE(dynamic_cast<AdManager*>(c.get()), nullptr);
    EXPECT_TRUE(engine::ComponentRegistry::HasType("AdPlacements"));
    AdManager* m = MakeLoaded();
    m->sceneObject().SetName("Ads");
    // The bridge is made after the controller has loaded its advertisements, which works because
    // the guest check happens when the banner is displayed.
    MakeBridge(true);
    // The method is found by its name as text, so renaming it would still compile and fail only
    // here.
    EXPECT_EQ(engine::ComponentRegistry::Invoke(m->sceneObject(), "DisplayBannerAdsInternal"), 1);
    EXPECT_TRUE(fake->banner().IsVisible());
}

}  // namespace
