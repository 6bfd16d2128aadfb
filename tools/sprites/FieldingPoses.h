#pragma once
// Poses of the fielding side: the bowler's run-up and delivery, the wicket keeper
// and the fielders.

#include <vector>

#include "sprites/Figure.h"

namespace sprites {

// Eight frames: three run-up strides, gather, back-foot contact, front-foot contact,
// release (frame index BowlerReleaseFrame()), follow-through.
std::vector<Pose> BowlerFrames();
int BowlerReleaseFrame();
View BowlerView();

// Crouched behind the stumps, then rising with the gloves up.
std::vector<Pose> KeeperFrames();
View KeeperView();

// Ready crouch facing the batsman, then the catch with both hands up.
std::vector<Pose> FielderFrames();
View FielderView();

}  // namespace sprites
