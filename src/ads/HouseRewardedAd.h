#pragma once
// A house rewarded advertisement: the creative full screen with a countdown. When it runs out
// the player earns the reward and the advertisement closes; closing it before gives nothing.
#include <memory>
#include <string>

#include "ads/HouseFullScreenAd.h"
#include "ads/RewardedAd.h"

class HouseAdsProvider;

class HouseRewardedAd : public HouseFullScreenAd<RewardedAd> {
public:
    HouseRewardedAd(std::shared_ptr<HouseAdsProvider> provider, std::string adUnitId);

protected:
    void AddToContent(HouseAdsView::FullScreen& content) override;

private:
    void CountdownEnded();
};
