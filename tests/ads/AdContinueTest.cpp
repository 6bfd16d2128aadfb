// The advertisement continue, end to end on the desktop: the game-over's continue by watching
// a rewarded house advertisement completes through the bridge when the reward is earned and
// brings the choices back when it is closed without it.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "ads/HouseAdsProvider.h"
#include "ads/HouseAdsView.h"
#include "engine/ui/Button.h"

namespace {

using Velloran::VexaBridge;

class AdContinueTest : public adstest::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        HouseAdsSettings s;
        s.loadSeconds = 0.1;
        s.rewardSeconds = 3;
        MobileAds::SetProvider(std::make_shared<HouseAdsProvider>(s));
        bridge = MakeBridge(true);
        MakeAdManager();
        Frames(10, 0.1);
        VexaBridge::StartGameOver(
            "57", [this] { ++home; }, [this] { ++continued; }, [this] { ++continued; }, [this] { ++failed; });
    }
    // What the advertisement choice does: a rewarded advertisement whose reward completes the
    // continue and whose close without it reports the continue as failed.
    void ContinueWithAd() {
        ASSERT_TRUE(AdManager::IsRewardAdLoaded());
        AdManager::DisplayRewardAd([b = bridge] { b->ContineWithAdSuccess(); },
                                   [b = bridge] { b->ContinueFailedInternal(); });
    }

    VexaBridge* bridge = nullptr;
    int home = 0, continued = 0, failed = 0;
};

TEST_F(AdContinueTest, WatchingToTheEndContinuesTheInningsOnce) {
    ContinueWithAd();
    ASSERT_TRUE(HouseAdsView::Find()->IsFullScreenShown());
    Frames(35, 0.1);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(VexaBridge::IsContinuedGame());
    EXPECT_FALSE(HouseAdsView::Find()->IsFullScreenShown());
}

TEST_F(AdContinueTest, ClosingEarlyBringsTheGameOverChoicesBack) {
    ContinueWithAd();
    Frames(10, 0.1);
    HouseAdsView::Find()->closeButton()->Press();
    Frames(40, 0.1);
    EXPECT_EQ(continued, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(VexaBridge::IsContinuedGame());
    // The next offer can be watched again once a fresh advertisement has loaded.
    EXPECT_TRUE(AdManager::IsRewardAdLoaded());
}

TEST_F(AdContinueTest, WithNoFillTheChoiceIsNotReady) {
    ResetEngine();
    AdEventQueue::Clear();
    HouseAdsSettings s;
    s.loadSeconds = 0.1;
    s.noFill = true;
    MobileAds::SetProvider(std::make_shared<HouseAdsProvider>(s));
    MakeBridge(true);
    MakeAdManager();
    Frames(30, 0.1);
    EXPECT_FALSE(AdManager::IsRewardAdLoaded());
}

}  // namespace
