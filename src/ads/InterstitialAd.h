#pragma once
// A full-screen advertisement shown between screens, closed by the player.
#include <string>

#include "ads/FullScreenAd.h"

class InterstitialAd : public FullScreenAd {
protected:
    explicit InterstitialAd(std::string adUnitId) : FullScreenAd(std::move(adUnitId)) {}
};
