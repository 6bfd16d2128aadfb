#pragma once
// A house interstitial: the creative full screen until the player closes it.
#include <memory>
#include <string>

#include "ads/HouseAdCreatives.h"
#include "ads/InterstitialAd.h"

class HouseAdsProvider;

class HouseInterstitialAd : public InterstitialAd {
public:
    HouseInterstitialAd(std::shared_ptr<HouseAdsProvider> provider, std::string adUnitId);

    const HouseAdCreative& creative() const { return creative_; }
    // The player's controls while it is on screen.
    void Close();
    void Click();

protected:
    void OnLoad(const AdRequest& request) override;
    void OnShow() override;
    void OnDestroyAd() override;

private:
    std::shared_ptr<HouseAdsProvider> provider_;
    HouseAdCreative creative_;
};
