/*
 * Describes the batsman's stance and swings as Pose targets in metres, with Y running away from
 * the camera towards the bowler and Z up. Stance is the base that Backlift, the swings and the
 * idle copy and override field by field, so a change there reaches each pose that doesn't replace
 * the value. BatsmanShot picks the swing for a value in the Shots table. Joints are not computed
 * here: the figure solver bends the limbs to reach these targets.
 */
#include "sprites/BatsmanPoses.h"

#include <cmath>

namespace sprites {

using art::Vec3;

namespace {

// The body faces +X with the head turned towards +Y, so the left foot leads. handR is left alone
// because a held bat places the right hand along batDir. batDir need not be unit length: this one
// measures 1.04 and is normalised later, putting the bat's toe at 0.86 - 0.82 * 0.96 = 0.07 above
// the ground.
Pose Stance() {
    Pose p;
    p.pelvis = {0.0f, -0.02f, 0.84f};
    p.hipYaw = 0.0f;
    p.chestYaw = 12.0f;
    p.lean = 22.0f;
    p.headYaw = 78.0f;
    p.headPitch = 8.0f;
    p.footL = {0.02f, 0.26f, 0.08f};
    p.footR = {0.0f, -0.24f, 0.08f};
    p.footYawL = 18.0f;
    p.footYawR = -4.0f;
    p.holdsBat = true;
    p.handL = {0.27f, -0.03f, 0.86f};
    p.batDir = {0.08f, -0.28f, -1.0f};
    p.batFace = {0.0f, 1.0f, 0.0f};
    p.elbowHintL = {0.2f, 0.7f, -0.5f};
    p.elbowHintR = {0.1f, -0.7f, -0.7f};
    return p;
}

// Backlift shared by the drives: bat raised over the back shoulder.
Pose Backlift() {
    Pose p = Stance();
    p.handL = {0.16f, -0.2f, 1.22f};
    p.batDir = {-0.05f, -0.55f, 0.85f};
    p.batFace = {0.3f, -0.2f, 0.0f};
    p.elbowHintL = {0.5f, 0.6f, -0.2f};
    p.elbowHintR = {0.0f, -0.6f, -0.6f};
    p.chestYaw = 2.0f;
    p.lean = 15.0f;
    return p;
}

// Overwrites the left foot, pelvis, lean and head pitch, so callers set their own values for these
// after the call. The pelvis moves forward and down to keep the foot in reach: in the straight
// drive the hip is then 0.76 from the ankle target, within the leg's 0.84. From the Stance pelvis
// it would be 0.90 and the ankle would stop short.
Pose FrontFootStride(Pose p, float footX, float footY) {
    p.footL = {footX, footY, 0.08f};
    p.pelvis = {0.05f, 0.12f, 0.76f};
    p.lean = 34.0f;
    p.headPitch = 22.0f;
    return p;
}

std::vector<Pose> StraightDrive() {
    Pose a = Backlift();
    a.footL = {0.04f, 0.42f, 0.16f};
    Pose b = FrontFootStride(Backlift(), 0.06f, 0.56f);
    b.handL = {0.27f, 0.02f, 1.0f};
    b.batDir = {0.05f, -0.8f, -0.45f};
    b.batFace = {0.0f, 0.5f, -0.8f};
    Pose c = FrontFootStride(Stance(), 0.06f, 0.58f);
    c.handL = {0.4f, 0.22f, 0.84f};
    c.batDir = {0.06f, 0.16f, -1.0f};
    c.batFace = {0.0f, 1.0f, 0.2f};
    c.elbowHintL = {0.3f, 0.8f, 0.3f};
    c.chestYaw = 25.0f;
    Pose d = FrontFootStride(Stance(), 0.06f, 0.58f);
    d.handL = {0.22f, 0.34f, 1.42f};
    d.batDir = {-0.05f, 0.35f, 0.95f};
    d.batFace = {0.0f, 0.4f, -0.4f};
    d.elbowHintL = {0.4f, 0.6f, 0.5f};
    d.elbowHintR = {0.4f, -0.2f, -0.3f};
    d.chestYaw = 40.0f;
    d.lean = 20.0f;
    d.headPitch = 5.0f;
    return {a, b, c, d};
}

std::vector<Pose> CoverDrive() {
    Pose a = Backlift();
    a.footL = {0.12f, 0.38f, 0.16f};
    a.footYawL = 35.0f;
    Pose b = FrontFootStride(Backlift(), 0.32f, 0.48f);
    b.footYawL = 40.0f;
    b.handL = {0.3f, -0.02f, 1.02f};
    b.batDir = {0.2f, -0.8f, -0.4f};
    b.batFace = {0.5f, 0.5f, -0.6f};
    Pose c = FrontFootStride(Stance(), 0.32f, 0.5f);
    c.footYawL = 40.0f;
    c.handL = {0.46f, 0.14f, 0.86f};
    c.batDir = {0.45f, 0.1f, -0.9f};
    // This face points 60 degrees from +Y towards +X, in line with the -60 for this shot in the
    // Shots table, where negative angles lie to the right.
    c.batFace = {0.87f, 0.5f, 0.0f};
    c.elbowHintL = {0.6f, 0.6f, 0.3f};
    c.chestYaw = 30.0f;
    c.headYaw = 55.0f;
    Pose d = FrontFootStride(Stance(), 0.32f, 0.5f);
    d.footYawL = 40.0f;
    d.handL = {0.36f, 0.16f, 1.45f};
    d.batDir = {0.55f, 0.1f, 0.85f};
    d.batFace = {0.6f, 0.5f, -0.2f};
    d.elbowHintL = {0.6f, 0.4f, 0.5f};
    d.elbowHintR = {0.4f, -0.3f, -0.2f};
    d.chestYaw = 45.0f;
    d.lean = 18.0f;
    d.headYaw = 45.0f;
    d.headPitch = 0.0f;
    return {a, b, c, d};
}

// Back foot across, bat high then slapping down to the off side.
std::vector<Pose> Cut() {
    Pose a = Backlift();
    a.footR = {0.14f, -0.28f, 0.08f};
    a.handL = {0.14f, -0.18f, 1.32f};
    a.batDir = {0.1f, -0.3f, 0.95f};
    // From here on a frame starts as a copy of the one before, so an override lasts until a later
    // frame replaces it.
    Pose b = a;
    b.footR = {0.3f, -0.22f, 0.08f};
    b.pelvis = {0.08f, -0.06f, 0.82f};
    b.handL = {0.34f, -0.05f, 1.25f};
    b.batDir = {0.4f, 0.2f, 0.9f};
    b.batFace = {0.6f, -0.6f, 0.3f};
    b.chestYaw = 0.0f;
    Pose c = b;
    c.handL = {0.46f, -0.02f, 1.02f};
    c.batDir = {0.85f, -0.1f, -0.5f};
    c.batFace = {0.5f, -0.87f, 0.0f};
    c.elbowHintL = {0.3f, 0.5f, 0.6f};
    c.elbowHintR = {0.3f, -0.6f, -0.4f};
    c.chestYaw = -12.0f;
    c.headYaw = 20.0f;
    c.headPitch = 18.0f;
    Pose d = c;
    d.handL = {0.3f, -0.12f, 0.98f};
    d.batDir = {0.4f, -0.85f, -0.3f};
    d.batFace = {0.0f, -1.0f, 0.3f};
    d.chestYaw = -30.0f;
    d.headYaw = 0.0f;
    return {a, b, c, d};
}

// Back foot, horizontal bat swung across the chest to the leg side.
std::vector<Pose> Pull() {
    Pose a = Backlift();
    a.footR = {0.1f, -0.32f, 0.08f};
    a.handL = {0.2f, -0.22f, 1.34f};
    Pose b = a;
    b.pelvis = {0.05f, -0.12f, 0.86f};
    b.footR = {0.2f, -0.34f, 0.08f};
    b.handL = {0.36f, -0.08f, 1.18f};
    b.batDir = {0.5f, -0.3f, 0.2f};
    b.batFace = {0.3f, 0.9f, 0.0f};
    b.chestYaw = 5.0f;
    b.lean = 8.0f;
    Pose c = b;
    c.handL = {0.42f, 0.06f, 1.12f};
    c.batDir = {0.92f, 0.38f, 0.08f};
    c.batFace = {-0.87f, 0.5f, 0.0f};
    c.elbowHintL = {0.0f, 0.7f, 0.3f};
    c.elbowHintR = {0.5f, -0.3f, -0.6f};
    c.chestYaw = 40.0f;
    c.headYaw = 75.0f;
    Pose d = c;
    d.handL = {0.1f, 0.12f, 1.3f};
    d.batDir = {-0.7f, -0.3f, 0.6f};
    d.batFace = {-0.5f, -0.5f, 0.3f};
    d.elbowHintL = {-0.4f, 0.6f, 0.2f};
    d.elbowHintR = {0.5f, 0.2f, -0.5f};
    d.chestYaw = 75.0f;
    d.hipYaw = 30.0f;
    d.headYaw = 80.0f;
    return {a, b, c, d};
}

// Down on the back knee, bat swept low across to fine leg.
std::vector<Pose> Sweep() {
    Pose knee = Stance();
    knee.pelvis = {0.02f, -0.02f, 0.44f};
    knee.footL = {0.22f, 0.56f, 0.08f};
    knee.footYawL = 20.0f;
    knee.footR = {-0.08f, -0.48f, 0.12f};
    knee.footYawR = -40.0f;
    // A zero hint would bend the knee over the toes. This one points down, and with the hip at
    // 0.44 and the ankle at 0.12 the right knee solves to about 0.03 above the ground.
    knee.kneeHintR = {0.3f, 0.1f, -1.0f};
    knee.lean = 30.0f;
    knee.headPitch = 25.0f;
    Pose a = knee;
    a.handL = {0.3f, -0.1f, 0.95f};
    a.batDir = {0.6f, -0.3f, 0.75f};
    a.batFace = {0.0f, 1.0f, 0.0f};
    a.elbowHintL = {0.5f, 0.6f, 0.0f};
    Pose b = knee;
    b.handL = {0.42f, 0.12f, 0.72f};
    b.batDir = {0.75f, 0.4f, -0.5f};
    b.batFace = {-0.3f, 0.9f, 0.1f};
    b.chestYaw = 20.0f;
    Pose c = knee;
    c.handL = {0.4f, 0.22f, 0.6f};
    c.batDir = {0.85f, 0.45f, -0.25f};
    c.batFace = {-0.87f, -0.5f, 0.2f};
    c.elbowHintL = {0.2f, 0.6f, 0.5f};
    c.chestYaw = 45.0f;
    c.headYaw = 70.0f;
    Pose d = knee;
    d.handL = {0.12f, 0.3f, 0.82f};
    d.batDir = {-0.8f, 0.1f, 0.55f};
    d.batFace = {-0.3f, -0.9f, 0.3f};
    d.elbowHintL = {-0.2f, 0.7f, 0.3f};
    d.elbowHintR = {0.5f, 0.2f, -0.6f};
    d.chestYaw = 70.0f;
    d.headYaw = 60.0f;
    return {a, b, c, d};
}

// Front foot, open face lifted over the keeper.
std::vector<Pose> Lofted() {
    Pose a = Backlift();
    a.footL = {0.1f, 0.36f, 0.14f};
    Pose b = FrontFootStride(Backlift(), 0.12f, 0.46f);
    b.handL = {0.3f, 0.05f, 0.98f};
    b.batDir = {0.1f, -0.6f, -0.75f};
    b.batFace = {0.2f, 0.5f, -0.8f};
    Pose c = FrontFootStride(Stance(), 0.12f, 0.48f);
    c.handL = {0.44f, 0.16f, 0.86f};
    c.batDir = {0.6f, 0.35f, -0.72f};
    c.batFace = {0.0f, -0.6f, -0.5f};
    c.elbowHintL = {0.4f, 0.7f, 0.2f};
    c.chestYaw = 20.0f;
    c.headPitch = 25.0f;
    Pose d = FrontFootStride(Stance(), 0.12f, 0.48f);
    d.pelvis = {0.04f, 0.06f, 0.8f};
    d.handL = {0.2f, 0.05f, 1.52f};
    d.batDir = {0.1f, -0.55f, 0.85f};
    d.batFace = {0.0f, -0.6f, -0.5f};
    d.elbowHintL = {0.6f, 0.5f, 0.3f};
    d.elbowHintR = {0.5f, -0.5f, 0.0f};
    d.lean = 8.0f;
    d.headPitch = -15.0f;
    d.headYaw = 60.0f;
    return {a, b, c, d};
}

}  // namespace

// Built on the first call and shared afterwards. A value needs its case in BatsmanShot, and both
// value and id end up in sprite names such as batsman_a_shot1_cut_0.
const std::vector<ShotInfo>& Shots() {
    static const std::vector<ShotInfo> shots = {
        {1, "cut", "square cut to the off side behind point", -120.0f},
        {2, "sweep", "sweep to fine leg", 120.0f},
        {3, "lofted", "lofted scoop over the keeper", 180.0f},
        {4, "straight", "straight drive back past the bowler", 0.0f},
        {5, "pull", "pull through mid-wicket", 60.0f},
        {6, "cover", "cover drive", -60.0f},
    };
    return shots;
}

// Phases 0, 0.25, 0.5 and 0.75 give sines of 0, 1, 0 and -1. The pelvis follows the whole wave,
// but hands and bat move in its upper half alone, giving one tap a cycle: at 0.25 the hands rise
// from 0.86 to 0.89 and batDir.y goes from -0.28 to -0.40 before normalising.
Pose BatsmanIdle(float phase) {
    Pose p = Stance();
    float s = std::sin(phase * 2.0f * art::kPi);
    p.pelvis.z += 0.01f * s;
    p.handL.z += 0.03f * std::max(0.0f, s);
    p.batDir = art::Normalize(p.batDir + Vec3{0.0f, -0.12f * std::max(0.0f, s), 0.0f});
    return p;
}

// An unknown value gives an empty list, which a caller sees as a swing without frames.
std::vector<Pose> BatsmanShot(int value) {
    switch (value) {
        case 1:
            return Cut();
        case 2:
            return Sweep();
        case 3:
            return Lofted();
        case 4:
            return StraightDrive();
        case 5:
            return Pull();
        case 6:
            return CoverDrive();
        default:
            return {};
    }
}

// Yaw turns the figure counter-clockwise as seen from above, so the stance's head at 78 degrees
// ends at 96, almost straight away from the camera.
View BatsmanView() {
    View v;
    v.yaw = 18.0f;
    return v;
}

}  // namespace sprites
