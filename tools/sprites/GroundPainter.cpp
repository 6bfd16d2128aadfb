/*
 * Paints a cricket ground by casting camera rays through the picture, nine per pixel, and
 * colouring the surface each one meets. Render shares the rows among threads, and Sampler::At
 * follows a ray outwards over grass, boards, wall, crowd slope and roof until something stops it
 * or only sky is left. The upright surfaces are rings around the pitch at fixed multiples of the
 * rope's ellipse, so one quadratic finds where a ray crosses them. PaintGround adds the far stumps
 * on top afterwards, while PaintPitch keeps just pitch and crease marks and leaves the rest
 * transparent.
 */
#include "sprites/GroundPainter.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "art/Canvas.h"
#include "art/Colour.h"
#include "art/Random.h"
#include "sprites/GroundView.h"

namespace sprites {

using art::Colour;
using art::Vec2;
using art::Vec3;

namespace {

using GV = GroundView;

constexpr float kMeanRadius = 54.0f;  // metres, to turn elliptic radius into metres
// Ring positions are elliptic radii with the rope at 1, so 4 m beyond it becomes 1 + 4/54, about
// 1.074. Sampler::At tests boards, stand front and stand back in that order, so the values must
// keep rising.
constexpr float kBoardsAt = 1.0f + 4.0f / kMeanRadius;
constexpr float kBoardHeight = 1.0f;
constexpr float kStandFront = 1.0f + 7.0f / kMeanRadius;
constexpr float kStandBack = 1.0f + 40.0f / kMeanRadius;
constexpr float kStandFrontHeight = 1.6f;
constexpr float kStandTop = 14.0f;
constexpr float kRoofTop = 17.0f;
constexpr float kRowRise = 0.42f;
constexpr float kSeatWidth = 0.55f;

struct Palette {
    Colour grassLight = Colour::Hex("#6cb650");
    Colour grassDark = Colour::Hex("#5aa443");
    Colour outfield = Colour::Hex("#559c3f");
    Colour pitch = Colour::Hex("#dcc891");
    Colour pitchWorn = Colour::Hex("#c9ae78");
    Colour pitchEdge = Colour::Hex("#a9c46c");
    Colour chalk = Colour::Hex("#f8f8f2");
    Colour rope = Colour::Hex("#f4f4f4");
    Colour ropeShade = Colour::Hex("#c7ccd6");
    Colour wall = Colour::Hex("#3d4656");
    Colour concrete = Colour::Hex("#9aa2ad");
    Colour roof = Colour::Hex("#2c3340");
    Colour roofEdge = Colour::Hex("#e6e9ee");
    Colour skyLow = Colour::Hex("#cdeaf7");
    Colour skyHigh = Colour::Hex("#63b3e8");
    Colour haze = Colour::Hex("#b9d9c8");
};

const Palette kPal;

// Elliptic radius about the pitch centre: below 1 inside the rope, 1 on it, above 1 outside.
float Rho(float x, float y) {
    float u = x / GV::kRopeRadiusX, v = (y - GV::kPitchCentre) / GV::kRopeRadiusY;
    return std::sqrt(u * u + v * v);
}

// Angle measured after squashing the ellipse to a circle, in -pi to pi. It jumps between those
// ends on the negative x side, level with the pitch centre.
float EllipseAngle(float x, float y) {
    return std::atan2((y - GV::kPitchCentre) / GV::kRopeRadiusY, x / GV::kRopeRadiusX);
}

// Distance in metres from a point to the line segment of a crease mark.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    // The projection is clamped to the segment, so marks get rounded ends. The two ends must
    // differ, or the division is by zero.
    Vec2 pa = p - a, ba = b - a;
    float h = art::Saturate(art::Dot(pa, ba) / art::Dot(ba, ba));
    return art::Length(pa - ba * h);
}

// Chalk marks at one end; `dir` is +1 at the batsman's end, -1 at the bowler's end.
bool OnCrease(Vec2 f, float width) {
    float h = width * 0.5f;
    struct End {
        float popping, bowling, dir;
    };
    // The near popping crease is y = 0. Side marks run 2.44 m against `dir`, so at the near end
    // they cover y from 0 to -2.44, and the guide lines run the other way.
    const End ends[2] = {{0.0f, GV::kBowlingCreaseNear, 1.0f},
                         {GV::kPoppingCreaseFar, GV::kBowlingCreaseFar, -1.0f}};
    for (const End& e : ends) {
        if (SegmentDistance(f, {-2.2f, e.popping}, {2.2f, e.popping}) < h) return true;
        if (SegmentDistance(f, {-1.32f, e.bowling}, {1.32f, e.bowling}) < h) return true;
        for (float side : {-1.32f, 1.32f})
            if (SegmentDistance(f, {side, e.popping}, {side, e.popping - e.dir * 2.44f}) < h) return true;
        // Wide guide lines.
        for (float side : {-0.89f, 0.89f})
            if (SegmentDistance(f, {side, e.popping}, {side, e.popping + e.dir * 0.6f}) < h) return true;
    }
    return false;
}

// The strip continues 1 m past both bowling creases.
bool OnPitch(Vec2 f) {
    return std::abs(f.x) <= GV::kPitchHalfWidth && f.y >= GV::kBowlingCreaseNear - 1.0f &&
           f.y <= GV::kBowlingCreaseFar + 1.0f;
}

Colour PitchColour(Vec2 f) {
    // Wear where bowlers land and batsmen stand.
    float worn = 0.0f;
    // Wear is full within 0.6 m of either spot and gone by 2.6 m. Taking the maximum stops
    // overlapping patches from adding up.
    for (float y : {0.3f, 16.5f})
        worn = std::max(worn, 1.0f - art::SmoothStep(0.6f, 2.6f, std::abs(f.y - y)));
    // A fainter patch around y = 5.5, multiplied by a sideways falloff so that it stays within 0.9
    // m of the middle line.
    worn = std::max(worn, 0.55f * (1.0f - art::SmoothStep(0.5f, 3.0f, std::abs(f.y - 5.5f))) *
                              (1.0f - art::SmoothStep(0.2f, 0.9f, std::abs(f.x))));
    Colour c = art::MixColour(kPal.pitch, kPal.pitchWorn, worn * 0.8f);
    float edge = art::SmoothStep(1.2f, 1.52f, std::abs(f.x));
    return art::MixColour(c, kPal.pitchEdge, edge * 0.6f);
}

// Dashed fielding circle: 27.43 m around each set of stumps, joined by straight lines.
bool OnInnerCircle(Vec2 f) {
    const float r = 27.43f, half = 0.12f, dash = 1.6f;
    float ya = GV::kBowlingCreaseNear, yb = GV::kBowlingCreaseFar;
    float d, along;
    // Beyond either set of stumps the distance is radial and the position along the line is angle
    // times radius; between them both are plain coordinates. That keeps `along` in metres, so
    // dashes have the same length on arcs and straights.
    if (f.y < ya) {
        d = art::Length(f - Vec2{0.0f, ya});
        along = std::atan2(f.y - ya, f.x) * r;
    } else if (f.y > yb) {
        d = art::Length(f - Vec2{0.0f, yb});
        along = std::atan2(f.y - yb, f.x) * r;
    } else {
        d = std::abs(f.x);
        along = f.y;
    }
    if (std::abs(d - r) > half) return false;
    // Dash and gap are 1.6 m each: along = 4 leaves 0.8 and is painted, along = 5.5 leaves 2.3 and
    // is a gap. The abs is needed because fmod keeps the sign of its first argument.
    return std::fmod(std::abs(along), 2.0f * dash) < dash;
}

// The order of the tests is the painting order: chalk over pitch over grass. `covered` must not be
// null; it becomes false just for points off the pitch and creases when pitchOnly is set.
Colour FieldColour(Vec2 f, float depth, bool pitchOnly, bool* covered) {
    *covered = true;
    if (OnCrease(f, 0.075f)) return kPal.chalk;
    if (OnPitch(f)) return PitchColour(f);
    if (pitchOnly) {
        *covered = false;
        return {0, 0, 0, 0};
    }
    float rho = Rho(f.x, f.y);
    float ropeAt = (rho - 1.0f) * kMeanRadius;  // metres beyond the rope's centre line
    Colour c;
    if (std::abs(ropeAt) < 0.28f) {
        c = ropeAt > 0.05f ? kPal.ropeShade : kPal.rope;
    } else if (rho > 1.0f) {
        c = kPal.outfield;
    } else {
        // Mowing stripes are 5 m wide, and the 2.5 m shift centres a light one on x = 0. Using
        // floor rather than a bare cast keeps the stripe at zero from being double width.
        int stripe = static_cast<int>(std::floor((f.x + 2.5f) / 5.0f));
        c = (stripe & 1) ? kPal.grassDark : kPal.grassLight;
        int band = static_cast<int>(std::floor((f.y + 200.0f) / 12.0f));
        if (band & 1) c = c.Darker(0.965f);
        if (OnInnerCircle(f)) c = art::MixColour(c, kPal.chalk, 0.85f);
        // A darker ring of grass just inside the rope.
        c = art::MixColour(c, kPal.outfield.Darker(0.95f), art::SmoothStep(-4.0f, -0.3f, ropeAt) * 0.5f);
    }
    // Haze starts at a depth of 40 m and reaches its limit of 0.35 at 300 m; at 170 m it is 0.175.
    float haze = art::Saturate((depth - 40.0f) / 260.0f) * 0.35f;
    return art::MixColour(c, kPal.haze, haze);
}

Colour BoardColour(float angle, float z) {
    static const Colour panels[] = {Colour::Hex("#1f4fa3"), Colour::Hex("#ffd23f"), Colour::Hex("#e23d3d"),
                                    Colour::Hex("#ffffff"), Colour::Hex("#19a463"), Colour::Hex("#f28a1f")};
    // Turns the angle into metres along a circle of the mean radius, then cuts it into 6 m panels.
    float arc = angle * kMeanRadius * kBoardsAt;
    int seg = static_cast<int>(std::floor(arc / 6.0f));
    float u = arc / 6.0f - seg;
    // The remainder of a negative number is negative in C++, so 6 is added back: panel -1 gives -1
    // + 6 = 5, a valid index.
    Colour base = panels[((seg % 6) + 6) % 6];
    // Pale lettering blocks in the middle of each panel.
    float v = z / kBoardHeight;
    if (u > 0.12f && u < 0.88f && v > 0.32f && v < 0.68f) {
        // Nine letter cells, each painted over its first 72 percent. The hash depends on panel and
        // cell alone, so neighbouring samples agree on which letters are left out.
        float letter = (u - 0.12f) / 0.76f * 9.0f;
        int li = static_cast<int>(letter);
        if (letter - li < 0.72f && art::HashUnit(seg, li) > 0.2f)
            return art::MixColour(
                base,
                base == panels[3] || base == panels[1] ? Colour::Hex("#1b2233") : Colour::Hex("#ffffff"),
                0.85f);
    }
    if (v > 0.9f) return base.Darker(0.8f);
    return base;
}

Colour CrowdColour(float angle, float rho, float z) {
    float rowF = (z - kStandFrontHeight) / kRowRise;
    int row = static_cast<int>(std::floor(rowF));
    float v = rowF - row;
    // Seats are laid out by angle, so aisles run straight up the slope.
    (void)rho;
    // The arc uses one fixed radius instead of the real one, so a seat keeps its angle in every
    // row and gets wider towards the back.
    float arc = angle * kMeanRadius * (kStandFront + 0.25f);
    float seatF = arc / kSeatWidth;
    int seat = static_cast<int>(std::floor(seatF));
    // With about 29.5 rows between 1.6 m and 14 m, rows 10 and 21 become walkways.
    float u = seatF - seat;
    // Concrete tiers and aisles.
    if (row % 11 == 10) return v > 0.8f ? kPal.concrete.Lighter(0.2f) : kPal.concrete;
    // A block is 26 seats, and its first 6 percent, about one and a half seats, is the aisle.
    int block = static_cast<int>(std::floor(seatF / 26.0f));
    float inBlock = seatF / 26.0f - block;
    if (inBlock < 0.06f) return (row & 1) ? kPal.concrete : kPal.concrete.Darker(0.93f);
    Colour seatColour = (block & 1) ? Colour::Hex("#3b6fb8") : Colour::Hex("#c2573f");
    Colour behind = art::MixColour(seatColour, Colour::Hex("#262b36"), 0.65f);
    // The roof shades the upper rows.
    float shade = 1.0f - 0.25f * art::SmoothStep(9.0f, 13.5f, z);
    // One number decides the whole posture: below 0.1 the seat is empty, above 0.9 the head is
    // higher, and above 0.93 the arms are up too, so anyone waving is also raised.
    float present = art::HashUnit(row, seat, 7);
    if (present < 0.1f) {
        // Empty seat: back rest and a shadowed gap.
        return (v > 0.45f ? seatColour : behind).Darker(shade);
    }
    static const Colour shirts[] = {Colour::Hex("#ffffff"), Colour::Hex("#ffd23f"), Colour::Hex("#2f6fd6"),
                                    Colour::Hex("#e23d3d"), Colour::Hex("#19a463"), Colour::Hex("#f28a1f"),
                                    Colour::Hex("#7b4bc4"), Colour::Hex("#f7a1c4"), Colour::Hex("#27c4d9")};
    static const Colour skins[] = {Colour::Hex("#f0c39b"), Colour::Hex("#d39a6a"), Colour::Hex("#a66c45"),
                                   Colour::Hex("#6e4429")};
    float pick = art::HashUnit(seat, row, 3);
    // The final remainder keeps the index in range even if the product reaches 9.
    Colour shirt = shirts[static_cast<int>(pick * 9.0f) % 9];
    Colour skin = skins[static_cast<int>(art::HashUnit(seat, row, 5) * 4.0f) % 4];
    float jitter = (art::HashUnit(seat, row, 11) - 0.5f) * 0.2f;
    // Head above shoulders; some wave their arms.
    Vec2 q{u - 0.5f - jitter, v};
    float headY = 0.78f + (present > 0.9f ? 0.1f : 0.0f);
    // The head is tested before the shirt and so covers it. Comparing with 0.5 makes the divisors
    // full width and height: 0.46 of a seat by 0.4 of a row.
    if (art::Length(Vec2{q.x / 0.46f, (q.y - headY) / 0.4f}) < 0.5f) return skin.Darker(shade);
    if (std::abs(q.x) < 0.4f && q.y > 0.02f && q.y < 0.64f) return shirt.Darker(shade * 0.95f);
    if (present > 0.93f && std::abs(std::abs(q.x) - 0.38f) < 0.08f && q.y > 0.5f) return skin.Darker(shade);
    return behind.Darker(shade);
}

// Roots of a t^2 + b t + c = 0 in ascending order; false when there are none.
bool SolveQuadratic(float a, float b, float c, float* t0, float* t1) {
    // Close to zero, `a` would make the division blow up, so the equation is treated as linear.
    // With `b` near zero as well there is no usable root, and the outputs stay unset.
    if (std::abs(a) < 1e-9f) {
        if (std::abs(b) < 1e-9f) return false;
        *t0 = *t1 = -c / b;
        return true;
    }
    float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f) return false;
    float s = std::sqrt(disc);
    // A negative `a` reverses these two roots, hence the sorting below. The crowd slope can
    // produce one.
    float r0 = (-b - s) / (2.0f * a), r1 = (-b + s) / (2.0f * a);
    *t0 = std::min(r0, r1);
    *t1 = std::max(r0, r1);
    return true;
}

