#pragma once
// The match's animator controllers (assets/animations/<name>.json): bowler, batsmen,
// fielders, stumps, scoring zones, the hit effect and the countdown.
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "scene/FieldPlan.h"

namespace scenetool {

struct BowlerRun {
    P2 crease;          // the delivery stride, where the ball is released
    float creaseScale;  // sprite scale there
    P2 runUpStart;      // where he waits between deliveries
    float runUpScale;
    P2 followThrough;
    float followScale;
};

// Controller name and its file contents.
std::vector<std::pair<std::string, nlohmann::ordered_json>> MatchAnimations(const BowlerRun& bowler);

// Moments of the batsman's swing that the scripted player and the tests rely on.
inline constexpr float kSwingFps = 14.0f;
inline constexpr int kSwingFrames = 4;
inline constexpr int kToggleShotFrame = 2;
// The bowler's release: frame 5 of 9 at 10 frames per second.
inline constexpr float kBowlerFps = 10.0f;
inline constexpr int kReleaseFrame = 5;

}  // namespace scenetool
