#pragma once
// A house interstitial: the creative full screen until the player closes it.
#include <memory>
#include <string>

#include "ads/HouseFullScreenAd.h"
#include "ads/InterstitialAd.h"

class HouseAdsProvider;

class HouseInterstitialAd : public HouseFullScreenAd<InterstitialAd> {
public:
    HouseInterstitialAd(std::shared_ptr<HouseAdsProvider> provider, std::string adUnitId);
};