// Holds one fixed flag and changes nothing in At, so a single instance can serve all the threads.
class Sampler {
public:
    explicit Sampler(bool pitchOnly) : pitchOnly_(pitchOnly) {}

    // Straight colour seen at a world point.
    Colour At(Vec2 w) const {
        // Sideways and upward slope of the ray per metre forward. The parameter t is therefore
        // depth along y, not length along the ray, and a picture point on the horizon has dz = 0.
        float dx = w.x / GV::kFocal, dz = (w.y - GV::kHorizon) / GV::kFocal;
        // Forward distance from camera to pitch centre. A point at depth t lies t - q from that
        // centre in y, and expanding (dx t)^2 / rx2 + (t - q)^2 / ry2 gives the coefficients
        // below.
        float q = GV::kCameraBack + GV::kPitchCentre;
        float rx2 = GV::kRopeRadiusX * GV::kRopeRadiusX, ry2 = GV::kRopeRadiusY * GV::kRopeRadiusY;
        // rho(t)^2 = A t^2 + B t + C along the ray.
        float A = dx * dx / rx2 + 1.0f / ry2, B = -2.0f * q / ry2, C = q * q / ry2;
        // Takes the larger root, the crossing on the far side of the ring, so the near side never
        // blocks the view. A ray that misses gets 1e9, which stands for no hit.
        auto exitAt = [&](float rho) {
            float t0, t1;
            if (!SolveQuadratic(A, B, C - rho * rho, &t0, &t1)) return 1e9f;
            return t1;
        };
        auto point = [&](float t) { return Vec3{dx * t, t - GV::kCameraBack, GV::kCameraHeight + dz * t}; };
        // Only a falling ray reaches z = 0; the others get the same 1e9 marker.
        float tGround = dz < 0.0f ? GV::kCameraHeight / -dz : 1e9f;

        if (pitchOnly_) {
            if (tGround >= 1e9f) return {0, 0, 0, 0};
            Vec3 g = point(tGround);
            bool covered;
            Colour c = FieldColour({g.x, g.y}, tGround, true, &covered);
            return covered ? c : Colour{0, 0, 0, 0};
        }

        // From here surfaces are tried from near to far and the first hit returns, so moving a
        // test would let a hidden surface show through.
        float tBoards = exitAt(kBoardsAt);
        if (tGround < tBoards) return Ground(point(tGround), tGround);
        Vec3 b = point(tBoards);
        if (b.z <= kBoardHeight) return Haze(BoardColour(EllipseAngle(b.x, b.y), b.z), tBoards);
        // A ray that clears the boards can still land on the ground between them and the stand.
        float tFront = exitAt(kStandFront);
        if (tGround < tFront) return Ground(point(tGround), tGround);
        Vec3 fw = point(tFront);
        if (fw.z <= kStandFrontHeight)
            return Haze(fw.z > kStandFrontHeight - 0.25f ? kPal.concrete : kPal.wall, tFront);
        // Stand slope: rho = alpha + beta t on the cone.
        float m = (kStandTop - kStandFrontHeight) / (kStandBack - kStandFront);
        // The slope climbs `m` metres per unit of rho, 12.4 / (33/54) or about 20.3. Setting its
        // height equal to the ray's and solving for rho gives this line in t.
        float alpha = kStandFront + (GV::kCameraHeight - kStandFrontHeight) / m, beta = dz / m;
        float t0, t1;
        // Equates the square of that line with the ring equation. The roots come back ascending,
        // so the first one accepted is the nearest.
        if (SolveQuadratic(A - beta * beta, B - 2.0f * alpha * beta, C - alpha * alpha, &t0, &t1)) {
            for (float t : {t0, t1}) {
                if (t <= tFront) continue;
                float rho = alpha + beta * t;
                // Squaring also admits points where rho would be negative, on the mirrored cone;
                // this range check drops them along with hits past either edge of the stand.
                if (rho < kStandFront || rho > kStandBack) continue;
                Vec3 s = point(t);
                return Haze(CrowdColour(EllipseAngle(s.x, s.y), rho, s.z), t);
            }
        }
        float tBack = exitAt(kStandBack);
        Vec3 bw = point(tBack);
        if (bw.z <= kRoofTop) {
            Colour c = bw.z > kRoofTop - 0.7f ? kPal.roofEdge : kPal.roof;
            // Roof supports.
            float arc = EllipseAngle(bw.x, bw.y) * kMeanRadius * kStandBack;
            // Posts half a metre wide every 18 m, stopping below the pale roof edge.
            if (bw.z < kRoofTop - 0.7f && std::fmod(std::abs(arc), 18.0f) < 0.5f)
                c = kPal.concrete.Darker(0.8f);
            return Haze(c, tBack);
        }
        // Sky depends on picture height alone, blending from y = 6 to y = 8. At the 7.5 top of
        // GroundArea it is three quarters of the way.
        float t = art::Saturate((w.y - 6.0f) / 2.0f);
        return art::MixColour(kPal.skyLow, kPal.skyHigh, t);
    }

private:
    Colour Ground(Vec3 g, float depth) const {
        // Needed only as an argument: with pitchOnly false, FieldColour always reports the point
        // as covered.
        bool covered;
        return FieldColour({g.x, g.y}, depth, false, &covered);
    }
    static Colour Haze(Colour c, float depth) {
        return art::MixColour(c, kPal.haze.Lighter(0.3f), art::Saturate((depth - 40.0f) / 260.0f) * 0.3f);
    }

