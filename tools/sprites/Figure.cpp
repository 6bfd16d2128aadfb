/*
 * Turns a Pose into an outlined, shaded picture of a cricketer. Solve places the joints in 3D,
 * with SolveJoint bending arms and legs to their targets. FigureBuilder projects them and makes
 * Parts, which hold a depth and a stack of flat Layers. Build sorts the parts from far to near and
 * DrawFigure paints them in that order, so nearer parts cover farther ones. AddLegs, AddTorso and
 * AddArms have to run in that order because they share thighs_ and torsoDepth_. BlendPoses mixes
 * poses and is separate from the drawing.
 */
#include "sprites/Figure.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sprites {

using art::Canvas;
using art::Colour;
using art::Paint;
using art::Rect;
using art::Shape;
using art::Vec2;
using art::Vec3;

namespace {

// The bone lengths set the reach: at most 0.84 from hip to ankle and 0.56 from shoulder to wrist.
// Targets farther away are pulled in by SolveJoint.
constexpr float kThigh = 0.42f;
constexpr float kShin = 0.42f;
constexpr float kUpperArm = 0.29f;
constexpr float kForearm = 0.27f;
constexpr float kHeadRadius = 0.14f;
constexpr float kOutline = 0.018f;  // metres at figure scale

const Vec3 kUp{0.0f, 0.0f, 1.0f};

// Yaw 0 is +X, 90 is +Y and -90 is -Y, towards the camera. Values past 180 work too, since sine
// and cosine wrap.
Vec3 YawDir(float degrees) {
    float r = art::Radians(degrees);
    return {std::cos(r), std::sin(r), 0.0f};
}

// Right-hand side of a figure facing f on level ground.
Vec3 RightOf(Vec3 f) {
    return Vec3{f.y, -f.x, 0.0f};
}

// Middle joint of a two-bone chain from a towards t, bending towards `hint`.
Vec3 SolveJoint(Vec3 a, Vec3 t, float l1, float l2, Vec3 hint, Vec3* end) {
    Vec3 d = t - a;
    float dist = art::Length(d);
    // A target on top of the root gives no direction, so the limb then points straight down.
    Vec3 dir = dist > 1e-5f ? d / dist : Vec3{0.0f, 0.0f, -1.0f};
    // The clamp keeps the triangle solvable and the division below away from zero. A leg target
    // 0.90 away is cut to 0.8399, which leaves the leg almost straight. *end then stops short of
    // t, so the drawing uses the returned end and not the target.
    dist = art::Clamp(dist, std::abs(l1 - l2) + 1e-3f, l1 + l2 - 1e-4f);
    *end = a + dir * dist;
    // By the law of cosines, x is the joint's distance along the line and h its distance off it.
    // For a leg with its ankle 0.60 from the hip, x is 0.30 and h is sqrt(0.1764 - 0.09) = 0.29.
    float x = (l1 * l1 - l2 * l2 + dist * dist) / (2.0f * dist);
    float h = std::sqrt(std::max(0.0f, l1 * l1 - x * x));
    // The part of the hint that runs along the limb can't bend it, so it is removed. If nothing is
    // left, a direction square to the limb and the X axis takes its place.
    Vec3 perp = hint - dir * art::Dot(hint, dir);
    if (art::Length(perp) < 1e-4f) perp = art::Cross(dir, Vec3{1.0f, 0.0f, 0.0f});
    perp = art::Normalize(perp);
    return a + dir * x + perp * h;
}

// One flat shape of a part. A shade with zero alpha asks for a plain fill, and outline puts an ink
// rim beneath the shape.
struct Layer {
    Shape shape;
    Paint fill;
    Colour shade{0, 0, 0, 0};
    bool outline = true;
};

// The unit of sorting: its layers stay together and are painted in list order, later ones on top.
// Depth grows away from the camera.
struct Part {
    float depth = 0.0f;
    std::vector<Layer> layers;
};

// A parallel projection: the world is turned about Z by the yaw and then seen from the elevation
// angle, and distance doesn't change size. At elevation 0 the screen height is z and the depth is
// y. A higher camera lifts far points on the screen and makes high points count as nearer.
class Projector {
public:
    Projector(const View& v) : view_(v) {
        float e = art::Radians(v.elevation);
        ce_ = std::cos(e);
        se_ = std::sin(e);
        float y = art::Radians(v.yaw);
        cy_ = std::cos(y);
        sy_ = std::sin(y);
    }
    Vec3 Turn(Vec3 p) const { return {p.x * cy_ - p.y * sy_, p.x * sy_ + p.y * cy_, p.z}; }
    Vec2 operator()(Vec3 p) const {
        Vec3 q = Turn(p);
        return Vec2{q.x, q.z * ce_ + q.y * se_} * view_.scale;
    }
    float Depth(Vec3 p) const {
        Vec3 q = Turn(p);
        return q.y * ce_ - q.z * se_;
    }
    // How much a direction points towards the camera (1 = straight at it).
    float Towards(Vec3 dir) const {
        Vec3 q = Turn(dir);
        return -q.y * ce_ + q.z * se_;
    }
    // Screen-x component of a direction.
    float Sideways(Vec3 dir) const { return Turn(dir).x; }
    float Scale() const { return view_.scale; }

private:
    View view_;
    float ce_, se_, cy_, sy_;
};

// Monotone chain hull: after sorting by x and then y, one pass builds the lower edge and a second
// the upper edge, dropping points that don't make a left turn. Points on a straight edge and
// repeats fall out. Fewer than three points come back sorted but otherwise unchanged.
std::vector<Vec2> ConvexHull(std::vector<Vec2> p) {
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    std::vector<Vec2> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && art::Cross(h[k - 1] - h[k - 2], p[i] - h[k - 2]) <= 0.0f) --k;
        h[k++] = p[i];
    }
    // The bound t stops this pass from removing points of the finished lower edge.
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && art::Cross(h[k - 1] - h[k - 2], p[i - 1] - h[k - 2]) <= 0.0f) --k;
        h[k++] = p[i - 1];
    }
    // The upper edge ends on the starting point again, so the last entry is dropped.
    h.resize(k - 1);
    return h;
}

