/*
 * Draws the match props as vector shapes and adds them to a SpriteSheet. AddProps runs one Add
 * function per prop; each wraps its drawing in a callback and hands it to WorldSprite or
 * WorldFrames, which run it on a canvas and crop the result. Shapes are given in world units
 * around the origin, and that origin becomes the sprite's pivot, so moving a shape also moves it
 * relative to where the prop is placed. Layers are painted back to front: ink, then fill, then
 * details.
 */
#include "sprites/PropPainter.h"

#include <cmath>
#include <vector>

#include "art/GlyphMask.h"
#include "sprites/Kit.h"

namespace sprites {

using art::Canvas;
using art::Colour;
using art::Paint;
using art::Rect;
using art::Shape;
using art::Vec2;

namespace {

const Colour kWood = Colour::Hex("#f3e2b8");
const Colour kWoodShade = Colour::Hex("#cfb27a");
const Colour kStumpBand = Colour::Hex("#2f6fd6");
constexpr float kInk = 0.016f;

struct StumpState {
    float tilt[3] = {0, 0, 0};  // degrees, positive leans right
    float drop[3] = {0, 0, 0};  // foreshortening as a stump falls back, 0..1
    // Offset from the resting place, which itself follows the tilted stump tops.
    Vec2 bail[2] = {{0, 0}, {0, 0}};
    float bailTurn[2] = {0, 0};  // degrees
};

// Draws the three stumps from the ground up and keeps where each top ends, because the bails are
// placed from those tops afterwards. Drawing the bails in a second loop also puts them over all
// three stumps.
void DrawStumps(Canvas& c, const StumpState& st) {
    Colour ink = InkColour();
    const float height = 0.66f, radius = 0.03f, spacing = 0.088f;
    Vec2 tops[3];
    for (int i = 0; i < 3; ++i) {
        Vec2 base{(i - 1) * spacing, 0.0f};
        float t = art::Radians(st.tilt[i]);
        // A stump leaning away from the viewer looks shorter: with drop 0.45 the length is 0.66 *
        // (1 - 0.35 * 0.45), about 0.556. A tilt of -26 degrees then puts the middle stump's top
        // near (-0.24, 0.50).
        float len = height * (1.0f - 0.35f * st.drop[i]);
        Vec2 top = base + Vec2{std::sin(t), std::cos(t)} * len;
        tops[i] = top;
        Shape stump = Shape::TaperedCapsule(base, radius * 0.85f, top, radius);
        c.Fill(stump.Inflated(kInk), ink);
        c.FillShaded(stump, kWood, kWoodShade, {-0.018f, 0.0f});
        Vec2 axis = top - base;
        // The capsule is wider than the stump and the intersection trims it to the stump's sides;
        // measured along the axis, the band leans and shortens with it.
        Shape band =
            Shape::Intersect(stump, Shape::Capsule(base + axis * 0.42f, base + axis * 0.56f, radius * 1.2f));
        c.Fill(band, kStumpBand);
    }
    // Bails rest in the grooves between neighbouring stumps unless knocked off.
    for (int b = 0; b < 2; ++b) {
        // For the whole wicket the first bail rests midway between (-0.088, 0.66) and (0, 0.66),
        // raised by 0.012, so at (-0.044, 0.672).
        Vec2 rest = (tops[b] + tops[b + 1]) * 0.5f + Vec2{0.0f, 0.012f};
        Vec2 centre = rest + st.bail[b];
        Vec2 along = art::Rotate({1.0f, 0.0f}, art::Radians(st.bailTurn[b])) * 0.055f;
        Shape bail = Shape::Union(Shape::Capsule(centre - along, centre + along, 0.013f),
                                  Shape::Circle(centre, 0.02f));
        c.Fill(bail.Inflated(kInk), ink);
        c.FillShaded(bail, kWood, kWoodShade, {0.0f, 0.01f});
    }
}

// Poses the wicket four times, the middle stump leaning further and the bails flying higher in
// each state than in the one before. The area has to contain the farthest pose: in hit2 the right
// bail ends near (0.33, 0.98).
void AddStumps(SpriteSheet& sheet, float ppu) {
    Rect area{{-0.6f, -0.1f}, {0.6f, 1.3f}};
    StumpState whole;
    StumpState hit0;
    hit0.tilt[1] = -6.0f;
    hit0.drop[1] = 0.1f;
    hit0.bail[0] = {-0.03f, 0.07f};
    hit0.bail[1] = {0.04f, 0.09f};
    hit0.bailTurn[0] = 25.0f;
    hit0.bailTurn[1] = -35.0f;
    StumpState hit1;
    hit1.tilt[0] = -4.0f;
    hit1.tilt[1] = -14.0f;
    hit1.tilt[2] = 8.0f;
    hit1.drop[1] = 0.25f;
    hit1.bail[0] = {-0.14f, 0.24f};
    hit1.bail[1] = {0.16f, 0.3f};
    hit1.bailTurn[0] = 80.0f;
    hit1.bailTurn[1] = -110.0f;
    StumpState hit2;
    hit2.tilt[0] = -9.0f;
    hit2.tilt[1] = -26.0f;
    hit2.tilt[2] = 15.0f;
    hit2.drop[0] = 0.1f;
    hit2.drop[1] = 0.45f;
    hit2.drop[2] = 0.15f;
    hit2.bail[0] = {-0.3f, 0.36f};
    hit2.bail[1] = {0.33f, 0.42f};
    hit2.bailTurn[0] = 150.0f;
    hit2.bailTurn[1] = -200.0f;
    std::vector<DrawFn> draws;
    // The callbacks hold pointers to the local states; that works because WorldFrames runs them
    // before this function returns. Their order must match the name list below.
    for (const StumpState* s : {&whole, &hit0, &hit1, &hit2})
        draws.push_back([s](Canvas& c) { DrawStumps(c, *s); });
    sheet.Add(WorldFrames({"stumps", "stumps_hit_0", "stumps_hit_1", "stumps_broken"}, area, ppu, draws));
    sheet.AddAnimation({"stumps_hit",
                        {"stumps_hit_0", "stumps_hit_1", "stumps_broken"},
                        14.0f,
                        false,
                        {},
                        "the \"Hit\" state of the stumps; \"Idle\" shows \"stumps\""});
}

// Everything but the ink rim scales with r; the rim stays 0.012 wide, so r = 0.15 gives an ink
// radius of 0.162.
void DrawBall(Canvas& c, float r) {
    Colour ink = InkColour();
    c.Fill(Shape::Circle({0, 0}, r + 0.012f), ink);
    c.Fill(Shape::Circle({0, 0}, r), Paint::Radial({-0.35f * r, 0.4f * r}, 1.5f * r,
                                                   {{0.0f, Colour::Hex("#ff7a66")},
                                                    {0.45f, Colour::Hex("#d3222c")},
                                                    {1.0f, Colour::Hex("#7a0f17")}}));
    // Seam: two stitched lines along a tilted great circle.
    Shape ball = Shape::Circle({0, 0}, r);
    for (float off : {-0.09f, 0.09f}) {
        Shape seam = Shape::Outline(
            Shape::Ellipse({0.55f * r, -0.35f * r + off * r}, 0.9f * r, 1.6f * r, -0.55f), 0.05f * r);
        c.Fill(Shape::Intersect(seam, ball), Colour::Hex("#f6e9d2"));
    }
    for (int i = 0; i < 9; ++i) {
        float t = -1.0f + i * 0.25f;
        // Places the stitches on the ellipse midway between the two seam lines, with the same
        // centre and turn. A stitch whose centre is 0.92r or more from the middle is dropped, so
        // the rest end within 0.96r.
        Vec2 p = Vec2{0.55f * r, -0.35f * r} +
                 art::Rotate({0.9f * r * std::cos(t + 2.4f), 1.6f * r * std::sin(t + 2.4f)}, -0.55f);
        if (art::Length(p) < r * 0.92f) c.Fill(Shape::Circle(p, 0.04f * r), Colour::Hex("#fff6e6"));
    }
    c.FillSoft(Shape::Ellipse({-0.38f * r, 0.42f * r}, 0.26f * r, 0.16f * r, 0.6f), Colour{1, 1, 1, 0.8f},
               0.06f * r);
}

void AddBall(SpriteSheet& sheet, float ppu) {
    const float r = 0.15f;
    sheet.Add(
        WorldSprite("ball", Rect{{-0.25f, -0.25f}, {0.25f, 0.25f}}, ppu, [r](Canvas& c) { DrawBall(c, r); }));
    sheet.Add(WorldSprite("ball_shadow", Rect{{-0.3f, -0.2f}, {0.3f, 0.2f}}, ppu, [](Canvas& c) {
        c.FillSoft(Shape::Ellipse({0, 0}, 0.14f, 0.055f), Colour{0.05f, 0.1f, 0.05f, 0.45f}, 0.035f);
    }));
}

// Builds a closed star from points * 2 corners, even ones on the outer radius and odd ones on the
// inner, evenly spaced by pi / points. Nine points give 18 corners 20 degrees apart; turn is in
// radians.
Shape Star(Vec2 c, int points, float outer, float inner, float turn) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        float a = turn + art::kPi * i / points;
        float r = (i & 1) ? inner : outer;
        pts.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
    }
    return Shape::Polygon(pts, 0.01f);
}

