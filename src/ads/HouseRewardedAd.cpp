#include "ads/HouseRewardedAd.h"

#include <utility>

#include "ads/HouseAdsProvider.h"

HouseRewardedAd::HouseRewardedAd(std::shared_ptr<HouseAdsProvider> provider, std::string adUnitId)
    : HouseFullScreenAd(std::move(provider), std::move(adUnitId), HouseAdFormat::Rewarded) {}

void HouseRewardedAd::AddToContent(HouseAdsView::FullScreen& content) {
    content.countdownSeconds = provider().settings().rewardSeconds;
    content.onCountdownEnd = WhileAlive([this] { CountdownEnded(); });
}

void HouseRewardedAd::CountdownEnded() {
    if (IsDestroyed() || !IsShowing()) return;
    // Watched to the end: the reward, then the close, which the SDKs also report in this order.
    ReportEarnedReward(Reward{"Reward", 1});
    Close();
}
