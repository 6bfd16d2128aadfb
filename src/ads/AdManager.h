#pragma once
// The game's advertising controller, one per run. When created it initialises the advertising
// service and loads one banner, one interstitial and one rewarded advertisement, and it keeps
// each kind loaded: every failure, close or reward requests a fresh one at once. Class-level
// operations show or hide the banner (guests only), show the interstitial, and show the
// rewarded advertisement with a success and a failure callback; exactly one of them ends a
// viewing. All of it runs on the main loop, where the service reports its events.
//
// Scene settings: the eight ad ids below (defaults: the service's published sample ids). The
// deployment configuration overrides the four in use: ads.app_id, ads.banner_id,
// ads.interstitial_id, ads.rewarded_id.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/BannerView.h"
#include "ads/InterstitialAd.h"
#include "ads/MobileAds.h"
#include "ads/RewardedAd.h"
#include "engine/Component.h"
#include "engine/Event.h"

class AdManager : public engine::Component {
public:
    // A game-flow callback; an empty one is skipped.
    using RewardCallback = std::function<void()>;

    // The last controller created; cleared when it is destroyed.
    static inline AdManager* _instance = nullptr;

    // Scene settings. This build uses the Android set; the iOS set is kept for an iOS build.
    std::string androidAppId = "ca-app-pub-3940256099942544~3347511713";
    std::string androidBannerAdId = "ca-app-pub-3940256099942544/6300978111";
    std::string androidInterstitialAdId = "ca-app-pub-3940256099942544/1033173712";
    std::string androidRewardAdId = "ca-app-pub-3940256099942544/5224354917";
    std::string iOSAppId = "ca-app-pub-3940256099942544~1458002511";
    std::string iOSBannerAdId = "ca-app-pub-3940256099942544/2934735716";
    std::string iOSInterstitialAdId = "ca-app-pub-3940256099942544/4411468910";
    std::string iOSRewardAdId = "ca-app-pub-3940256099942544/1712485313";

    // Runtime state.
    std::shared_ptr<BannerView> bannerAd;
    std::shared_ptr<InterstitialAd> interstitialAd;
    std::shared_ptr<RewardedAd> rewardAd;
    // The current rewarded advertisement has finished loading (false again from its next request).
    bool isRewardAdLoaded = false;
    // Called when the player earns the reward / when a rewarded advertisement closes without it.
    RewardCallback onRewardSuccess;
    RewardCallback onRewardFail;

    // Class-level members act on the instance; without one they do nothing (or give false).
    static bool IsRewardAdLoaded();
    // Shows the banner to a guest and hides it from a signed-in player.
    static void DisplayBannerAd();
    static void HideBannerAd();
    // Shows the interstitial when one is loaded; otherwise nothing.
    static void DisplayInterstitialAd();
    // Shows the rewarded advertisement when one is loaded, then stores the two callbacks for
    // that viewing's end (also when nothing was shown; neither is called then).
    static void DisplayRewardAd(RewardCallback onRewardSuccess, RewardCallback onRewardFail);

    // DisplayBannerAd, for screens that call the controller object.
    void DisplayBannerAdsInternal();

    // Set-up and reloading.
    void InitAds();
    void RequestBanner();
    void RequestInterstitialAd();
    void RequestRewardAd();
    // Overrides the ids in use with the deployment configuration's, where given.
    void ApplyConfiguration();

    void Serialize(engine::Archive& a) override;
    void OnCreate() override;
    void OnDestroyed() override;

private:
    // The service the advertisements were created with.
    std::shared_ptr<MobileAds> service_;
    engine::Connections bannerHandlers_;
    engine::Connections interstitialHandlers_;
    engine::Connections rewardHandlers_;
};