void AddSplat(SpriteSheet& sheet, float ppu) {
    Rect area{{-0.75f, -0.75f}, {0.75f, 0.75f}};
    const Colour core = Colour::Hex("#ffffff"), gold = Colour::Hex("#ffe066"),
                 orange = Colour::Hex("#ff8a1f");
    // Sizes of one frame's layers; a zero star, ring or sparks leaves that layer out. The first
    // frame is thus a bare star and the last a ring with sparks at alpha 0.4. The inner value is
    // the radius of the white core, not of the star's notches, which come from star * 0.45 and
    // star * 0.4.
    struct Step {
        float star, inner, ring, ringWidth, sparks, alpha;
    };
    const Step steps[4] = {{0.3f, 0.12f, 0.0f, 0.0f, 0.0f, 1.0f},
                           {0.46f, 0.17f, 0.3f, 0.045f, 0.42f, 1.0f},
                           {0.52f, 0.2f, 0.46f, 0.035f, 0.56f, 0.7f},
                           {0.0f, 0.0f, 0.6f, 0.022f, 0.66f, 0.4f}};
    std::vector<DrawFn> draws;
    for (const Step& s : steps) {
        draws.push_back([s, core, gold, orange](Canvas& c) {
            if (s.star > 0.0f) {
                c.Fill(Star({0, 0}, 9, s.star, s.star * 0.45f, 0.2f).Inflated(0.02f),
                       orange.WithAlpha(s.alpha));
                c.Fill(Star({0, 0}, 9, s.star * 0.9f, s.star * 0.4f, 0.2f), gold.WithAlpha(s.alpha));
                c.FillSoft(Shape::Circle({0, 0}, s.inner), core.WithAlpha(s.alpha), 0.03f);
            }
            if (s.ring > 0.0f)
                c.Fill(Shape::Outline(Shape::Circle({0, 0}, s.ring), s.ringWidth), core.WithAlpha(s.alpha));
            if (s.sparks > 0.0f) {
                for (int i = 0; i < 10; ++i) {
                    float a = 0.5f + i * art::kPi / 5.0f;
                    Vec2 d{std::cos(a), std::sin(a)};
                    float len = (i & 1) ? 0.08f : 0.12f;
                    c.Fill(Shape::Capsule(d * s.sparks, d * (s.sparks + len), 0.018f),
                           gold.WithAlpha(s.alpha));
                }
            }
        });
    }
    sheet.Add(WorldFrames({"splat_0", "splat_1", "splat_2", "splat_3"}, area, ppu, draws));
    sheet.AddAnimation({"splat",
                        {"splat_0", "splat_1", "splat_2", "splat_3"},
                        20.0f,
                        false,
                        {},
                        "the hit effect's \"Play\" state; hide the object after the last frame"});
}

