#pragma once
// A cricketer as a small 3D skeleton, solved with two-bone IK for arms and legs, seen
// from the match camera (slightly from above) and drawn as flat outlined shapes sorted
// back to front.

#include "art/Canvas.h"
#include "art/Vec.h"
#include "sprites/Kit.h"

namespace sprites {

// Figure-local metres: X to the right of the view, Y away from the camera, Z up; the
// origin is on the ground below the pelvis.
struct Pose {
    art::Vec3 pelvis{0.0f, 0.0f, 0.98f};
    float hipYaw = 0.0f;  // degrees; 0 faces +X, 90 faces away (+Y), -90 faces the camera
    float chestYaw = 0.0f;
    float lean = 0.0f;      // forward bend of the spine towards the chest's facing
    float sideLean = 0.0f;  // bend towards the figure's own right
    float headYaw = 0.0f;
    float headPitch = 0.0f;  // positive looks down
    art::Vec3 footL{0.0f, 0.12f, 0.08f};
    art::Vec3 footR{0.0f, -0.12f, 0.08f};
    float footYawL = 0.0f;
    float footYawR = 0.0f;
    art::Vec3 handL{0.2f, 0.1f, 0.9f};
    art::Vec3 handR{0.2f, -0.1f, 0.9f};
    art::Vec3 elbowHintL{0.0f, 0.0f, -1.0f};
    art::Vec3 elbowHintR{0.0f, 0.0f, -1.0f};
    // Knees bend towards the toes unless a hint is given.
    art::Vec3 kneeHintL{0.0f, 0.0f, 0.0f};
    art::Vec3 kneeHintR{0.0f, 0.0f, 0.0f};

    // With a bat the left (top) hand holds the handle at handL and the right hand sits
    // below it; batDir runs from the grip down to the toe of the blade.
    bool holdsBat = false;
    art::Vec3 batDir{0.0f, 0.0f, -1.0f};
    art::Vec3 batFace{1.0f, 0.0f, 0.0f};
    bool ballInRightHand = false;
    // Mouth open / effort, for bowlers and appeals.
    bool shout = false;
};

struct View {
    float elevation = 14.0f;  // degrees the camera looks down
    float yaw = 0.0f;         // turn of the whole figure about its vertical axis
    float scale = 0.78f;      // world units per metre
};

// Draws the figure with its feet origin at design (0, 0).
void DrawFigure(art::Canvas& canvas, const Pose& pose, const Kit& kit, const View& view);

// Blends poses component by component (angles linearly), for in-between frames.
Pose BlendPoses(const Pose& a, const Pose& b, float t);

}  // namespace sprites
