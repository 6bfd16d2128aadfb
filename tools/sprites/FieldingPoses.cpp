/*
 * Supplies poses and camera views for the bowler, the wicket keeper and the fielders. The bowler
 * and fielders face the camera, towards -Y, while the keeper faces away from it, so left limbs
 * have positive X in the former and negative X in the latter. Later frames are mostly copies of an
 * earlier pose with some fields replaced, so edits carry forward. The bowler's travel is part of
 * his poses: the pelvis ends 0.6 nearer the camera than it began.
 */
#include "sprites/FieldingPoses.h"

namespace sprites {

using art::Vec3;

namespace {

// Running at the camera (towards -Y); `s` = +1 left leg forward, -1 right leg forward.
Pose RunStride(float s, float bounce) {
    // Flipping s swaps the legs and, with them, the arms, which swing against the legs: for s = 1
    // the left foot is at y -0.38 and the left hand at 0.22. The trailing foot is lifted by 0.22.
    // With the pelvis at 0.9 the front foot's target is 0.89 from the hip, beyond the leg's 0.84,
    // so that leg solves almost straight.
    Pose p;
    p.hipYaw = -90.0f;
    p.chestYaw = -90.0f - 8.0f * s;
    p.headYaw = -90.0f;
    p.lean = 14.0f;
    p.pelvis = {0.0f, 0.0f, 0.9f + bounce};
    // Facing the camera the figure's left is on screen right.
    p.footL = {0.1f, -0.38f * s, 0.1f + (s < 0 ? 0.22f : 0.0f)};
    p.footR = {-0.1f, 0.38f * s, 0.1f + (s > 0 ? 0.22f : 0.0f)};
    p.footYawL = -90.0f;
    p.footYawR = -90.0f;
    p.handL = {0.26f, 0.22f * s, 1.02f};
    p.handR = {-0.26f, -0.22f * s, 1.02f};
    p.elbowHintL = {0.3f, 0.6f * s, -0.5f};
    p.elbowHintR = {-0.3f, -0.6f * s, -0.5f};
    p.ballInRightHand = true;
    return p;
}

}  // namespace

std::vector<Pose> BowlerFrames() {
    std::vector<Pose> f;
    f.push_back(RunStride(1.0f, 0.0f));
    f.push_back(RunStride(-1.0f, 0.04f));
    f.push_back(RunStride(1.0f, 0.02f));

    // Gather: a leap, turning side-on, front arm reaching up.
    Pose g;
    g.hipYaw = -150.0f;
    g.chestYaw = -165.0f;
    g.headYaw = -110.0f;
    g.lean = -4.0f;
    g.pelvis = {0.0f, 0.0f, 1.08f};
    g.footL = {-0.05f, -0.25f, 0.45f};
    g.footR = {0.05f, 0.2f, 0.28f};
    g.footYawL = -110.0f;
    g.footYawR = -170.0f;
    g.handL = {-0.1f, -0.25f, 1.85f};
    g.handR = {0.1f, 0.15f, 1.2f};
    g.elbowHintL = {-0.5f, -0.3f, 0.2f};
    g.elbowHintR = {0.4f, 0.2f, -0.6f};
    g.ballInRightHand = true;
    f.push_back(g);

    // Back foot lands; bowling arm low behind, front arm high towards the batsman.
    Pose b;
    // These yaws lie on either side of the 180 degree seam: -170 is the same as 190, so the chest
    // at 175 is turned just 15 degrees from the hips.
    b.hipYaw = -170.0f;
    b.chestYaw = 175.0f;
    b.headYaw = -100.0f;
    b.lean = -8.0f;
    b.sideLean = 0.0f;
    b.pelvis = {0.0f, 0.05f, 0.92f};
    b.footR = {0.04f, 0.12f, 0.08f};
    b.footYawR = 160.0f;
    b.footL = {-0.02f, -0.45f, 0.32f};
    b.footYawL = -100.0f;
    b.handL = {-0.05f, -0.45f, 1.9f};
    b.handR = {0.08f, 0.45f, 0.95f};
    b.elbowHintL = {-0.3f, -0.5f, 0.2f};
    b.elbowHintR = {0.3f, 0.3f, -0.5f};
    b.ballInRightHand = true;
    f.push_back(b);

    // Front foot lands; bowling arm swinging up behind.
    Pose c = b;
    c.pelvis = {0.0f, -0.18f, 0.86f};
    c.footL = {-0.04f, -0.72f, 0.08f};
    c.footYawL = -120.0f;
    c.footR = {0.06f, 0.22f, 0.1f};
    c.lean = 4.0f;
    c.handL = {-0.25f, -0.5f, 1.45f};
    c.handR = {0.1f, 0.4f, 1.75f};
    c.elbowHintR = {0.3f, 0.5f, 0.0f};
    f.push_back(c);

    // Release: bowling arm straight up and over, chest opening to the batsman.
    Pose r = c;
    r.chestYaw = -130.0f;
    r.hipYaw = -140.0f;
    r.headYaw = -95.0f;
    r.lean = 14.0f;
    r.pelvis = {0.0f, -0.32f, 0.88f};
    r.handL = {-0.35f, -0.15f, 0.95f};
    // The target is about 1.08 from the shoulder, far beyond the arm's 0.56, so the solver
    // stretches the arm straight towards it. Moving the target changes the arm's direction rather
    // than its length.
    r.handR = {0.12f, -0.25f, 2.3f};
    r.elbowHintL = {-0.4f, 0.3f, -0.6f};
    r.elbowHintR = {0.5f, 0.4f, 0.0f};
    r.shout = true;
    f.push_back(r);

    // Follow-through: arm down across the body, back leg coming through.
    Pose t = r;
    t.chestYaw = -75.0f;
    t.hipYaw = -100.0f;
    t.headYaw = -90.0f;
    t.lean = 38.0f;
    t.pelvis = {0.0f, -0.5f, 0.82f};
    t.footL = {-0.06f, -0.72f, 0.08f};
    t.footR = {0.12f, -0.2f, 0.3f};
    t.footYawR = -90.0f;
    t.handR = {-0.3f, -0.75f, 0.75f};
    t.handL = {-0.35f, -0.2f, 0.85f};
    t.elbowHintR = {0.2f, -0.5f, -0.5f};
    // The pose is a copy of the release, so the ball and the shout have to be switched off here.
    t.ballInRightHand = false;
    t.shout = false;
    f.push_back(t);

    // Running on through the crease.
    Pose o = RunStride(-1.0f, 0.0f);
    // RunStride builds around y = 0, so pelvis, feet and hands are moved by the same 0.6 to carry
    // on from the follow-through at -0.5. The elbow hints are directions and need no shift.
    o.pelvis.y = -0.6f;
    o.footL.y -= 0.6f;
    o.footR.y -= 0.6f;
    o.handL.y -= 0.6f;
    o.handR.y -= 0.6f;
    o.lean = 22.0f;
    o.headPitch = -5.0f;
    o.ballInRightHand = false;
    f.push_back(o);
    return f;
}

int BowlerReleaseFrame() {
    return 5;
}

View BowlerView() {
    View v;
    v.elevation = 10.0f;
    v.yaw = -12.0f;
    return v;
}

// The knee hints point outwards as well as forwards, which spreads the knees in the crouch. The
// rise copies them along with the yaws, and replaces the pelvis, lean, feet, hands, elbow hints
// and head pitch.
std::vector<Pose> KeeperFrames() {
    Pose crouch;
    crouch.hipYaw = 90.0f;
    crouch.chestYaw = 90.0f;
    crouch.headYaw = 90.0f;
    crouch.headPitch = -10.0f;
    crouch.lean = 42.0f;
    crouch.pelvis = {0.0f, -0.05f, 0.5f};
    crouch.footL = {-0.24f, 0.05f, 0.08f};
    crouch.footR = {0.24f, 0.05f, 0.08f};
    crouch.footYawL = 110.0f;
    crouch.footYawR = 70.0f;
    crouch.kneeHintL = {-0.5f, 1.0f, 0.0f};
    crouch.kneeHintR = {0.5f, 1.0f, 0.0f};
    // Gloves held open either side of the knees, showing past the body.
    crouch.handL = {-0.3f, 0.3f, 0.56f};
    crouch.handR = {0.3f, 0.3f, 0.56f};
    crouch.elbowHintL = {-0.6f, 0.0f, -0.6f};
    crouch.elbowHintR = {0.6f, 0.0f, -0.6f};

    Pose rise = crouch;
    rise.pelvis = {0.0f, 0.0f, 0.78f};
    rise.lean = 20.0f;
    rise.footL = {-0.26f, 0.05f, 0.08f};
    rise.footR = {0.26f, 0.05f, 0.08f};
    rise.handL = {-0.08f, 0.42f, 1.25f};
    rise.handR = {0.08f, 0.42f, 1.25f};
    rise.elbowHintL = {-0.6f, 0.0f, -0.4f};
    rise.elbowHintR = {0.6f, 0.0f, -0.4f};
    // Negative pitch tilts the face up.
    rise.headPitch = -20.0f;
    return {crouch, rise};
}

View KeeperView() {
    View v;
    v.elevation = 16.0f;
    v.yaw = 8.0f;
    return v;
}

std::vector<Pose> FielderFrames() {
    Pose ready;
    ready.hipYaw = -90.0f;
    ready.chestYaw = -90.0f;
    ready.headYaw = -90.0f;
    ready.lean = 30.0f;
    ready.pelvis = {0.0f, 0.05f, 0.78f};
    ready.footL = {0.24f, 0.0f, 0.08f};
    ready.footR = {-0.24f, 0.0f, 0.08f};
    ready.footYawL = -70.0f;
    ready.footYawR = -110.0f;
    ready.kneeHintL = {0.4f, -1.0f, 0.0f};
    ready.kneeHintR = {-0.4f, -1.0f, 0.0f};
    ready.handL = {0.16f, -0.3f, 0.58f};
    ready.handR = {-0.16f, -0.3f, 0.58f};
    ready.elbowHintL = {0.6f, 0.2f, -0.3f};
    ready.elbowHintR = {-0.6f, 0.2f, -0.3f};
    ready.headPitch = -15.0f;

    Pose caught = ready;
    caught.pelvis = {0.0f, 0.0f, 0.93f};
    caught.lean = 4.0f;
    caught.footL = {0.16f, 0.0f, 0.08f};
    caught.footR = {-0.16f, 0.0f, 0.08f};
    // Both hands aim about 0.67 from their shoulders, past the arm's 0.56, so the arms end up
    // straight and the wrists stop near 1.87 instead of 1.98.
    caught.handL = {0.08f, -0.2f, 1.98f};
    caught.handR = {-0.08f, -0.2f, 1.98f};
    caught.elbowHintL = {0.7f, 0.0f, 0.0f};
    caught.elbowHintR = {-0.7f, 0.0f, 0.0f};
    caught.headPitch = -25.0f;
    caught.shout = true;
    return {ready, caught};
}

View FielderView() {
    View v;
    // Elevation is the camera's height angle in degrees; the small yaw keeps the fielder from
    // standing exactly square to the camera.
    v.elevation = 12.0f;
    v.yaw = -10.0f;
    return v;
}

}  // namespace sprites
