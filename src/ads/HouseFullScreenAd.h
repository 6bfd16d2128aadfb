#pragma once
// What the house interstitial and the house rewarded advertisement share: a creative from the
// provider, put full screen by HouseAdsView, with close and click controls for the player.
// Instantiated for InterstitialAd and RewardedAd only.
#include <functional>
#include <memory>
#include <string>

#include "ads/AdRequest.h"
#include "ads/HouseAdCreatives.h"
#include "ads/HouseAdsView.h"

class HouseAdsProvider;

template <class Base>
class HouseFullScreenAd : public Base {
public:
    const HouseAdCreative& creative() const { return creative_; }
    // The player's controls while it is on screen.
    void Close();
    void Click();

protected:
    HouseFullScreenAd(std::shared_ptr<HouseAdsProvider> provider, std::string adUnitId, HouseAdFormat format);

    void OnLoad(const AdRequest& request) override;
    void OnShow() override;
    void OnDestroyAd() override;

    // Adds what this kind shows beyond the creative and its close and click controls.
    virtual void AddToContent(HouseAdsView::FullScreen&) {}
    // Runs `op` only while this advertisement is still alive, for the view's controls.
    HouseAdsView::Action WhileAlive(std::function<void()> op);

    const HouseAdsProvider& provider() const { return *provider_; }

private:
    std::shared_ptr<HouseAdsProvider> provider_;
    HouseAdFormat format_;
    HouseAdCreative creative_;
};
