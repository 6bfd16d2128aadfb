/*
 * Suggests where the figures and balls of one delivery stand and renders preview pictures from the
 * finished sheet. AddLayout turns field metres into world placements through GroundView and stores
 * them in the sheet. RenderShot reads those placements back, sorts them, looks each sprite up by
 * name and composites it through a Projection, so sprites and layout must both be in the sheet
 * beforehand. The frame and UI contact sheets use the sprites alone, and WritePreview saves all
 * four pictures.
 */
#include "sprites/StageLayout.h"

#include <algorithm>
#include <cmath>

#include "art/PngFile.h"
#include "sprites/GroundView.h"

namespace sprites {

using art::Vec2;
using art::Vec3;
using GV = GroundView;

namespace {

// Lower numbers are drawn first, so players cover the stumps and the ball covers the players.
constexpr int kOrderGround = 10;
constexpr int kOrderStump = 11;
constexpr int kOrderPlayer = 12;
constexpr int kOrderEnvironment = 13;
constexpr int kOrderBall = 14;

// Places a standing figure by its feet and scales it for its distance. The field point must have z
// = 0, since the scale is derived from the world height as if it were ground: y = 18.6 lands at
// world y 0.94 with scale 0.64.
Placement Stand(const std::string& object, const std::string& sprite, Vec3 field,
                const std::string& note = "") {
    Vec2 at = GV::ToWorld(field);
    return {object, sprite, at, GV::FigureScaleAt(at.y), kOrderPlayer, note};
}

// Puts the suffix before the last dot: out.png with -wide becomes out-wide.png.
std::string Replace(const std::string& path, const std::string& suffix) {
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return path + suffix + ".png";
    return path.substr(0, dot) + suffix + path.substr(dot);
}

}  // namespace

void AddLayout(SpriteSheet& sheet) {
    sheet.AddPlacement(
        {"Ground", "ground", {0, 0}, 1.0f, kOrderGround, "the picture's pivot is the world origin"});
    sheet.AddPlacement(
        {"Pitch", "pitch", {0, 0}, 1.0f, kOrderGround, "optional overlay, matches the ground exactly"});
    Vec2 stumps = GV::ToWorld({0.0f, GV::kBowlingCreaseNear, 0.0f});
    sheet.AddPlacement({"Stump1", "stumps", stumps, 1.0f, kOrderStump, "stumps at the batsman's end"});
    Placement keeper =
        Stand("WicketKeeper", "keeper_a_0", {1.1f, -3.1f, 0.0f}, "behind the stumps, off side");
    Placement batsman =
        Stand("Player", "batsman_a_idle_0", {-0.75f, -0.1f, 0.0f}, "feet at the popping crease");
    sheet.AddPlacement(batsman);
    sheet.AddPlacement(keeper);
    Vec2 marker = batsman.position + Vec2{1.2f, 0.4f};
    sheet.AddPlacement({"AngleMarker", "marker_arrow", marker, 0.7f, kOrderEnvironment,
                        "rotates about its pivot; 0 degrees points up the screen"});
    Placement bowler =
        Stand("Bowler", "bowler_a_5", {0.5f, 18.6f, 0.0f}, "delivery stride at the far crease");
    sheet.AddPlacement(bowler);
    // The release hand is 2.3 m up, drawn at figure scale.
    Vec2 release = bowler.position + Vec2{0.06f, 1.77f} * bowler.scale;
    sheet.AddPlacement(
        {"BallStart", "ball", release, 0.3f, kOrderBall, "Ball.startPos: the bowler's hand at release"});
    sheet.AddPlacement(
        {"BallPitch", "ball", GV::ToWorld({0.1f, 5.5f, 0.0f}), 0.25f, kOrderBall, "path[1], good length"});
    sheet.AddPlacement({"BallAtBat", "ball", GV::ToWorld({0.1f, 0.2f, 0.55f}), 0.5f, kOrderBall,
                        "where the bat meets it; path[2] continues to the stumps"});
    // Same field x and y as BallAtBat but on the ground; equal depth puts it straight below the
    // ball, about 0.43 units lower.
    sheet.AddPlacement(
        {"BallShadow", "ball_shadow", GV::ToWorld({0.1f, 0.2f, 0.0f}), 0.5f, kOrderBall - 1, ""});
    struct Spot {
        const char* name;
        Vec3 field;
    };
    const Spot fielders[] = {
        {"Fielder (mid-off)", {7.0f, 32.0f, 0}},   {"Fielder (mid-on)", {-7.0f, 32.0f, 0}},
        {"Fielder (cover)", {16.0f, 16.0f, 0}},    {"Fielder (mid-wicket)", {-15.0f, 15.0f, 0}},
        {"Fielder (point)", {13.0f, 2.0f, 0}},     {"Fielder (square leg)", {-12.0f, 1.0f, 0}},
        {"Fielder (long-off)", {14.0f, 56.0f, 0}}, {"Fielder (long-on)", {-13.0f, 55.0f, 0}},
        {"Fielder (fine leg)", {-6.5f, -9.0f, 0}}};
    for (const Spot& f : fielders)
        sheet.AddPlacement(Stand(f.name, "fielder_a_0", f.field, "named \"Fielder\" in the scene"));
}

namespace {

// Maps world units to output pixels around the shot's centre; y is negated because pixel rows run
// downwards.
struct Projection {
    CameraShot shot;
    float k;  // screen pixels per world unit
    Vec2 ToScreen(Vec2 w) const {
        return {shot.width * 0.5f + (w.x - shot.centre.x) * k,
                shot.height * 0.5f - (w.y - shot.centre.y) * k};
    }
};

// Finds the image's top-left corner from its pivot. pxScale is output pixels per sprite pixel: k =
// 125, scale 0.8 and 100 pixels per unit give 1, so a 100 x 200 sprite with pivot (0.5, 0.25)
// starts 50 left of and 150 above the point.
void Blit(art::Image& out, const Projection& p, const Sprite& s, Vec2 at, float scale, float opacity = 1.0f) {
    float pxScale = p.k * scale / s.pixelsPerUnit;
    Vec2 screen = p.ToScreen(at);
    float ox = screen.x - s.pivot.x * s.image.Width() * pxScale;
    float oy = screen.y - (1.0f - s.pivot.y) * s.image.Height() * pxScale;
    out.CompositeScaled(s.image, ox, oy, pxScale, opacity);
}

void BlitUi(art::Image& out, const Sprite* s, float x, float y, float scale = 1.0f) {
    if (s) out.CompositeScaled(s->image, x, y, scale);
}

}  // namespace

art::Image RenderShot(const SpriteSheet& sheet, const CameraShot& shot, bool hud) {
    // The second value, k, is the output height divided by the world height visible at distance
    // |z|: 720 pixels, 60 degrees and distance 5 give about 124.7. The width does not enter, and z
    // must not be zero.
    Projection p{shot,
                 shot.height / (2.0f * std::abs(shot.z) * std::tan(art::Radians(shot.verticalFov) * 0.5f))};
    art::Image out(shot.width, shot.height);
    out.Fill(art::Colour::Hex("#000000"));
    std::vector<Placement> order = sheet.Placements();
    // Painter's order: draw order, then farther (higher on screen) first.
    std::stable_sort(order.begin(), order.end(), [](const Placement& a, const Placement& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.position.y > b.position.y;
    });
    for (const Placement& pl : order) {
        // The ground picture already shows the pitch.
        if (pl.object == "Pitch") continue;
        const Sprite* s = sheet.Find(pl.sprite);
        if (!s) continue;
        // BallStart and BallPitch are other moments of the same delivery, so a still shows just
        // the ball at the bat and its shadow.
        if (pl.object.rfind("Ball", 0) == 0 && pl.object != "BallAtBat" && pl.object != "BallShadow")
            continue;
        Blit(out, p, *s, pl.position, pl.scale);
    }
    if (hud) {
        BlitUi(out, sheet.Find("ui_score_plate"), 24, 20, 0.8f);
        BlitUi(out, sheet.Find("ui_icon_pause"), shot.width - 110.0f, 16, 0.8f);
        BlitUi(out, sheet.Find("ui_coin_small"), shot.width - 300.0f, 36, 1.0f);
        BlitUi(out, sheet.Find("ui_leaderboard_row"), shot.width - 260.0f, 34, 0.3f);
    }
    return out;
}

art::Image RenderFrameSheet(const SpriteSheet& sheet) {
    std::vector<const Sprite*> frames;
    for (const Sprite& s : sheet.Sprites()) {
        const std::string& n = s.name;
        if (n.rfind("batsman_", 0) == 0 || n.rfind("bowler_", 0) == 0 || n.rfind("keeper_", 0) == 0 ||
            n.rfind("fielder_", 0) == 0 || n.rfind("stumps", 0) == 0 || n.rfind("splat", 0) == 0)
            frames.push_back(&s);
    }
    const int cell = 150, cols = 16;
    // Rounds up, so 17 frames take 2 rows. An empty list gives 0, and the max below keeps the
    // image one cell high.
    int rows = static_cast<int>((frames.size() + cols - 1) / cols);
    art::Image out(cell * cols, cell * std::max(1, rows));
    for (int i = 0; i < rows * cols; ++i) {
        art::Image tile(cell, cell);
        tile.Fill(((i / cols + i % cols) & 1) ? art::Colour::Hex("#5da444") : art::Colour::Hex("#67af4d"));
        out.Composite(tile, (i % cols) * cell, (i / cols) * cell);
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Sprite& s = *frames[i];
        // Shrinks to leave at least 3 pixels on each side but never enlarges: a longest side of
        // 288 pixels gets 0.5.
        float scale =
            std::min(1.0f, std::min((cell - 6.0f) / s.image.Width(), (cell - 6.0f) / s.image.Height()));
        float x = (i % cols) * cell + (cell - s.image.Width() * scale) * 0.5f;
        float y = (i / cols) * cell + (cell - s.image.Height() * scale) * 0.5f;
        out.CompositeScaled(s.image, x, y, scale);
    }
    return out;
}

art::Image RenderUiSheet(const SpriteSheet& sheet) {
    const int width = 1600, pad = 16;
    std::vector<const Sprite*> pieces;
    for (const Sprite& s : sheet.Sprites())
        if (s.kind == "ui" || s.name.rfind("badge_", 0) == 0 || s.name.rfind("marker", 0) == 0 ||
            s.name.rfind("ball", 0) == 0)
            pieces.push_back(&s);
    // Shelf packing, left to right.
    struct At {
        const Sprite* s;
        int x, y;
    };
    std::vector<At> placed;
    int x = pad, y = pad, shelf = 0;
    for (const Sprite* s : pieces) {
        // Starts a new shelf when the piece and its padding would cross the right edge. Pieces 500
        // wide start at 16, 532 and 1048, and the fourth wraps.
        if (x + s->image.Width() + pad > width) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        placed.push_back({s, x, y});
        x += s->image.Width() + pad;
        shelf = std::max(shelf, s->image.Height());
    }
    // Created only now, as the last shelf's height completes the total; that is why positions are
    // recorded first.
    art::Image out(width, y + shelf + pad);
    out.Fill(art::Colour::Hex("#3b5a78"));
    for (const At& a : placed) out.Composite(a.s->image, a.x, a.y);
    return out;
}

bool WritePreview(const SpriteSheet& sheet, const std::string& path, std::string* error) {
    CameraShot play;
    CameraShot wide;
    wide.z = -8.0f;
    // The && chain stops at the first failed save, so later pictures are neither rendered nor
    // written.
    return art::SavePng(RenderShot(sheet, play, true), path, error) &&
           art::SavePng(RenderShot(sheet, wide, false), Replace(path, "-wide"), error) &&
           art::SavePng(RenderFrameSheet(sheet), Replace(path, "-frames"), error) &&
           art::SavePng(RenderUiSheet(sheet), Replace(path, "-ui"), error);
}

}  // namespace sprites
