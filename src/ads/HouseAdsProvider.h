#pragma once
// The desktop's advertising service: house ads. Creatives come from a bundled manifest
// (assets/ads/ads.json by default) and are drawn by HouseAdsView in the game's own UI: the
// banner at the bottom centre, the interstitial full screen with a close control, the rewarded
// advertisement full screen with a countdown to its reward. A load takes settings.loadSeconds
// and can be made to fail (no fill, or a number of network errors) for trying the game's
// handling. A click on a creative with a link opens it in the browser and leaves the game.
#include <memory>
#include <string>

#include "ads/AdError.h"
#include "ads/HouseAdCreatives.h"
#include "ads/HouseAdsSettings.h"
#include "ads/MobileAds.h"

class HouseAdsProvider : public MobileAds, public std::enable_shared_from_this<HouseAdsProvider> {
public:
    // Reads the creatives' manifest named in the settings.
    explicit HouseAdsProvider(HouseAdsSettings settings);
    // With the creatives given; no manifest is read.
    HouseAdsProvider(HouseAdsSettings settings, HouseAdCreatives creatives);

    void Initialize(const std::string& appId, InitializationCallback onComplete) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;

    const HouseAdsSettings& settings() const { return settings_; }
    // Changes take effect from the next load.
    void SetNoFill(bool noFill) { settings_.noFill = noFill; }
    void FailNextLoads(int count) { failLoadsLeft_ = count > 0 ? count : 0; }

    bool initialized() const { return initialized_; }
    const std::string& appId() const { return appId_; }
    int loadsStarted() const { return loads_; }

    // What a load of this format comes to: a creative, or the error that ends it.
    struct Outcome {
        bool filled = false;
        HouseAdCreative creative;
        AdError error;
    };
    Outcome NextLoad(HouseAdFormat format);

private:
    HouseAdsSettings settings_;
    HouseAdCreatives creatives_;
    int failLoadsLeft_ = 0;
    int loads_ = 0;
    bool initialized_ = false;
    std::string appId_;
};
