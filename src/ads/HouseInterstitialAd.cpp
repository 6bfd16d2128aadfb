/*
 * Ties the shared full-screen behaviour to the interstitial format and adds nothing else.
 */
#include "ads/HouseInterstitialAd.h"

#include <utility>

HouseInterstitialAd::HouseInterstitialAd(std::shared_ptr<HouseAdsProvider> provider, std::string adUnitId)
    : HouseFullScreenAd(std::move(provider), std::move(adUnitId), HouseAdFormat::Interstitial) {}