    bool pitchOnly_;
};

art::Image Render(const art::Rect& area, float ppu, bool pitchOnly) {
    art::Canvas canvas = art::Canvas::Covering(area, ppu);
    art::Image& img = canvas.Pixels();
    Sampler sampler(pitchOnly);
    const int n = 3;  // n x n samples per pixel
    int rows = img.Height();
    // hardware_concurrency may return 0 when the count is unknown, so at least one worker is
    // forced.
    unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < threads; ++k) {
        // `k` is captured by value because the loop changes it while the workers run; the rest is
        // by reference and must outlive them.
        pool.emplace_back([&, k] {
            // Workers take interleaved rows, such as 0, 8, 16 for the first of eight. No two write
            // the same pixel, and costly crowd rows are spread evenly.
            for (int y = static_cast<int>(k); y < rows; y += static_cast<int>(threads)) {
                for (int x = 0; x < img.Width(); ++x) {
                    float acc[4] = {0, 0, 0, 0};
                    for (int sy = 0; sy < n; ++sy) {
                        for (int sx = 0; sx < n; ++sx) {
                            // Samples sit at 1/6, 1/2 and 5/6 of the pixel. Picture y points up
                            // while rows count down, hence the subtraction.
                            Vec2 p{canvas.TopLeft().x + (x + (sx + 0.5f) / n) / ppu,
                                   canvas.TopLeft().y - (y + (sy + 0.5f) / n) / ppu};
                            Colour c = sampler.At(p);
                            // Colour is weighted by alpha, so transparent samples add no dark
                            // fringe. The stored pixel is premultiplied: four opaque samples out
                            // of nine give alpha 4/9.
                            acc[0] += c.r * c.a;
                            acc[1] += c.g * c.a;
                            acc[2] += c.b * c.a;
                            acc[3] += c.a;
                        }
                    }
                    float* px = img.Pixel(x, y);
                    for (int i = 0; i < 4; ++i) px[i] = acc[i] / (n * n);
                }
            }
        });
    }
    // Must finish before the image is returned and the locals used by the workers go away.
    for (std::thread& t : pool) t.join();
    return img;
}

