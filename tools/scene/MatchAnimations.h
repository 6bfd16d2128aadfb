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

// The bat's trigger in the batsman's own units: at rest and through a swing until its perfect
// moment, and from the perfect moment to the swing's end, when the bat comes through further
// up the pitch.
struct BatReach {
    P2 restOffset, restSize, reachOffset, reachSize;
};

// Controller name and its file contents.
std::vector<std::pair<std::string, nlohmann::ordered_json>> MatchAnimations(const BowlerRun& bowler,
                                                                            const BatReach& bat);

// The batsman's swings, by "Shot" value (1 to 6): each reaches its perfect moment at the same
// time after the tap, and then reaches out up the pitch until it ends. The bat meets the ball
// at the first moment they touch; the shot is perfect when that is at or after the perfect
// moment. So a tap is perfect when the ball is within the reach (but not yet at the bat's
// rest box) at some moment between the perfect moment and the end: the window is the time the
// ball takes through the reach's forward part, which is shorter the faster it comes, plus
// length - perfect, set by shot: widest for the straight drive (4), narrowest for the shot fine
// behind the wicket (3).
inline constexpr int kSwingFrames = 4;
inline constexpr float kSwingPerfect = 2.0f / 14.0f;
inline constexpr float kSwingWindow[6] = {0.035f, 0.035f, 0.005f, 0.085f, 0.07f, 0.07f};
// The bowler's release: frame 5 of 9 at 10 frames per second.
inline constexpr float kBowlerFps = 10.0f;
inline constexpr int kReleaseFrame = 5;

}  // namespace scenetool
