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

// The batsman's swings, by "Shot" value (1 to 6): each reaches its perfect moment at the same
// time after the tap, and lasts as long as its perfect window needs. A tap is perfect when the
// ball reaches the bat between the perfect moment and the end of the swing, so the window is
// length - perfect: widest for the straight drive (4), narrowest for the shot fine behind the
// wicket (3).
inline constexpr int kSwingFrames = 4;
inline constexpr float kSwingPerfect = 2.0f / 14.0f;
inline constexpr float kSwingWindow[6] = {0.1f, 0.1f, 0.048f, 0.16f, 0.13f, 0.13f};
// The bowler's release: frame 5 of 9 at 10 frames per second.
inline constexpr float kBowlerFps = 10.0f;
inline constexpr int kReleaseFrame = 5;

}  // namespace scenetool
