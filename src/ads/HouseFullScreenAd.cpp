/*
 * Carries a full-screen ad from load to close for both the interstitial and rewarded kinds. OnLoad
 * stores the creative, OnShow packs it with its callbacks for the view, and those callbacks come
 * back to Close and Click.
 */
#include "ads/HouseFullScreenAd.h"

#include <utility>

#include "ads/HouseAdLink.h"
#include "ads/HouseAdsProvider.h"
#include "ads/InterstitialAd.h"
#include "ads/RewardedAd.h"

template <class Base>
HouseFullScreenAd<Base>::HouseFullScreenAd(std::shared_ptr<HouseAdsProvider> provider, std::string adUnitId,
                                           HouseAdFormat format)
    : Base(std::move(adUnitId)), provider_(std::move(provider)), format_(format) {}

template <class Base>
void HouseFullScreenAd<Base>::OnLoad(const AdRequest&) {
    // The outcome is settled now and only its report is delayed, so settings changed during the
    // wait do not alter this load.
    HouseAdsProvider::Outcome outcome = provider_->NextLoad(format_);
    const double delay = provider_->settings().loadSeconds;
    if (!outcome.filled) {
        this->ReportFailedToLoad(std::move(outcome.error), delay);
        return;
    }
    creative_ = std::move(outcome.creative);
    this->ReportLoaded(delay);
}

// The callback holds only a weak pointer, then locks it for the length of the call. The ad
// therefore cannot be freed while op, which uses a raw this, is running.
template <class Base>
HouseAdsView::Action HouseFullScreenAd<Base>::WhileAlive(std::function<void()> op) {
    std::weak_ptr<Ad> self = this->weak_from_this();
    return [self, op = std::move(op)] {
        if (auto ad = self.lock()) op();
    };
}

template <class Base>
void HouseFullScreenAd<Base>::OnShow() {
    HouseAdsView::FullScreen content;
    content.image = creative_.image;
    content.onClose = WhileAlive([this] { Close(); });
    content.onClick = WhileAlive([this] { Click(); });
    // Must come before the content is handed over, since the view reads the countdown as it shows
    // the panel.
    AddToContent(content);
    HouseAdsView::Get().ShowFullScreen(this, std::move(content));
}

template <class Base>
void HouseFullScreenAd<Base>::Close() {
    if (this->IsDestroyed() || !this->IsShowing()) return;
    HouseAdsView::Get().HideFullScreen(this);
    this->ReportClosed();
}

template <class Base>
void HouseFullScreenAd<Base>::Click() {
    if (this->IsDestroyed() || !this->IsShowing()) return;
    if (FollowHouseAdLink(creative_)) this->ReportLeavingApplication();
}

template <class Base>
void HouseFullScreenAd<Base>::OnDestroyAd() {
    if (HouseAdsView* view = HouseAdsView::Find()) view->HideFullScreen(this);
}

// The member bodies are in this source file, so another base class needs its own line here to
// link.
template class HouseFullScreenAd<InterstitialAd>;
template class HouseFullScreenAd<RewardedAd>;
