/*
 * Gives the code under test its advertisement objects and keeps a shared reference to each, so a
 * test can reach the same object later and report events on it.
 */
#include "FakeMobileAds.h"

#include "ads/AdEventQueue.h"

namespace adstest {

void FakeMobileAds::Initialize(const std::string& id, InitializationCallback onComplete) {
    appId = id;
    ++initializations;
    if (onComplete) AdEventQueue::Post(std::move(onComplete));
}

std::shared_ptr<BannerView> FakeMobileAds::CreateBannerView(const std::string& unit, AdSize size,
                                                            AdPosition position) {
    auto b = std::make_shared<FakeBanner>(unit, size, position);
    // The flag is copied at creation, so changing autoLoad on the service later affects only
    // advertisements created afterwards.
    b->autoLoad = autoLoad;
    banners.push_back(b);
    return b;
}

std::shared_ptr<InterstitialAd> FakeMobileAds::CreateInterstitialAd(const std::string& unit) {
    auto i = std::make_shared<FakeInterstitial>(unit);
    i->autoLoad = autoLoad;
    interstitials.push_back(i);
    return i;
}

std::shared_ptr<RewardedAd> FakeMobileAds::CreateRewardedAd(const std::string& unit) {
    auto r = std::make_shared<FakeRewarded>(unit);
    r->autoLoad = autoLoad;
    rewarded.push_back(r);
    return r;
}

}  // namespace adstest