Colour ShadeOf(Colour c) {
    return c.Darker(0.80f);
}

// Joint positions in the same space as the pose. Index 0 is the left side and 1 the right. The bat
// points are filled in just for a pose that holds a bat.
struct Skeleton {
    Vec3 pelvis, chest, head, hipFacing, chestFacing, headFacing, spineDir;
    Vec3 hip[2], knee[2], ankle[2], toe[2], heel[2];
    Vec3 shoulder[2], elbow[2], wrist[2];
    Vec3 batKnob, batShoulder, batToe;
};

Skeleton Solve(const Pose& p) {
    Skeleton s;
    s.pelvis = p.pelvis;
    s.hipFacing = YawDir(p.hipYaw);
    s.chestFacing = YawDir(p.chestYaw);
    Vec3 rh = RightOf(s.hipFacing), rc = RightOf(s.chestFacing);
    float lean = art::Radians(p.lean), side = art::Radians(p.sideLean);
    // Lean tips the spine the way the chest faces, not the hips, and side lean tips it to the
    // chest's right. The sum is longer than 1 when both leans are non-zero, hence the normalising.
    s.spineDir = art::Normalize(kUp * (std::cos(lean) * std::cos(side)) + s.chestFacing * std::sin(lean) +
                                rc * std::sin(side));
    s.chest = s.pelvis + s.spineDir * 0.46f;
    // The neck mixes the spine's direction with straight up, so a deep lean tips the head less
    // than the back.
    s.head = s.chest + art::Normalize(s.spineDir * 0.55f + kUp * 0.45f) * 0.23f;
    float hp = art::Radians(p.headPitch);
    Vec3 hy = YawDir(p.headYaw);
    // The minus sign makes positive pitch look down.
    s.headFacing = Vec3{hy.x * std::cos(hp), hy.y * std::cos(hp), -std::sin(hp)};
    s.hip[0] = s.pelvis - rh * 0.105f;
    s.hip[1] = s.pelvis + rh * 0.105f;
    s.shoulder[0] = s.chest - rc * 0.2f - s.spineDir * 0.05f;
    s.shoulder[1] = s.chest + rc * 0.2f - s.spineDir * 0.05f;
    const Vec3 feet[2] = {p.footL, p.footR};
    const float footYaw[2] = {p.footYawL, p.footYawR};
    const Vec3 kneeHints[2] = {p.kneeHintL, p.kneeHintR};
    for (int i = 0; i < 2; ++i) {
        Vec3 toeDir = YawDir(footYaw[i]);
        // A zero hint means that the knee bends over the toes.
        Vec3 hint = art::Length(kneeHints[i]) > 0.0f ? kneeHints[i] : toeDir;
        s.knee[i] = SolveJoint(s.hip[i], feet[i], kThigh, kShin, hint, &s.ankle[i]);
        // The toe sits up to 0.04 below the ankle but not under a height of 0.03: an ankle at 0.08
        // puts it at 0.04, one at 0.06 at 0.03.
        s.toe[i] = s.ankle[i] + toeDir * 0.16f - Vec3{0.0f, 0.0f, std::min(0.04f, s.ankle[i].z - 0.03f)};
        s.heel[i] = s.ankle[i] - toeDir * 0.05f - Vec3{0.0f, 0.0f, 0.02f};
    }
    Vec3 hands[2] = {p.handL, p.handR};
    // The bat hangs from the left hand and decides where the right one goes, so handR is ignored.
    // From handL the knob lies at -0.05, the right hand at 0.11 and the blade from 0.25 to 0.82.
    // These are measured from the target, so handL must be within the arm's reach for the drawn
    // hand to stay on the handle.
    if (p.holdsBat) {
        Vec3 dir = art::Normalize(p.batDir);
        hands[1] = p.handL + dir * 0.11f;
        s.batKnob = p.handL - dir * 0.05f;
        s.batShoulder = p.handL + dir * 0.25f;
        s.batToe = p.handL + dir * 0.82f;
    }
    const Vec3 elbowHints[2] = {p.elbowHintL, p.elbowHintR};
    for (int i = 0; i < 2; ++i)
        s.elbow[i] = SolveJoint(s.shoulder[i], hands[i], kUpperArm, kForearm, elbowHints[i], &s.wrist[i]);
    return s;
}