// Stumps at the bowler's end, painted into the picture.
void PaintFarStumps(art::Canvas& canvas) {
    // Picture units per metre at the far crease, used to size the stumps for their distance.
    float s = GV::UnitsPerMetreAt(GV::ToWorld({0.0f, GV::kBowlingCreaseFar, 0.0f}).y);
    Colour wood = Colour::Hex("#f1dfb4"), ink = Colour::Hex("#1b2233");
    for (float x : {-0.1f, 0.0f, 0.1f}) {
        Vec2 base = GV::ToWorld({x, GV::kBowlingCreaseFar, 0.0f});
        Vec2 top = base + Vec2{0.0f, 0.71f * s};
        // The wider ink shape goes first so that a rim shows around the wood. Its extra 0.012 is
        // not scaled, which keeps the outline visible when the stump is small.
        canvas.Fill(art::Shape::Capsule(base, top, 0.022f * s + 0.012f), ink);
        canvas.Fill(art::Shape::Capsule(base, top, 0.022f * s), wood);
    }
    // Drawn last, at 0.73 m, to lie across the tops of the 0.71 m stumps.
    Vec2 l = GV::ToWorld({-0.115f, GV::kBowlingCreaseFar, 0.73f}),
         r = GV::ToWorld({0.115f, GV::kBowlingCreaseFar, 0.73f});
    canvas.Fill(art::Shape::Capsule(l, r, 0.012f * s + 0.01f), ink);
    canvas.Fill(art::Shape::Capsule(l, r, 0.012f * s), wood);
}

}  // namespace

art::Rect GroundArea() {
    return art::Rect{{-12.0f, -6.0f}, {12.0f, 7.5f}};
}

art::Image PaintGround(const art::Rect& area, float ppu) {
    art::Canvas canvas = art::Canvas::Covering(area, ppu);
    // Uses the same area and ppu as the canvas so its coordinates still match the pixels. This
    // replaces the whole image, so the stumps have to come after it.
    canvas.Pixels() = Render(area, ppu, false);
    PaintFarStumps(canvas);
    return canvas.Pixels();
}

art::Rect PitchArea() {
    return art::Rect{{-2.0f, -2.2f}, {2.0f, 1.4f}};
}

// Leaves out the stumps, and pixels away from the pitch and creases have zero alpha.
art::Image PaintPitch(const art::Rect& area, float ppu) {
    return Render(area, ppu, true);
}

}  // namespace sprites
