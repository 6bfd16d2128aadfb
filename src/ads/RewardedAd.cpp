/*
 * Passes the earned reward to Deliver, wrapped in the event's raise.
 */
#include "ads/RewardedAd.h"

#include <utility>

void RewardedAd::ReportEarnedReward(Reward reward) {
    Deliver([this, reward = std::move(reward)] { OnUserEarnedReward.Raise(reward); });
}