// Keeps references to the pose and kit, so both must outlive it. Build moves the parts out, so a
// builder is good for one call.
class FigureBuilder {
public:
    FigureBuilder(const Pose& pose, const Kit& kit, const View& view)
        : pose_(pose), kit_(kit), proj_(view), s_(Solve(pose)) {}

    std::vector<Part> Build() {
        AddLegs();
        AddTorso();
        AddArms();
        AddHead();
        if (pose_.holdsBat) AddBat();
        if (pose_.ballInRightHand) AddBall();
        // Far parts come first. The stable sort settles equal depths by the order of the Add
        // calls.
        std::stable_sort(parts_.begin(), parts_.end(),
                         [](const Part& a, const Part& b) { return a.depth > b.depth; });
        return std::move(parts_);
    }

private:
    float R(float metres) const { return metres * proj_.Scale(); }
    Vec2 P(Vec3 v) const { return proj_(v); }
    float D(Vec3 v) const { return proj_.Depth(v); }
    Vec2 Light() const { return Vec2{-0.030f, 0.030f} * proj_.Scale(); }

    // Small details such as eyes and pad ridges switch off both shading and outline, because a rim
    // would swamp them.
    Layer Solid(Shape shape, Colour fill, bool shaded = true, bool outline = true) {
        return Layer{std::move(shape), Paint(fill), shaded ? ShadeOf(fill) : Colour{0, 0, 0, 0}, outline};
    }

    void Add(float depth, std::vector<Layer> layers) { parts_.push_back(Part{depth, std::move(layers)}); }

    Shape Limb(Vec3 a, float ra, Vec3 b, float rb) const {
        return Shape::TaperedCapsule(P(a), R(ra), P(b), R(rb));
    }

