/*
 * Serves the game's advertising calls from house creatives. It hands out banner, interstitial and
 * rewarded objects, which come back to NextLoad when they load. Each holds a shared pointer to the
 * provider, which therefore lives at least as long as its ads.
 */
#include "ads/HouseAdsProvider.h"

#include <utility>

#include "ads/AdEventQueue.h"
#include "ads/HouseBannerView.h"
#include "ads/HouseInterstitialAd.h"
#include "ads/HouseRewardedAd.h"

HouseAdsProvider::HouseAdsProvider(HouseAdsSettings settings) : settings_(std::move(settings)) {
    creatives_.Load(settings_.creatives);
    failLoadsLeft_ = settings_.failLoads;
}

HouseAdsProvider::HouseAdsProvider(HouseAdsSettings settings, HouseAdCreatives creatives)
    : settings_(std::move(settings)), creatives_(std::move(creatives)) {
    failLoadsLeft_ = settings_.failLoads;
}

void HouseAdsProvider::Initialize(const std::string& appId, InitializationCallback onComplete) {
    appId_ = appId;
    initialized_ = true;
    AdEventQueue::EnsurePumped();
    if (onComplete) AdEventQueue::Post(std::move(onComplete));
}

std::shared_ptr<BannerView> HouseAdsProvider::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                               AdPosition position) {
    // shared_from_this needs the provider to be held by a shared_ptr already; otherwise it throws
    // std::bad_weak_ptr.
    return std::make_shared<HouseBannerView>(shared_from_this(), adUnitId, size, position);
}

std::shared_ptr<InterstitialAd> HouseAdsProvider::CreateInterstitialAd(const std::string& adUnitId) {
    return std::make_shared<HouseInterstitialAd>(shared_from_this(), adUnitId);
}

std::shared_ptr<RewardedAd> HouseAdsProvider::CreateRewardedAd(const std::string& adUnitId) {
    return std::make_shared<HouseRewardedAd>(shared_from_this(), adUnitId);
}

HouseAdsProvider::Outcome HouseAdsProvider::NextLoad(HouseAdFormat format) {
    ++loads_;
    Outcome o;
    // Forced failures are used up before no-fill is considered. With failLoads 2 and noFill set,
    // the first two loads end in a network error and the third in no fill.
    if (failLoadsLeft_ > 0) {
        --failLoadsLeft_;
        o.error = AdError::NetworkError("The house ads could not be reached");
        return o;
    }
    const HouseAdCreative* creative = settings_.noFill ? nullptr : creatives_.Next(format);
    if (!creative) {
        o.error = AdError::NoFill();
        return o;
    }
    o.filled = true;
    o.creative = *creative;
    return o;
}
