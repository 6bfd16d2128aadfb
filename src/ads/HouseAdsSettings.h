#pragma once
// How the desktop house ads behave. FromConfiguration reads the deployment configuration:
//   ads.no_fill          every load answers "no fill"                       (false)
//   ads.fail_loads       the first N loads fail with a network error        (0)
//   ads.load_ms          how long a load takes, in milliseconds of real time (300)
//   ads.reward_seconds   the rewarded advertisement's countdown to its reward (5)
//   ads.creatives        the creatives' manifest, under the assets folder   (ads/ads.json)
#include <string>

struct HouseAdsSettings {
    bool noFill = false;
    int failLoads = 0;
    double loadSeconds = 0.3;
    double rewardSeconds = 5;
    std::string creatives = "ads/ads.json";

    static HouseAdsSettings FromConfiguration();
};
