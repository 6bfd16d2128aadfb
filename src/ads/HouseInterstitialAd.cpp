#include "ads/HouseInterstitialAd.h"

#include <utility>

#include "ads/HouseAdLink.h"
#include "ads/HouseAdsProvider.h"
#include "ads/HouseAdsView.h"

HouseInterstitialAd::HouseInterstitialAd(std::shared_ptr<HouseAdsProvider> provider, std::string adUnitId)
    : InterstitialAd(std::move(adUnitId)), provider_(std::move(provider)) {}

void HouseInterstitialAd::OnLoad(const AdRequest&) {
    HouseAdsProvider::Outcome outcome = provider_->NextLoad(HouseAdFormat::Interstitial);
    const double delay = provider_->settings().loadSeconds;
    if (!outcome.filled) {
        ReportFailedToLoad(std::move(outcome.error), delay);
        return;
    }
    creative_ = std::move(outcome.creative);
    ReportLoaded(delay);
}

void HouseInterstitialAd::OnShow() {
    std::weak_ptr<Ad> self = weak_from_this();
    auto act = [self](void (HouseInterstitialAd::*op)()) {
        return [self, op] {
            if (auto ad = self.lock()) (static_cast<HouseInterstitialAd&>(*ad).*op)();
        };
    };
    HouseAdsView::FullScreen content;
    content.image = creative_.image;
    content.onClose = act(&HouseInterstitialAd::Close);
    content.onClick = act(&HouseInterstitialAd::Click);
    HouseAdsView::Get().ShowFullScreen(this, std::move(content));
}

void HouseInterstitialAd::Close() {
    if (IsDestroyed() || !IsShowing()) return;
    HouseAdsView::Get().HideFullScreen(this);
    ReportClosed();
}

void HouseInterstitialAd::Click() {
    if (IsDestroyed() || !IsShowing()) return;
    if (FollowHouseAdLink(creative_)) ReportLeavingApplication();
}

void HouseInterstitialAd::OnDestroyAd() {
    if (HouseAdsView* view = HouseAdsView::Find()) view->HideFullScreen(this);
}
