/*
 * Builds the house ad settings from the configuration, using the struct's defaults as fallbacks.
 */
#include "ads/HouseAdsSettings.h"

#include <algorithm>

#include "engine/Configuration.h"

HouseAdsSettings HouseAdsSettings::FromConfiguration() {
    using engine::Configuration;
    HouseAdsSettings s;
    s.noFill = Configuration::GetBool("ads.no_fill", s.noFill);
    s.failLoads = std::max(0, Configuration::GetInt("ads.fail_loads", s.failLoads));
    // The default 0.3 goes in as 300, and a configured 1500 comes out as 1.5 seconds.
    s.loadSeconds =
        std::max(0, Configuration::GetInt("ads.load_ms", static_cast<int>(s.loadSeconds * 1000))) / 1000.0;
    // At least 1: the view starts no countdown at 0, so no reward would come.
    s.rewardSeconds =
        std::max(1, Configuration::GetInt("ads.reward_seconds", static_cast<int>(s.rewardSeconds)));
    s.creatives = Configuration::Get("ads.creatives", s.creatives);
    return s;
}
