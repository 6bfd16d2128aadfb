#include "ads/HouseRewardedAd.h"

#include <utility>

#include "ads/HouseAdLink.h"
#include "ads/HouseAdsProvider.h"
#include "ads/HouseAdsView.h"

HouseRewardedAd::HouseRewardedAd(std::shared_ptr<HouseAdsProvider> provider, std::string adUnitId)
    : RewardedAd(std::move(adUnitId)), provider_(std::move(provider)) {}

void HouseRewardedAd::OnLoad(const AdRequest&) {
    HouseAdsProvider::Outcome outcome = provider_->NextLoad(HouseAdFormat::Rewarded);
    const double delay = provider_->settings().loadSeconds;
    if (!outcome.filled) {
        ReportFailedToLoad(std::move(outcome.error), delay);
        return;
    }
    creative_ = std::move(outcome.creative);
    ReportLoaded(delay);
}

void HouseRewardedAd::OnShow() {
    std::weak_ptr<Ad> self = weak_from_this();
    auto act = [self](void (HouseRewardedAd::*op)()) {
        return [self, op] {
            if (auto ad = self.lock()) (static_cast<HouseRewardedAd&>(*ad).*op)();
        };
    };
    HouseAdsView::FullScreen content;
    content.image = creative_.image;
    content.countdownSeconds = provider_->settings().rewardSeconds;
    content.onClose = act(&HouseRewardedAd::Close);
    content.onClick = act(&HouseRewardedAd::Click);
    content.onCountdownEnd = act(&HouseRewardedAd::CountdownEnded);
    HouseAdsView::Get().ShowFullScreen(this, std::move(content));
}

void HouseRewardedAd::Close() {
    if (IsDestroyed() || !IsShowing()) return;
    HouseAdsView::Get().HideFullScreen(this);
    ReportClosed();
}

void HouseRewardedAd::Click() {
    if (IsDestroyed() || !IsShowing()) return;
    if (FollowHouseAdLink(creative_)) ReportLeavingApplication();
}

void HouseRewardedAd::CountdownEnded() {
    if (IsDestroyed() || !IsShowing()) return;
    // Watched to the end: the reward, then the close, which the SDKs also report in this order.
    ReportEarnedReward(Reward{"Reward", 1});
    Close();
}

void HouseRewardedAd::OnDestroyAd() {
    if (HouseAdsView* view = HouseAdsView::Find()) view->HideFullScreen(this);
}
