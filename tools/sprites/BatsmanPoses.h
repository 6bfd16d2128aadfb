#pragma once
// The batsman's stance and his six swings, four key frames each.

#include <string>
#include <vector>

#include "sprites/Figure.h"

namespace sprites {

struct ShotInfo {
    int value;          // the animator's "Shot" value
    const char* id;     // file-name part
    const char* name;   // what the swing is
    float screenAngle;  // direction the swing sends the ball, degrees (0 up, 90 left)
};

// The six swings by "Shot" value 1..6.
const std::vector<ShotInfo>& Shots();

// Guard stance; `phase` in [0, 1) gives a little breathing/bat tap.
Pose BatsmanIdle(float phase);
// Backlift, downswing, contact (the perfect moment), follow-through.
std::vector<Pose> BatsmanShot(int value);

// How the batsman is turned towards the camera.
View BatsmanView();

}  // namespace sprites