void AddMarker(SpriteSheet& sheet, float ppu) {
    sheet.Add(WorldSprite(
        "marker_arrow", Rect{{-0.4f, -0.2f}, {0.4f, 1.3f}}, ppu,
        [](Canvas& c) {
            std::vector<Vec2> arrow = {{-0.07f, 0.16f}, {0.07f, 0.16f}, {0.07f, 0.74f}, {0.2f, 0.72f},
                                       {0.0f, 1.12f},   {-0.2f, 0.72f}, {-0.07f, 0.74f}};
            Shape shape = Shape::Polygon(arrow, 0.025f);
            // Two nested rims: ink shows from 0.032 to 0.05 outside the arrow, white from 0 to
            // 0.032.
            c.Fill(shape.Inflated(0.05f), InkColour().WithAlpha(0.85f));
            c.Fill(shape.Inflated(0.032f), Colour::Hex("#ffffff"));
            c.Fill(shape, Paint::Linear({0.0f, 0.16f}, {0.0f, 1.12f},
                                        {{0.0f, Colour::Hex("#ffd23f").WithAlpha(0.65f)},
                                         {0.55f, Colour::Hex("#ffb020")},
                                         {1.0f, Colour::Hex("#ff5a1f")}}));
            // Hub the arrow turns about.
            c.Fill(Shape::Circle({0, 0}, 0.1f), InkColour());
            c.Fill(Shape::Circle({0, 0}, 0.08f), Colour::Hex("#ffffff"));
            c.Fill(Shape::Circle({0, 0}, 0.04f), Colour::Hex("#ff7a1f"));
        },
        3));
}

