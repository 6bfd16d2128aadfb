#pragma once
// A house rewarded advertisement: the creative full screen with a countdown. When it runs out
// the player earns the reward and the advertisement closes; closing it before gives nothing.
#include <memory>
#include <string>

#include "ads/HouseAdCreatives.h"
#include "ads/RewardedAd.h"

class HouseAdsProvider;

class HouseRewardedAd : public RewardedAd {
public:
    HouseRewardedAd(std::shared_ptr<HouseAdsProvider> provider, std::string adUnitId);

    const HouseAdCreative& creative() const { return creative_; }
    // The player's controls while it is on screen.
    void Close();
    void Click();

protected:
    void OnLoad(const AdRequest& request) override;
    void OnShow() override;
    void OnDestroyAd() override;

private:
    void CountdownEnded();

    std::shared_ptr<HouseAdsProvider> provider_;
    HouseAdCreative creative_;
};
