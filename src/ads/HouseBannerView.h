#pragma once
// A house banner: drawn by HouseAdsView while it is shown and loaded.
#include <memory>
#include <string>

#include "ads/BannerView.h"
#include "ads/HouseAdCreatives.h"

class HouseAdsProvider;

class HouseBannerView : public BannerView {
public:
    HouseBannerView(std::shared_ptr<HouseAdsProvider> provider, std::string adUnitId, AdSize size,
                    AdPosition position);

    const HouseAdCreative& creative() const { return creative_; }
    // What a click on it does: open its link, if it has one, and leave the game.
    void Click();

protected:
    void OnLoad(const AdRequest& request) override;
    void OnLoadSettled() override { Refresh(); }
    void OnVisibilityChanged() override { Refresh(); }
    void OnDestroyAd() override { Refresh(); }

private:
    // Puts the banner on screen or takes it off, as its state says.
    void Refresh();

    std::shared_ptr<HouseAdsProvider> provider_;
    HouseAdCreative creative_;
};
