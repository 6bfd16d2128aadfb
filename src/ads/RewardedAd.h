#pragma once
// A full-screen advertisement that grants a reward once the player has watched it. Watching to
// the end raises OnUserEarnedReward and then OnAdClosed; closing it early raises only OnAdClosed.
#include <string>

#include "ads/FullScreenAd.h"
#include "ads/Reward.h"

class RewardedAd : public FullScreenAd {
public:
    engine::Event<const Reward&> OnUserEarnedReward;

protected:
    explicit RewardedAd(std::string adUnitId) : FullScreenAd(std::move(adUnitId)) {}
    void ReportEarnedReward(Reward reward);
};
