#pragma once
// The advertising service the game talks to: initialise it with the app id, then create
// banners, interstitials and rewarded advertisements for ad unit ids. A phone build backs it
// with the platform's advertising SDK; the desktop build with HouseAdsProvider. Whatever backs
// it reports every event on the game's main loop (AdEventQueue).
#include <functional>
#include <memory>
#include <string>

#include "ads/AdPosition.h"
#include "ads/AdSize.h"
#include "ads/BannerView.h"
#include "ads/InterstitialAd.h"
#include "ads/RewardedAd.h"

class MobileAds {
public:
    using InitializationCallback = std::function<void()>;

    MobileAds() = default;
    MobileAds(const MobileAds&) = delete;
    MobileAds& operator=(const MobileAds&) = delete;
    virtual ~MobileAds();

    // The service of this run, set by the application before the advertising controller starts.
    static void SetProvider(std::shared_ptr<MobileAds> provider);
    // Null when none is set.
    static std::shared_ptr<MobileAds> Provider();

    // onComplete (may be empty) runs on the main loop once the service is ready.
    virtual void Initialize(const std::string& appId, InitializationCallback onComplete) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
};
