/*
 * Draws the menu and HUD sprites as stacks of vector shapes and adds them to the sheet passed to
 * AddUi. AddUi builds the font path and calls the Add functions in turn; between them they share
 * only the sheet, that path and the colour constants. A sprite comes from UiSprite, given a name,
 * a size and a painting lambda, and those meant to stretch get their borders from Slice before
 * being moved into the sheet. y grows upwards and layers go down back to front (shadow, ink, fill,
 * gloss), so reordering Fill calls can hide one layer behind another.
 */
#include "sprites/UiPainter.h"

#include <cmath>
#include <vector>

#include "art/CricketBall.h"
#include "art/GlyphMask.h"
#include "sprites/Kit.h"

namespace sprites {

using art::Canvas;
using art::Colour;
using art::GlyphMask;
using art::Paint;
using art::Shape;
using art::Vec2;

namespace {

const Colour kInk = Colour::Hex("#1b2233");
const Colour kWhite = Colour::Hex("#ffffff");
const Colour kNavy = Colour::Hex("#16294d");
const Colour kGold = Colour::Hex("#ffcf3a");

// Turns two opposite corners into the centre and half extents that Shape::Box takes: (4, 4) to
// (316, 100) becomes centre (160, 52) and half size (156, 48). x0 must not exceed x1, nor y0
// exceed y1, or the half extents turn negative.
Shape RoundRect(float x0, float y0, float x1, float y1, float radius) {
    return Shape::Box({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}, {(x1 - x0) * 0.5f, (y1 - y0) * 0.5f}, 0.0f,
                      radius);
}

// Takes the upper edge first, which is the larger y. Both gradient ends have x = 0, so the colour
// depends on height alone, wherever the shape stands along x.
Paint Vertical(float top, Colour a, float bottom, Colour b) {
    return Paint::Linear({0, top}, a, {0, bottom}, b);
}

// Marks the sprite for nine-slice scaling, with borders in the order left, bottom, right, top.
// Corner art has to fit inside the borders, since what lies between them stretches.
void Slice(Sprite& s, int l, int b, int r, int t) {
    s.sliced = true;
    s.border[0] = l;
    s.border[1] = b;
    s.border[2] = r;
    s.border[3] = t;
}

// Text as an outlined shape; the mask lives as long as the call.
void DrawText(Canvas& c, const std::string& font, const std::string& text, Vec2 centre, float inkHeight,
              const Paint& fill, Colour outline, float outlineWidth, float radians = 0.0f) {
    GlyphMask mask(font, text);
    // Without a usable mask nothing is drawn, so the sprite still comes out, only lacking its
    // text.
    if (!mask.Valid()) return;
    Shape s = mask.Place(centre, inkHeight, radians);
    // The outline is the same shape grown outwards, so it goes under the fill. inkHeight measures
    // the fill alone; the outline adds its width on each side.
    if (outlineWidth > 0.0f) c.Fill(s.Inflated(outlineWidth), outline);
    c.Fill(s, fill);
}

void AddButtons(SpriteSheet& sheet) {
    struct Style {
        const char* name;
        const char* colour;
    };
    const Style styles[] = {
        {"green", "#37b55a"}, {"orange", "#ff9416"}, {"blue", "#2f7be8"}, {"red", "#e5433f"}};
    const int w = 320, h = 104;
    for (const Style& st : styles) {
        Colour base = Colour::Hex(st.colour);
        for (bool pressed : {false, true}) {
            std::string name = std::string("ui_button_") + st.name + (pressed ? "_pressed" : "");
            // The lambda captures the loop's locals by reference, so it must be run within this
            // turn of the loop and not kept.
            Sprite s = UiSprite(name, w, h, [&](Canvas& c) {
                // Height of the dark lip left under the face. The face spans y 17 to 97 when up
                // and 10 to 90 when pressed: it sinks by 7 but stays 80 high, so the two states
                // can be swapped in place.
                float lift = pressed ? 3.0f : 10.0f;
                c.FillSoft(RoundRect(8, 2, w - 8, h - 16, 30), Colour{0, 0, 0, 0.3f}, 4.0f);
                c.Fill(RoundRect(4, 4, w - 4, h - 4 - (10.0f - lift), 32), kInk);
                c.Fill(RoundRect(7, 7, w - 7, h - 7 - (10.0f - lift), 29), base.Darker(0.68f));
                Shape face = RoundRect(7, 7 + lift, w - 7, h - 7 - (10.0f - lift), 29);
                float top = h - 7 - (10.0f - lift), bottom = 7 + lift;
                c.Fill(face, Vertical(top, pressed ? base : base.Lighter(0.25f), bottom,
                                      pressed ? base.Darker(0.9f) : base));
                // Gloss on the upper half: with the face at 17 to 97 it runs from 61 to 91.
                // Intersecting it with the face shrunk by 6 keeps it off the rounded rim.
                c.Fill(Shape::Intersect(face.Inflated(-6.0f),
                                        RoundRect(14, (top + bottom) * 0.5f + 4, w - 14, top - 6, 18)),
                       Colour{1, 1, 1, pressed ? 0.12f : 0.28f});
            });
            // The outline's left corners end at x = 4 + 32 = 36, inside the border of 40, which
            // leaves 240 of the 320 width to stretch.
            Slice(s, 40, 36, 40, 36);
            sheet.Add(std::move(s));
        }
    }
}

void AddPanels(SpriteSheet& sheet) {
    Sprite panel = UiSprite("ui_panel", 256, 256, [](Canvas& c) {
        // Inset plus radius stays between 36 and 38 in the four layers (2 + 34, 6 + 30, 12 + 25,
        // 18 + 20), so their curves are nearly concentric and end inside the border of 48 set
        // below.
        c.Fill(RoundRect(2, 2, 254, 254, 34), kInk);
        c.Fill(RoundRect(6, 6, 250, 250, 30), Colour::Hex("#4f8fe8"));
        c.Fill(RoundRect(12, 12, 244, 244, 25),
               Vertical(244, Colour::Hex("#213d6e").WithAlpha(0.97f), 12, kNavy.WithAlpha(0.97f)));
        c.Fill(Shape::Outline(RoundRect(18, 18, 238, 238, 20), 2.0f), Colour{1, 1, 1, 0.14f});
    });
    Slice(panel, 48, 48, 48, 48);
    sheet.Add(std::move(panel));

    const int w = 720, h = 480;
    Sprite popup = UiSprite("ui_popup", w, h, [&](Canvas& c) {
        c.FillSoft(RoundRect(14, 2, w - 14, h - 18, 40), Colour{0, 0, 0, 0.35f}, 8.0f);
        c.Fill(RoundRect(6, 10, w - 6, h - 6, 42), kInk);
        c.Fill(RoundRect(12, 16, w - 12, h - 12, 36),
               Vertical(h - 12, Colour::Hex("#fffaf0"), 16, Colour::Hex("#f1dfbd")));
        // A HalfPlane keeps the side its normal points away from, so {0, -1} leaves what lies
        // above y = 376. Cutting the body's own rounded box this way gives the title bar the same
        // top corners.
        Shape header = Shape::Intersect(RoundRect(12, 16, w - 12, h - 12, 36),
                                        Shape::HalfPlane({0, h - 104.0f}, {0, -1}));
        c.Fill(header, Vertical(h - 12, Colour::Hex("#ffb347"), h - 104, Colour::Hex("#f07b12")));
        c.Fill(Shape::Capsule({12, h - 104.0f}, {w - 12.0f, h - 104.0f}, 3.0f), kInk);
        c.Fill(Shape::Intersect(header, RoundRect(26, h - 58, w - 26, h - 22, 16)), Colour{1, 1, 1, 0.22f});
        c.Fill(Shape::Outline(RoundRect(26, 30, w - 26, h - 120, 24), 2.0f), Colour::Hex("#d9c39a"));
    });
    // The top border is the largest because it must hold the title bar and its divider, which
    // reach 104 + 3 = 107 below the top edge; a smaller one would let them stretch with the
    // height.
    Slice(popup, 60, 60, 60, 124);
    sheet.Add(std::move(popup));

    sheet.Add(UiSprite("ui_ribbon", 600, 136, [](Canvas& c) {
        Colour red = Colour::Hex("#e5433f");
        // The fifth point, pulled in to x = 40, cuts the swallowtail notch. The tails run on to x
        // = 110 beneath the band, which starts at 70, so they are painted before it.
        std::vector<Vec2> tailL = {{6, 20}, {110, 20}, {110, 96}, {6, 96}, {40, 58}};
        std::vector<Vec2> tailR = {{594, 20}, {490, 20}, {490, 96}, {594, 96}, {560, 58}};
        for (auto* t : {&tailL, &tailR}) {
            c.Fill(Shape::Polygon(*t, 4).Inflated(4), kInk);
            c.Fill(Shape::Polygon(*t, 4), red.Darker(0.72f));
        }
        // Ink triangles under the band's lower edge at y = 20 bridge x 70 to 110 and its mirror,
        // and read as the folds between band and tails.
        c.Fill(Shape::Polygon({{70, 20}, {110, 4}, {110, 20}}, 2).Inflated(3), kInk);
        c.Fill(Shape::Polygon({{490, 4}, {530, 20}, {490, 20}}, 2).Inflated(3), kInk);
        Shape band = RoundRect(70, 20, 530, 124, 10);
        c.Fill(band.Inflated(4), kInk);
        c.Fill(band, Vertical(124, red.Lighter(0.2f), 20, red.Darker(0.85f)));
        c.Fill(RoundRect(84, 88, 516, 112, 10), Colour{1, 1, 1, 0.2f});
    }));

    Sprite plate = UiSprite("ui_score_plate", 380, 96, [](Canvas& c) {
        c.Fill(RoundRect(3, 3, 377, 93, 28), kInk);
        c.Fill(RoundRect(7, 7, 373, 89, 24), Vertical(89, Colour::Hex("#27467c"), 7, kNavy));
        Shape tab = Shape::Intersect(RoundRect(7, 7, 373, 89, 24), Shape::HalfPlane({96, 0}, {1, 0}));
        c.Fill(tab, Vertical(89, Colour::Hex("#ffb347"), 7, Colour::Hex("#f07b12")));
        c.Fill(Shape::Capsule({96, 7}, {96, 89}, 2.5f), kInk);
        // The tab carries the ball, so it reads as the score's badge rather than an empty slot.
        c.Fill(Shape::Circle({52, 48}, 29), kInk);
        art::FillCricketBall(c, {52, 48}, 26);
        c.Fill(RoundRect(110, 60, 360, 80, 10), Colour{1, 1, 1, 0.1f});
    });
    // The left border of 110 holds the tab, the ball and the divider, which ends at 96 + 2.5 =
    // 98.5, so widening leaves them alone. The ball spans y 19 to 77, across the stretching
    // middle, so a change of height would distort it.
    Slice(plate, 110, 40, 40, 40);
    sheet.Add(std::move(plate));
}

void DrawCoin(Canvas& c, float size, const std::string& font) {
    Vec2 m{size / 2, size / 2};
    // The margin of 4 and the rim of 3 are fixed while the rest scales with r. Size 128 gives r =
    // 60 and size 48 gives r = 20, so the rim is relatively three times as thick on the small
    // coin, and size must exceed 8.
    float r = size / 2 - 4;
    c.Fill(Shape::Circle(m, r + 3), kInk);
    c.Fill(Shape::Circle(m, r), Paint::Radial(m + Vec2{-r * 0.3f, r * 0.35f}, r * 1.6f,
                                              {{0.0f, Colour::Hex("#fff1a8")},
                                               {0.5f, Colour::Hex("#ffc928")},
                                               {1.0f, Colour::Hex("#d98a0c")}}));
    c.Fill(Shape::Outline(Shape::Circle(m, r * 0.78f), r * 0.07f), Colour::Hex("#c7790a").WithAlpha(0.8f));
    GlyphMask z(font, "Z");
    if (z.Valid()) {
        Shape zs = z.Place(m, r * 0.9f, 0.0f);
        // A dark copy shifted right and down sits under the letter and makes it look raised; at r
        // = 60 the shift is 2.4 by 3.
        c.Fill(zs.Translated({r * 0.04f, -r * 0.05f}), Colour::Hex("#9a5a06"));
        c.Fill(zs,
               Vertical(m.y + r * 0.45f, Colour::Hex("#fffbe0"), m.y - r * 0.45f, Colour::Hex("#ffd54a")));
    }
    c.FillSoft(Shape::Ellipse(m + Vec2{-r * 0.42f, r * 0.48f}, r * 0.22f, r * 0.1f, 0.7f),
               Colour{1, 1, 1, 0.85f}, r * 0.05f);
}

void AddCoin(SpriteSheet& sheet, const std::string& font) {
    sheet.Add(UiSprite("ui_coin", 128, 128, [&](Canvas& c) { DrawCoin(c, 128, font); }));
    sheet.Add(UiSprite("ui_coin_small", 48, 48, [&](Canvas& c) { DrawCoin(c, 48, font); }));
}

// A round button with a white symbol.
void IconButton(SpriteSheet& sheet, const std::string& name, Colour base,
                const std::function<Shape(Vec2, float)>& symbol) {
    const float size = 112;
    sheet.Add(UiSprite(name, 112, 112, [&](Canvas& c) {
        // The centre is raised by 3 to make room for the lower disc: with r = 48 the ink runs from
        // y = 54 - 51 = 3 up to 59 + 51 = 110, inside the 112 canvas.
        Vec2 m{size / 2, size / 2 + 3};
        float r = size / 2 - 8;
        c.FillSoft(Shape::Circle(m + Vec2{0, -7}, r + 2), Colour{0, 0, 0, 0.3f}, 4.0f);
        c.Fill(Shape::Circle(m + Vec2{0, -5}, r + 3), kInk);
        c.Fill(Shape::Circle(m + Vec2{0, -5}, r), base.Darker(0.66f));
        c.Fill(Shape::Circle(m, r + 3), kInk);
        c.Fill(Shape::Circle(m, r), Vertical(m.y + r, base.Lighter(0.25f), m.y - r, base));
        c.Fill(Shape::Intersect(Shape::Circle(m, r - 5), Shape::Circle(m + Vec2{0, r * 0.9f}, r * 0.8f)),
               Colour{1, 1, 1, 0.25f});
        // The symbol is built from the centre and radius it is handed, so its proportions follow
        // r, but the ink around it stays 4 wide. Gaps narrower than 8 within a symbol therefore
        // fill with ink.
        Shape sym = symbol(m, r);
        c.Fill(sym.Inflated(4), kInk);
        c.Fill(sym, kWhite);
    }));
}

void AddIcons(SpriteSheet& sheet, const std::string& font) {
    IconButton(sheet, "ui_icon_pause", Colour::Hex("#ff9416"), [](Vec2 m, float r) {
        // The bars span 0.08r to 0.36r on either side of the centre. At r = 48 the space between
        // them is 7.7, so their ink outlines meet there.
        float h = r * 0.42f, w = r * 0.14f, gap = r * 0.22f;
        return Shape::Union(Shape::Box(m + Vec2{-gap, 0}, {w, h}, 0, w * 0.6f),
                            Shape::Box(m + Vec2{gap, 0}, {w, h}, 0, w * 0.6f));
    });
    IconButton(sheet, "ui_icon_play", Colour::Hex("#37b55a"), [](Vec2 m, float r) {
        // The triangle reaches further right than left so that its centroid, at about -0.03r,
        // falls near the centre of the button.
        return Shape::Polygon(
            {m + Vec2{-r * 0.26f, r * 0.4f}, m + Vec2{-r * 0.26f, -r * 0.4f}, m + Vec2{r * 0.44f, 0}},
            r * 0.07f);
    });
    IconButton(sheet, "ui_icon_home", Colour::Hex("#2f7be8"), [](Vec2 m, float r) {
        Shape roof = Shape::Polygon(
            {m + Vec2{-r * 0.5f, r * 0.02f}, m + Vec2{0, r * 0.48f}, m + Vec2{r * 0.5f, r * 0.02f}},
            r * 0.05f);
        Shape body = Shape::Box(m + Vec2{0, -r * 0.2f}, {r * 0.32f, r * 0.26f}, 0, r * 0.05f);
        // The door reaches down to -0.47r, just past the body's bottom at -0.46r, so no sliver is
        // left below it. The body likewise overlaps the roof by 0.04r to avoid a seam.
        Shape door = Shape::Box(m + Vec2{0, -r * 0.3f}, {r * 0.09f, r * 0.17f}, 0, r * 0.03f);
        return Shape::Subtract(Shape::Union(roof, body), door);
    });
    IconButton(sheet, "ui_icon_close", Colour::Hex("#e5433f"), [](Vec2 m, float r) {
        float k = r * 0.34f;
        return Shape::Union(Shape::Capsule(m + Vec2{-k, -k}, m + Vec2{k, k}, r * 0.11f),
                            Shape::Capsule(m + Vec2{-k, k}, m + Vec2{k, -k}, r * 0.11f));
    });
    IconButton(sheet, "ui_icon_restart", Colour::Hex("#37b55a"), [](Vec2 m, float r) {
        // The triangle with its tip at the centre opens the ring at the upper right. Its far edge
        // lies 0.85r out, well beyond the ring, so the cut goes right through.
        Shape ring = Shape::Subtract(Shape::Outline(Shape::Circle(m, r * 0.36f), r * 0.16f),
                                     Shape::Polygon({m, m + Vec2{r * 0.2f, r}, m + Vec2{r, r * 0.2f}}));
        // The arrowhead sits at the upper end of the gap, near the ring's top, and points right
        // for a clockwise turn.
        Shape head = Shape::Polygon(
            {m + Vec2{r * 0.1f, r * 0.62f}, m + Vec2{r * 0.48f, r * 0.36f}, m + Vec2{r * 0.1f, r * 0.14f}},
            r * 0.03f);
        return Shape::Union(ring, head);
    });
    // Declared outside the lambda so that the mask outlives the Shape the lambda returns, which
    // IconButton still has to fill.
    GlyphMask question(font, "?");
    IconButton(sheet, "ui_icon_help", Colour::Hex("#8a54e8"),
               [&](Vec2 m, float r) { return question.Place(m, r * 0.9f); });
    IconButton(sheet, "ui_icon_leaderboard", Colour::Hex("#f2b51f"), [](Vec2 m, float r) {
        Shape cup = Shape::Polygon({m + Vec2{-r * 0.34f, r * 0.42f}, m + Vec2{r * 0.34f, r * 0.42f},
                                    m + Vec2{r * 0.22f, -r * 0.02f}, m + Vec2{-r * 0.22f, -r * 0.02f}},
                                   r * 0.06f);
        // The circle rounds the cup's bottom down to -0.2r. The stem starts at -0.16r and ends at
        // -0.4r, inside the base, so the parts overlap into one outline.
        cup = Shape::Union(cup, Shape::Circle(m + Vec2{0, r * 0.02f}, r * 0.22f));
        Shape handles =
            Shape::Union(Shape::Outline(Shape::Circle(m + Vec2{-r * 0.36f, r * 0.22f}, r * 0.14f), r * 0.07f),
                         Shape::Outline(Shape::Circle(m + Vec2{r * 0.36f, r * 0.22f}, r * 0.14f), r * 0.07f));
        Shape stem = Shape::Box(m + Vec2{0, -r * 0.28f}, {r * 0.06f, r * 0.12f});
        Shape base = Shape::Box(m + Vec2{0, -r * 0.44f}, {r * 0.26f, r * 0.07f}, 0, r * 0.04f);
        return Shape::Union(Shape::Union(cup, handles), Shape::Union(stem, base));
    });
}

void AddLeaderboard(SpriteSheet& sheet, const std::string& font) {
    const int w = 640, h = 76;
    for (bool self : {false, true}) {
        Sprite row = UiSprite(self ? "ui_leaderboard_row_self" : "ui_leaderboard_row", w, h, [&](Canvas& c) {
            c.Fill(RoundRect(3, 3, w - 3, h - 3, 24), kInk);
            Colour top = self ? Colour::Hex("#ffe58a") : Colour::Hex("#ffffff");
            Colour bottom = self ? Colour::Hex("#ffc21f") : Colour::Hex("#e6ecf5");
            c.Fill(RoundRect(6, 6, w - 6, h - 6, 21), Vertical(h - 6, top, 6, bottom));
            c.Fill(Shape::Circle({44, h / 2.0f}, 26), self ? Colour::Hex("#f08c12") : Colour::Hex("#c9d4e6"));
            c.Fill(RoundRect(80, h - 26, w - 20, h - 14, 6), Colour{1, 1, 1, 0.35f});
        });
        // The disc ends at x = 44 + 26 = 70, inside the left border of 80, so it stays round when
        // the row widens. It spans y 12 to 64, across the middle, so the row should keep its
        // height.
        Slice(row, 80, 30, 30, 30);
        sheet.Add(std::move(row));
    }
    struct Medal {
        const char* name;
        const char* text;
        const char* colour;
    };
    const Medal medals[] = {
        {"ui_medal_1", "1", "#ffcf3a"}, {"ui_medal_2", "2", "#c9d2de"}, {"ui_medal_3", "3", "#d88a4a"}};
    for (const Medal& md : medals) {
        sheet.Add(UiSprite(md.name, 72, 84, [&](Canvas& c) {
            Colour base = Colour::Hex(md.colour);
            // k mirrors one tail about x = 36: -1 gives the blue left one and 1 the red right one.
            // Their tops at y = 40 vanish under the disc, which is painted afterwards.
            for (float k : {-1.0f, 1.0f}) {
                Shape tail = Shape::Polygon({{36 + k * 4, 40},
                                             {36 + k * 22, 40},
                                             {36 + k * 26, 2},
                                             {36 + k * 14, 10},
                                             {36 + k * 8, 2}},
                                            1);
                c.Fill(tail.Inflated(3), kInk);
                c.Fill(tail, k < 0 ? Colour::Hex("#2f7be8") : Colour::Hex("#e5433f"));
            }
            Vec2 m{36, 50};
            c.Fill(Shape::Circle(m, 31), kInk);
            c.Fill(Shape::Circle(m, 28),
                   Paint::Radial(m + Vec2{-8, 9}, 40, {{0, base.Lighter(0.5f)}, {1, base.Darker(0.8f)}}));
            c.Fill(Shape::Outline(Shape::Circle(m, 21), 2.5f), base.Darker(0.7f));
            DrawText(c, font, md.text, m, 24, kWhite, kInk, 3.0f);
        }));
    }
}

void AddCountdown(SpriteSheet& sheet, const std::string& font) {
    for (const char* digit : {"3", "2", "1"}) {
        sheet.Add(UiSprite(std::string("ui_countdown_") + digit, 260, 260, [&](Canvas& c) {
            Vec2 m{130, 130};
            c.FillSoft(Shape::Circle(m, 104), Colour::Hex("#ffcf3a").WithAlpha(0.35f), 18.0f);
            c.Fill(Shape::Circle(m, 100), kInk.WithAlpha(0.85f));
            c.Fill(Shape::Outline(Shape::Circle(m, 92), 6), Colour::Hex("#ffcf3a"));
            // At height 130 the digit spans y 63 to 193, so the gradient from 200 to 60 covers it
            // whole. The three digits share canvas and centre and can replace each other without a
            // jump.
            DrawText(c, font, digit, m + Vec2{0, -2}, 130,
                     Vertical(200, Colour::Hex("#ffffff"), 60, Colour::Hex("#ffd23f")), kInk, 8.0f);
        }));
    }
    sheet.Add(UiSprite("ui_countdown_go", 360, 200, [&](Canvas& c) {
        DrawText(c, font, "GO!", {180, 100}, 130,
                 Vertical(170, Colour::Hex("#c8ff7a"), 30, Colour::Hex("#37b55a")), kInk, 10.0f);
    }));
}

void AddLogo(SpriteSheet& sheet, const std::string& font) {
    const int w = 900, h = 320;
    sheet.Add(UiSprite("ui_logo", w, h, [&](Canvas& c) {
        const std::string letters = "BASTROW";
        std::vector<GlyphMask> masks;
        // The O gets a mask too, though a ball is drawn for it, so that masks and letters share
        // one index.
        for (char ch : letters) masks.emplace_back(font, std::string(1, ch));
        // Fit the word: the O is a cricket ball a little taller than the letters.
        const float gap = 0.06f, ballWidth = 1.0f;
        // Width of the word for a letter height of 1: the aspect ratios, the ball and a gap after
        // each letter but the last. Ball and gaps alone give 1.36, which keeps the divisor below
        // above zero.
        float units = 0.0f;
        for (std::size_t i = 0; i < letters.size(); ++i)
            units +=
                (letters[i] == 'O' ? ballWidth : masks[i].Aspect()) + (i + 1 < letters.size() ? gap : 0.0f);
        // Letters are 150 high unless the word would then pass 760. With units = 6 the height
        // drops to 126.7, the word is 760 wide and x starts at 70.
        const float height = std::min(150.0f, 760.0f / units);
        // The cutting ellipse is wider and sits higher, so only a crescent along the bottom
        // remains, 28 thick in the middle (y 32 to 60) and tapering to both sides.
        Shape swoosh =
            Shape::Subtract(Shape::Ellipse({450, 150}, 430, 118), Shape::Ellipse({450, 188}, 446, 128));
        c.Fill(swoosh.Inflated(6), kInk);
        c.Fill(swoosh, Paint::Linear({40, 0}, Colour::Hex("#37b55a"), {860, 0}, Colour::Hex("#2f7be8")));
        float x = (w - units * height) * 0.5f;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            float turn = art::Radians((i % 2 ? 4.0f : -4.0f));
            float y = 176 + (i % 2 ? 7.0f : -5.0f);
            if (letters[i] == 'O') {
                // The diameter equals the letter height, and the rings of 7 and 14 match the
                // letters' white and ink outlines. The ball takes the vertical offset but no turn.
                float r = height * ballWidth * 0.5f;
                Vec2 m{x + r, y};
                c.Fill(Shape::Circle(m, r + 14), kInk);
                c.Fill(Shape::Circle(m, r + 7), kWhite);
                art::FillCricketBall(c, m, r);
                x += height * (ballWidth + gap);
                continue;
            }
            const GlyphMask& g = masks[i];
            // A letter without a mask is left out and x stays put, so the next one takes its
            // place.
            if (!g.Valid()) continue;
            float lw = height * g.Aspect();
            Vec2 m{x + lw / 2, y};
            Shape s = g.Place(m, height, turn);
            // The ink reaches 14 or more while the gap is at most 9, so neighbouring outlines
            // merge and a later letter paints over the edge of the one before.
            c.Fill(s.Inflated(16).Translated({0, -8}), kInk);
            c.Fill(s.Inflated(14), kInk);
            c.Fill(s.Inflated(7), kWhite);
            c.Fill(s,
                   Vertical(y + height / 2, Colour::Hex("#fff27a"), y - height / 2, Colour::Hex("#ff8a12")));
            c.Fill(Shape::Intersect(s, Shape::HalfPlane({0, y + height * 0.12f}, {0, -1})),
                   Colour{1, 1, 1, 0.25f});
            // Must advance just as units was summed, or the word drifts off centre.
            x += lw + height * gap;
        }
    }));
}

// The window's and the desktop entry's icon: the logo's ball on the game's green.
void AddAppIcon(SpriteSheet& sheet) {
    sheet.Add(UiSprite("app_icon", 256, 256, [](Canvas& c) {
        c.Fill(RoundRect(8, 8, 248, 248, 52), kInk);
        c.Fill(RoundRect(16, 16, 240, 240, 46),
               Vertical(240, Colour::Hex("#4cc46b"), 16, Colour::Hex("#1f7a3a")));
        c.Fill(RoundRect(28, 150, 228, 228, 36), Colour{1, 1, 1, 0.12f});
        const Vec2 m{128, 124};
        // Rings of 86 and 80 around the ball of 72 show as 6 of ink and 8 of white, which only
        // works from the largest down.
        c.Fill(Shape::Circle(m, 86), kInk);
        c.Fill(Shape::Circle(m, 80), kWhite);
        art::FillCricketBall(c, m, 72);
    }));
}

}  // namespace

void AddUi(SpriteSheet& sheet, const std::string& fontDir) {
    // The slash is added here, so fontDir needs none at its end. Buttons, panels and the app icon
    // use no text and take no font.
    std::string bold = fontDir + "/DejaVuSans-Bold.ttf";
    AddButtons(sheet);
    AddPanels(sheet);
    AddCoin(sheet, bold);
    AddIcons(sheet, bold);
    AddLeaderboard(sheet, bold);
    AddCountdown(sheet, bold);
    AddLogo(sheet, bold);
    AddAppIcon(sheet);
}

}  // namespace sprites