    void AddLegs() {
        for (int i = 0; i < 2; ++i) {
            Vec3 hip = s_.hip[i], knee = s_.knee[i], ankle = s_.ankle[i];
            // The lower leg is sorted by the mean of hip, knee and ankle, so it gets one depth for
            // its whole length.
            float legDepth = (D(hip) + D(knee) + D(ankle)) / 3.0f;
            // Shoe first so that the trouser or pad covers its top.
            Add(D(s_.toe[i]) * 0.5f + D(s_.heel[i]) * 0.5f + 0.001f,
                {Solid(Shape::Capsule(P(s_.heel[i]), P(s_.toe[i]), R(0.05f)), kit_.shoes),
                 Solid(Shape::Intersect(Shape::Capsule(P(s_.heel[i]), P(s_.toe[i]), R(0.05f)),
                                        Shape::HalfPlane(P(s_.heel[i]) + Vec2{0, -R(0.012f)}, {0, 1})),
                       Colour::Hex("#3a3f4a"), false, false)});
            // Thighs start under the shirt, so they stay behind the torso.
            thighs_.push_back(
                {(D(hip) + D(knee)) / 2.0f, {Solid(Limb(hip, 0.1f, knee, 0.078f), kit_.trousers)}});
            std::vector<Layer> leg;
            if (kit_.padsOn) {
                // The pad rises past the knee by 16 percent of the shin, about 0.07, and ends
                // about 0.02 above the ankle.
                Vec3 top = knee + (knee - ankle) * 0.16f;
                Vec3 bottom = ankle + (knee - ankle) * 0.05f;
                leg.push_back(Solid(Limb(top, 0.1f, bottom, 0.084f), kit_.pads));
                // Vertical ridges of the pad.
                Vec2 a = P(top), b = P(bottom);
                // This offset is in canvas units, like a and b. The ridges use it as it is and the
                // strap at 1.6 times, about 0.054 to either side.
                Vec2 across = art::Normalize(art::Perp(b - a)) * R(0.034f);
                Colour ridge = ShadeOf(kit_.pads).Darker(0.95f);
                for (float k : {-1.0f, 1.0f})
                    leg.push_back(Solid(Shape::Capsule(a + across * k + (b - a) * 0.12f,
                                                       a + across * k + (b - a) * 0.88f, R(0.009f)),
                                        ridge, false, false));
                // Knee roll.
                leg.push_back(
                    Solid(Shape::Circle(P(top) + (P(bottom) - P(top)) * 0.08f, R(0.095f)), kit_.pads));
                leg.push_back(Solid(Shape::Capsule(Lerp(a, b, 0.55f) - across * 1.6f,
                                                   Lerp(a, b, 0.55f) + across * 1.6f, R(0.012f)),
                                    kit_.accent, false, false));
            } else {
                leg.push_back(Solid(Limb(knee, 0.076f, ankle, 0.058f), kit_.trousers));
            }
            Add(legDepth, std::move(leg));
        }
    }

    void AddTorso() {
        Vec3 rc = RightOf(s_.chestFacing), rh = RightOf(s_.hipFacing);
        // This mean depth is kept for AddArms, which sets the arms in front of the torso or behind
        // it.
        float depth = (D(s_.shoulder[0]) + D(s_.shoulder[1]) + D(s_.hip[0]) + D(s_.hip[1])) / 4.0f;
        torsoDepth_ = depth;
        for (Part& t : thighs_) {
            // Holds the thigh at least 0.004 behind the torso: with the torso at 0.10, a thigh at
            // 0.07 moves back to 0.104 and one at 0.15 stays. The hem of the shirt then overlaps
            // the top of the leg.
            t.depth = std::max(t.depth, depth + 0.004f);
            parts_.push_back(std::move(t));
        }
        thighs_.clear();
        // Pelvis block in trouser colour.
        std::vector<Vec2> hips =
            ConvexHull({P(s_.pelvis - rh * 0.12f + kUp * 0.06f), P(s_.pelvis + rh * 0.12f + kUp * 0.06f),
                        P(s_.pelvis - rh * 0.10f - kUp * 0.07f), P(s_.pelvis + rh * 0.10f - kUp * 0.07f),
                        P(s_.pelvis + s_.hipFacing * 0.08f), P(s_.pelvis - s_.hipFacing * 0.08f)});
        // As with the hips, the hull of side, front and back points gives an outline for any view.
        // Seen from the side the shoulders nearly coincide, and the front and back points keep the
        // chest about 0.17 thick.
        Vec3 waist = s_.pelvis + s_.spineDir * 0.06f;
        std::vector<Vec2> chest =
            ConvexHull({P(s_.shoulder[0] + s_.spineDir * 0.03f), P(s_.shoulder[1] + s_.spineDir * 0.03f),
                        P(waist - rh * 0.115f), P(waist + rh * 0.115f),
                        P(s_.chest + s_.chestFacing * 0.09f - s_.spineDir * 0.12f),
                        P(s_.chest - s_.chestFacing * 0.08f - s_.spineDir * 0.12f),
                        P(waist + s_.hipFacing * 0.09f), P(waist - s_.hipFacing * 0.08f)});
        std::vector<Layer> layers;
        // Trousers go first so that the shirt covers them at the waist.
        layers.push_back(Solid(Shape::Polygon(hips, R(0.05f)), kit_.trousers));
        layers.push_back(Solid(Shape::Polygon(chest, R(0.06f)), kit_.shirt));
        // Collar and a trim down the side.
        Vec2 n0 = P(s_.chest - rc * 0.06f + s_.spineDir * 0.01f),
             n1 = P(s_.chest + rc * 0.06f + s_.spineDir * 0.01f);
        layers.push_back(Solid(Shape::Capsule(n0, n1, R(0.028f)), kit_.accent, false, false));
        Add(depth, std::move(layers));
        // Neck just behind the head.
        Add(D(s_.head) + 0.02f,
            {Solid(Shape::Capsule(P(s_.chest - s_.spineDir * 0.02f), P(s_.head), R(0.055f)), kit_.skin)});
    }

