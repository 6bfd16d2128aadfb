/*
 * Gets a creative from the provider and keeps the shared view's banner in step with this ad's
 * state. Load, visibility and destroy notices all lead to Refresh, which decides from the current
 * state alone and can be called repeatedly.
 */
#include "ads/HouseBannerView.h"

#include <utility>

#include "ads/HouseAdLink.h"
#include "ads/HouseAdsProvider.h"
#include "ads/HouseAdsView.h"

HouseBannerView::HouseBannerView(std::shared_ptr<HouseAdsProvider> provider, std::string adUnitId,
                                 AdSize size, AdPosition position)
    : BannerView(std::move(adUnitId), size, position), provider_(std::move(provider)) {}

void HouseBannerView::OnLoad(const AdRequest&) {
    Refresh();
    HouseAdsProvider::Outcome outcome = provider_->NextLoad(HouseAdFormat::Banner);
    const double delay = provider_->settings().loadSeconds;
    if (!outcome.filled) {
        ReportFailedToLoad(std::move(outcome.error), delay);
        return;
    }
    creative_ = std::move(outcome.creative);
    ReportLoaded(delay);
}

void HouseBannerView::Click() {
    if (IsDestroyed() || !IsLoaded() || !IsShown()) return;
    if (FollowHouseAdLink(creative_)) ReportLeavingApplication();
}

void HouseBannerView::Refresh() {
    const bool drawn = IsShown() && IsLoaded() && !IsDestroyed();
    if (drawn) {
        // The view keeps this callback, so it holds the banner weakly: it does not prolong the
        // banner's life, and a click after its end does nothing.
        auto self = std::weak_ptr<Ad>(weak_from_this());
        HouseAdsView::Get().ShowBanner(this, creative_.image, size(), position(), [self] {
            if (auto ad = self.lock()) static_cast<HouseBannerView&>(*ad).Click();
        });
    } else if (HouseAdsView* view = HouseAdsView::Find()) {
        // Find instead of Get, so that hiding does not build a view.
        view->HideBanner(this);
    }
}