void AddBadges(SpriteSheet& sheet, float ppu, const std::string& fontDir) {
    struct Badge {
        const char* name;
        const char* text;
        const char* colour;
    };
    const Badge badges[] = {{"badge_1", "1", "#34b45a"}, {"badge_2", "2", "#17aebf"},
                            {"badge_3", "3", "#3d7bf5"}, {"badge_4", "4", "#ff9416"},
                            {"badge_6", "6", "#b04be8"}, {"badge_out", "OUT", "#e23d3d"}};
    std::string font = fontDir + "/DejaVuSans-Bold.ttf";
    for (const Badge& b : badges) {
        art::GlyphMask glyphs(font, b.text);
        Colour base = Colour::Hex(b.colour);
        // The callback borrows glyphs, base and b by reference, which holds only because
        // WorldSprite runs it before returning.
        sheet.Add(WorldSprite(b.name, Rect{{-0.45f, -0.45f}, {0.45f, 0.45f}}, ppu, [&](Canvas& c) {
            const float r = 0.33f;
            Colour ink = InkColour();
            c.FillSoft(Shape::Circle({0.0f, -0.03f}, r + 0.03f), Colour{0, 0, 0, 0.35f}, 0.03f);
            c.Fill(Shape::Circle({0, 0}, r + 0.02f), ink);
            c.Fill(Shape::Circle({0, 0}, r), Colour::Hex("#ffffff"));
            c.Fill(Shape::Circle({0, 0}, r - 0.045f),
                   Paint::Linear({0.0f, r}, {0.0f, -r},
                                 {{0.0f, base.Lighter(0.35f)}, {1.0f, base.Darker(0.78f)}}));
            // Gloss over the upper half: the lighter circle's lowest point is 0.55 - 0.52 = 0.03
            // above the centre.
            c.Fill(Shape::Intersect(Shape::Circle({0, 0}, r - 0.045f), Shape::Circle({0.0f, 0.55f}, 0.52f)),
                   Colour{1, 1, 1, 0.18f});
            // Without a usable font the badge is still added, just with no text.
            if (glyphs.Valid()) {
                // Longer text such as OUT gets less than half the height of a single digit to stay
                // within the disc.
                float h = std::string(b.text).size() > 1 ? 0.16f : 0.34f;
                Shape text = glyphs.Place({0.0f, 0.0f}, h);
                c.Fill(text.Inflated(0.035f), ink);
                c.Fill(text, Colour::Hex("#ffffff"));
            }
        }));
    }
}

}  // namespace

void AddProps(SpriteSheet& sheet, float ppu, const std::string& fontDir) {
    AddStumps(sheet, ppu);
    AddBall(sheet, ppu);
    AddSplat(sheet, ppu);
    AddMarker(sheet, ppu);
    AddBadges(sheet, ppu, fontDir);
}

}  // namespace sprites