    void AddArms() {
        for (int i = 0; i < 2; ++i) {
            Vec3 sh = s_.shoulder[i], el = s_.elbow[i], wr = s_.wrist[i];
            float upper = (D(sh) + D(el)) / 2.0f;
            // An arm whose shoulder is behind the chest stays behind the torso.
            bool far = D(sh) > D(s_.chest);
            // With the torso at 0.10, a far arm at 0.08 is pushed back to 0.11 and a near one at
            // 0.12 is brought forward to 0.09. The sides are tested separately, so both can be
            // far: the shoulders sit 0.05 down the spine from the chest point, which a raised
            // camera sees as deeper on an upright figure.
            if (far)
                upper = std::max(upper, torsoDepth_ + 0.01f);
            else
                upper = std::min(upper, torsoDepth_ - 0.01f);
            Add(upper, {Solid(Limb(sh, 0.068f, el, 0.054f), kit_.shirt)});
            float fore = (D(el) + D(wr)) / 2.0f;
            // A far forearm stays in front if it reaches at least 0.02 nearer than the torso. With
            // a bat it is left at its own depth.
            if (far && fore > torsoDepth_ - 0.02f && !pose_.holdsBat)
                fore = std::max(fore, torsoDepth_ + 0.005f);
            Colour forearm = kit_.longSleeves ? kit_.shirt : kit_.skin;
            std::vector<Layer> layers;
            layers.push_back(Solid(Limb(el, 0.052f, wr, 0.043f), forearm));
            if (!kit_.longSleeves) layers.push_back(Solid(Shape::Circle(P(el), R(0.05f)), kit_.shirt));
            Vec3 handCentre = wr + art::Normalize(wr - el) * 0.035f;
            // Tested before padsOn, so that a kit with both gets the keeper's gloves and not
            // batting gloves.
            if (kit_.keeperGloves) {
                layers.push_back(Solid(Shape::Circle(P(handCentre), R(0.078f)), kit_.gloves));
                layers.push_back(Solid(
                    Shape::Capsule(P(handCentre), P(handCentre + art::Normalize(wr - el) * 0.05f), R(0.06f)),
                    kit_.gloves));
            } else if (kit_.padsOn) {
                layers.push_back(Solid(Shape::Circle(P(handCentre), R(0.056f)), kit_.gloves));
                layers.push_back(Solid(Shape::Capsule(P(wr - art::Normalize(wr - el) * 0.01f),
                                                      P(wr - art::Normalize(wr - el) * 0.04f), R(0.05f)),
                                       kit_.accent, false));
            } else {
                layers.push_back(Solid(Shape::Circle(P(handCentre), R(0.045f)), kit_.skin));
            }
            // With a bat the hands come 0.03 nearer, which lets them cover a handle at about the
            // same depth.
            Add(fore - (pose_.holdsBat ? 0.03f : 0.0f), std::move(layers));
        }
    }

    void AddHead() {
        Vec2 c = P(s_.head);
        float r = R(kHeadRadius);
        // The face is steered by two parts of a unit vector, both in -1 to 1: sx slides the
        // features sideways and tc chooses between front, profile and back.
        float sx = proj_.Sideways(s_.headFacing);
        float tc = proj_.Towards(s_.headFacing);
        float side = sx >= 0.0f ? 1.0f : -1.0f;
        float asx = std::abs(sx);
        Colour ink = InkColour();
        std::vector<Layer> L;
        L.push_back(Solid(Shape::Circle(c, r), kit_.skin));
        // The face stays visible a little past profile: for a level gaze and camera, -0.25 is
        // reached at about 104 degrees from the camera.
        bool faceVisible = tc > -0.25f;
        // Hair shows behind a cap: at the back of a profile or the whole back of the head.
        if (!kit_.helmetOn) {
            if (!faceVisible) {
                L.push_back(Solid(
                    Shape::Intersect(Shape::Circle(c, r), Shape::HalfPlane(c + Vec2{0, -0.45f * r}, {0, -1})),
                    kit_.hair, false, false));
            } else if (asx > 0.35f) {
                L.push_back(
                    Solid(Shape::Intersect(
                              Shape::Intersect(Shape::Circle(c, r),
                                               Shape::HalfPlane(c + Vec2{-side * 0.1f * r, 0}, {side, 0})),
                              Shape::HalfPlane(c + Vec2{0, -0.3f * r}, {0, -1})),
                          kit_.hair, false, false));
            }
        }
        if (faceVisible) {
            // Ear on the far side of the face.
            if (asx > 0.35f)
                L.push_back(Solid(Shape::Circle(c + Vec2{-side * 0.15f * r, -0.12f * r}, 0.2f * r),
                                  kit_.skin.Darker(0.9f)));
            Vec2 faceCentre = c + Vec2{sx * 0.55f * r, -0.1f * r};
            // Two eyes need the head within about 63 degrees of the camera. Beyond that there is
            // one eye, and a skin-coloured bump on the edge of the head forms the nose.
            if (tc > 0.45f) {
                // The eyes draw together as the head turns: 0.32r from the centre when straight
                // on, 0.224r at tc = 0.5.
                float spread = 0.32f * r * std::min(1.0f, tc + 0.2f);
                for (float k : {-1.0f, 1.0f})
                    L.push_back(
                        Solid(Shape::Ellipse(faceCentre + Vec2{k * spread, -0.02f * r}, 0.08f * r, 0.11f * r),
                              ink, false, false));
            } else {
                L.push_back(Solid(Shape::Ellipse(c + Vec2{sx * 0.62f * r, -0.1f * r}, 0.07f * r, 0.11f * r),
                                  ink, false, false));
                L.push_back(Solid(Shape::Circle(c + Vec2{side * 0.95f * r, -0.25f * r}, 0.16f * r), kit_.skin,
                                  false, false));
            }
            // A shouting mouth is drawn whenever the face shows, a closed one just from the front.
            if (pose_.shout)
                L.push_back(Solid(Shape::Ellipse(faceCentre + Vec2{0, -0.45f * r}, 0.14f * r, 0.12f * r), ink,
                                  false, false));
            else if (tc > 0.45f)
                L.push_back(Solid(
                    Shape::Intersect(
                        Shape::Outline(Shape::Circle(faceCentre + Vec2{0, -0.22f * r}, 0.24f * r), 0.06f * r),
                        Shape::HalfPlane(faceCentre + Vec2{0, -0.32f * r}, {0, 1})),
                    ink, false, false));
        }
        // Headgear goes on last because it has to cover the hair and the top of the face.
        if (kit_.helmetOn) {
            AddHelmet(L, c, r, sx, tc, side, faceVisible);
        } else {
            AddCap(L, c, r, sx, tc, faceVisible);
        }
        Add(D(s_.head), std::move(L));
    }

    // The layers join the head's own list, so helmet and head are sorted as one part and can't be
    // split by an arm or the bat.
    void AddHelmet(std::vector<Layer>& L, Vec2 c, float r, float sx, float tc, float side, bool faceVisible) {
        Colour grille = Colour::Hex("#9aa1ab");
        float asx = std::abs(sx);
        if (!faceVisible) {
            // From behind the shell covers the head; a neck guard hangs below.
            L.push_back(Solid(Shape::Box(c + Vec2{0, -0.55f * r}, Vec2{0.62f * r, 0.28f * r}, 0, 0.22f * r),
                              kit_.helmet));
            L.push_back(Solid(Shape::Circle(c + Vec2{0, 0.06f * r}, 1.14f * r), kit_.helmet));
            L.push_back(Solid(Shape::Capsule(c + Vec2{0, 1.05f * r}, c + Vec2{0, -0.3f * r}, 0.12f * r),
                              kit_.accent, false, false));
            return;
        }
        // Shell over the top and back of the head.
        Vec2 back = Vec2{-sx * 0.18f * r, 0.0f};
        // The shell is shifted away from the side the face points to, by up to 0.18r, which leaves
        // more of the face open in profile.
        Shape shell = Shape::Intersect(Shape::Circle(c + Vec2{0, 0.08f * r} + back, 1.14f * r),
                                       Shape::HalfPlane(c + Vec2{0, -0.08f * r}, Vec2{sx * 0.45f, -1.0f}));
        Shape backShell = Shape::Intersect(Shape::Circle(c + Vec2{0, 0.04f * r} + back, 1.12f * r),
                                           Shape::HalfPlane(c + Vec2{side * 0.15f * r, 0}, Vec2{side, 0}));
        // Near the front there is no separate back to add, so the shell is joined with itself and
        // stays unchanged.
        L.push_back(Solid(Shape::Union(shell, asx > 0.35f ? backShell : shell), kit_.helmet));
        L.push_back(Solid(Shape::Intersect(Shape::Circle(c + Vec2{0, 0.08f * r} + back, 1.14f * r),
                                           Shape::Capsule(c + Vec2{0, 1.3f * r},
                                                          c + Vec2{-sx * 1.2f * r, 0.4f * r}, 0.12f * r)),
                          kit_.accent, false, false));
        // Peak.
        float peakW = 0.42f * r + 0.45f * r * std::max(0.0f, tc);
        Vec2 peak = c + Vec2{sx * 0.78f * r, 0.16f * r};
        L.push_back(Solid(Shape::Ellipse(peak, peakW, 0.15f * r, -sx * 0.25f), kit_.helmet));
        // Grille across the lower face.
        Colour bars = grille;
        // The half-width runs from 0.22r in profile to 0.72r straight on, while cx moves the
        // grille towards the side the face points to.
        float hw = 0.22f * r + 0.5f * r * std::max(0.0f, tc);
        float cx = sx * 0.72f * r;
        for (float y : {-0.18f, -0.5f}) {
            L.push_back(Solid(Shape::Capsule(c + Vec2{cx - hw, y * r}, c + Vec2{cx + hw, y * r}, 0.055f * r),
                              bars, false));
        }
        // The upright bar is central in a front view and moves to the leading edge once the head
        // turns away.
        float vx = tc > 0.5f ? cx : cx + side * hw;
        L.push_back(
            Solid(Shape::Capsule(c + Vec2{vx, 0.02f * r}, c + Vec2{vx * 0.95f, -0.72f * r}, 0.055f * r), bars,
                  false));
        if (asx > 0.35f)
            L.push_back(Solid(Shape::Capsule(c + Vec2{cx - side * hw, 0.02f * r},
                                             c + Vec2{cx - side * hw * 0.8f, -0.6f * r}, 0.05f * r),
                              bars, false));
    }

    // Takes its colour from the kit's helmet field, which serves both kinds of headgear. From
    // behind the peak is left out, while the dome and the button on top remain.
    void AddCap(std::vector<Layer>& L, Vec2 c, float r, float sx, float tc, bool faceVisible) {
        Shape dome = Shape::Intersect(Shape::Circle(c + Vec2{0, 0.12f * r}, 1.03f * r),
                                      Shape::HalfPlane(c + Vec2{0, 0.18f * r}, {0, -1}));
        L.push_back(Solid(dome, kit_.helmet));
        if (faceVisible) {
            float w = 0.4f * r + 0.55f * r * std::max(0.0f, tc);
            L.push_back(Solid(Shape::Ellipse(c + Vec2{sx * 0.85f * r, 0.2f * r}, w, 0.12f * r, -sx * 0.15f),
                              kit_.helmet.Darker(0.93f)));
        }
        L.push_back(Solid(Shape::Circle(c + Vec2{0, 1.12f * r}, 0.09f * r), kit_.helmet, false));
    }

    void AddBat() {
        Vec3 dir = art::Normalize(pose_.batDir);
        // batFace may be given roughly, since its part along the blade is removed to make it
        // square to dir. The stance's (0, 1, 0) becomes about (0.02, 0.96, -0.27). It must not be
        // parallel to batDir, or no direction would be left.
        Vec3 face = art::Normalize(pose_.batFace - dir * art::Dot(pose_.batFace, dir));
        Vec3 across = art::Normalize(art::Cross(dir, face));
        std::vector<Vec2> blade;
        Vec3 top = s_.batShoulder, toe = s_.batToe;
        // Twelve corners: three places along the blade, two edges, and a front and back 0.055
        // apart. The place 0.06 below the top already has the full half-width of 0.054 against
        // 0.046 at the top, which slopes the shoulders. base is a copy of top, so the exact
        // comparison works.
        for (Vec3 base : {top, toe, top + dir * 0.06f}) {
            for (float k : {-1.0f, 1.0f}) {
                float half = base == top ? 0.046f : 0.054f;
                blade.push_back(P(base + across * (k * half)));
                blade.push_back(P(base + across * (k * half) - face * 0.055f));
            }
        }
        Colour willow = Colour::Hex("#ecd39b");
        Colour handle = Colour::Hex("#2b2b30");
        std::vector<Layer> layers;
        layers.push_back(Solid(Shape::Capsule(P(s_.batKnob), P(top + dir * 0.02f), R(0.02f)), handle, false));
        Shape bladeShape = Shape::Polygon(ConvexHull(blade), R(0.016f));
        layers.push_back(Layer{bladeShape, Paint(willow), Colour::Hex("#c9a96a"), true});
        // A face just past edge-on still counts as shown and carries the sticker; otherwise the
        // ridge along the back is drawn.
        bool faceShown = proj_.Towards(face) > -0.15f;
        if (faceShown) {
            Vec3 s0 = top + dir * 0.05f, s1 = top + dir * 0.17f;
            std::vector<Vec2> sticker = ConvexHull({P(s0 + across * 0.045f), P(s0 - across * 0.045f),
                                                    P(s1 + across * 0.05f), P(s1 - across * 0.05f)});
            layers.push_back(Solid(Shape::Polygon(sticker, R(0.004f)), kit_.accent, false, false));
        } else {
            layers.push_back(Solid(Shape::Capsule(P(top - face * 0.055f), P(toe - face * 0.055f), R(0.012f)),
                                   Colour::Hex("#c9a96a"), false, false));
        }
        float depth = (D(top) + D(toe)) / 2.0f;
        // The bat sits in the hands: in front of the top hand, behind the bottom one.
        Add(depth, std::move(layers));
    }

    void AddBall() {
        Vec3 at = s_.wrist[1] + art::Normalize(s_.wrist[1] - s_.elbow[1]) * 0.07f;
        // The ball is sorted 0.05 nearer than its position, while the hand uses the mean of elbow
        // and wrist. A forearm pointing straight at the camera puts the ball well in front of the
        // hand, and one pointing straight away puts it behind.
        Add(D(at) - 0.05f, {Solid(Shape::Circle(P(at), R(0.045f)), Colour::Hex("#c8202a"))});
    }

    const Pose& pose_;
    const Kit& kit_;
    Projector proj_;
    Skeleton s_;
    std::vector<Part> parts_;
    // Filled by AddLegs and emptied by AddTorso, since the thighs can't be given a depth before
    // the torso has one.
    std::vector<Part> thighs_;
    float torsoDepth_ = 0.0f;
};

}  // namespace

void DrawFigure(Canvas& canvas, const Pose& pose, const Kit& kit, const View& view) {
    FigureBuilder builder(pose, kit, view);
    std::vector<Part> parts = builder.Build();
    // Scaling the line with the view keeps its weight in proportion to the figure.
    float outline = kOutline * view.scale;
    Vec2 light = Vec2{-0.030f, 0.030f} * view.scale;
    Colour ink = InkColour();
    for (const Part& part : parts) {
        for (const Layer& layer : part.layers) {
            // The rim is an enlarged ink copy under the fill. As this happens layer by layer, a
            // later layer's rim also marks where it overlaps an earlier one in the same part.
            if (layer.outline) canvas.Fill(layer.shape.Inflated(outline), ink);
            if (layer.shade.a > 0.0f)
                canvas.FillShaded(layer.shape, layer.fill, layer.shade, light);
            else
                canvas.Fill(layer.shape, layer.fill);
        }
    }
}

Pose BlendPoses(const Pose& a, const Pose& b, float t) {
    // Flags such as holdsBat and shout can't be mixed, so they come from the nearer pose and
    // switch to b at t = 0.5. The angles below mix as plain numbers: 170 and -170 meet at 0, so
    // both poses should give their yaws within the same turn.
    Pose p = t < 0.5f ? a : b;
    auto v = [t](Vec3 x, Vec3 y) { return art::Lerp(x, y, t); };
    auto f = [t](float x, float y) { return art::Mix(x, y, t); };
    p.pelvis = v(a.pelvis, b.pelvis);
    p.hipYaw = f(a.hipYaw, b.hipYaw);
    p.chestYaw = f(a.chestYaw, b.chestYaw);
    p.lean = f(a.lean, b.lean);
    p.sideLean = f(a.sideLean, b.sideLean);
    p.headYaw = f(a.headYaw, b.headYaw);
    p.headPitch = f(a.headPitch, b.headPitch);
    p.footL = v(a.footL, b.footL);
    p.footR = v(a.footR, b.footR);
    p.footYawL = f(a.footYawL, b.footYawL);
    p.footYawR = f(a.footYawR, b.footYawR);
    p.handL = v(a.handL, b.handL);
    p.handR = v(a.handR, b.handR);
    p.elbowHintL = v(a.elbowHintL, b.elbowHintL);
    p.elbowHintR = v(a.elbowHintR, b.elbowHintR);
    p.kneeHintL = v(a.kneeHintL, b.kneeHintL);
    p.kneeHintR = v(a.kneeHintR, b.kneeHintR);
    // Mixing two directions shortens them, so the bat's vectors are brought back to unit length.
    p.batDir = art::Normalize(v(a.batDir, b.batDir));
    p.batFace = art::Normalize(v(a.batFace, b.batFace));
    return p;
}

}  // namespace sprites
