/*
 * Draws four advertising pictures from shapes, gradients and text, and saves them as PNG files
 * with a JSON manifest. DrawCreatives builds the list in memory and WriteCreatives stores it,
 * taking the manifest text from ManifestJson. Each picture function hands a drawing callback to
 * Picture, which supplies the canvas and gives back its pixels. Later fills cover earlier ones, so
 * the order of calls in a callback is the order of the layers, from the background up.
 */
#include "AdCreatives.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "art/Canvas.h"
#include "art/CricketBall.h"
#include "art/GlyphMask.h"
#include "art/PngFile.h"

namespace adcreatives {

namespace {

using art::Canvas;
using art::Colour;
using art::GlyphMask;
using art::Paint;
using art::Shape;
using art::Vec2;

const Colour kInk = Colour::Hex("#1b2233");
const Colour kWhite = Colour::Hex("#ffffff");
const Colour kNavy = Colour::Hex("#16294d");
const Colour kGold = Colour::Hex("#ffcf3a");
const Colour kOrange = Colour::Hex("#ff9416");

// Turns two corners into the centre and half size that Shape::Box takes: (0, 0) to (640, 100)
// becomes centre (320, 50), half size (320, 50). A radius of 0 gives the plain rectangle used for
// backgrounds.
Shape RoundRect(float x0, float y0, float x1, float y1, float radius) {
    return Shape::Box({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}, {(x1 - x0) * 0.5f, (y1 - y0) * 0.5f}, 0.0f,
                      radius);
}

// A picture in pixels, y up from the bottom edge.
art::Image Picture(int w, int h, const std::function<void(Canvas&)>& draw) {
    // One unit is one pixel and the window's top left is (0, h), which puts y = 0 on the bottom
    // edge.
    Canvas c(w, h, 1.0f, {0.0f, static_cast<float>(h)});
    draw(c);
    // Pixels() returns a reference, so the move is needed to hand over the image instead of
    // copying it; the canvas ends here anyway.
    return std::move(c.Pixels());
}

// Text of inkHeight, or smaller where it would be wider than maxWidth (outline included).
void Text(Canvas& c, const std::string& font, const std::string& text, Vec2 centre, float inkHeight,
          const Paint& fill, Colour outline = {}, float outlineWidth = 0.0f, float maxWidth = 0.0f) {
    GlyphMask mask(font, text);
    // An invalid mask leaves the text out and the rest of the picture goes on; no error reaches
    // the caller.
    if (!mask.Valid()) return;
    // The outline takes its width on both sides, so it comes off before the width is turned into a
    // height. With maxWidth 218.8, an outline of 3.04 and an aspect of 8, the height is limited to
    // 212.72 / 8 = 26.59. A maxWidth of 0 means no limit.
    if (maxWidth > 0.0f) inkHeight = std::min(inkHeight, (maxWidth - 2 * outlineWidth) / mask.Aspect());
    Shape s = mask.Place(centre, inkHeight);
    // The enlarged shape goes down first; the text then covers its middle and leaves just the rim
    // in view.
    if (outlineWidth > 0.0f) c.Fill(s.Inflated(outlineWidth), outline);
    c.Fill(s, fill);
}

// A button with a darker rim and a lit top half.
void Button(Canvas& c, const std::string& font, const std::string& label, Vec2 centre, Vec2 half,
            Colour base) {
    // A corner radius of half the height makes the ends full half circles.
    const float r = half.y;
    // The shadow is the button's own outline moved down by 4, painted first so that it shows below
    // the button alone.
    c.FillSoft(
        RoundRect(centre.x - half.x, centre.y - half.y - 4, centre.x + half.x, centre.y + half.y - 4, r),
        Colour{0, 0, 0, 0.35f}, 4.0f);
    c.Fill(RoundRect(centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y, r), kInk);
    // The face is inset by 3 on each side, which leaves the rim. Its radius shrinks by the same 3,
    // so the rim keeps an even width round the ends.
    Shape face = RoundRect(centre.x - half.x + 3, centre.y - half.y + 3, centre.x + half.x - 3,
                           centre.y + half.y - 3, r - 3);
    c.Fill(face, Paint::Linear({0, centre.y + half.y}, base.Lighter(0.25f), {0, centre.y - half.y},
                               base.Darker(0.85f)));
    // The caption keeps clear of the rounded ends.
    Text(c, font, label, centre, half.y * 0.8f, kWhite, kInk, half.y * 0.08f, 2 * half.x - 1.4f * half.y);
}

void CricketBall(Canvas& c, Vec2 m, float r) {
    // The dark disc is 12% larger and lies under the ball: for r = 32 it reaches 35.84, a rim of
    // almost 4 pixels.
    c.Fill(Shape::Circle(m, r + r * 0.12f), kInk);
    art::FillCricketBall(c, m, r);
}

// The small "AD" mark a banner carries in its corner.
void AdMark(Canvas& c, const std::string& font, float w, float h) {
    // Measured from the top right corner, as y points up. On a 640 x 100 banner the plate runs
    // from (600, 74) to (634, 94), and the text centre (617, 84) is its middle; move both
    // together.
    c.Fill(RoundRect(w - 40, h - 26, w - 6, h - 6, 5), kGold);
    Text(c, font, "AD", {w - 23, h - 16}, 11, kNavy);
}

art::Image BannerBastrow(const std::string& font) {
    const int w = 640, h = 100;
    return Picture(w, h, [&](Canvas& c) {
        c.Fill(RoundRect(0, 0, w, h, 0),
               Paint::Linear({0, 0}, Colour::Hex("#0f5132"), {w, 0}, Colour::Hex("#1d8a4e")));
        // Faint stripes 80 wide with gaps of 80, starting at x = 0, 160, 320 and 480.
        for (int i = 0; i < 8; i += 2)
            c.Fill(RoundRect(i * 80.0f, 0, i * 80.0f + 80, h, 0), Colour{1, 1, 1, 0.05f});
        CricketBall(c, {58, 50}, 32);
        Text(c, font, "BASTROW", {262, 62}, 34, kWhite, kInk, 3.0f);
        Text(c, font, "Beat your best score!", {262, 24}, 16, Colour::Hex("#d9f99d"));
        // The button's top edge is at 48 + 26 = 74, just where the "AD" plate begins; a taller or
        // higher button would run into it.
        Button(c, font, "PLAY", {540, 48}, {70, 26}, kOrange);
        AdMark(c, font, w, h);
    });
}

art::Image BannerVelloran(const std::string& font) {
    const int w = 640, h = 100;
    return Picture(w, h, [&](Canvas& c) {
        c.Fill(RoundRect(0, 0, w, h, 0), Paint::Linear({0, 0}, kNavy, {w, 0}, Colour::Hex("#2f7be8")));
        c.Fill(Shape::Circle({56, 50}, 36), kInk);
        // The gradient's centre lies up and to the left of the disc's, which makes the light seem
        // to come from there. Its radius of 50 still reaches the far rim, about 48.6 away.
        c.Fill(Shape::Circle({56, 50}, 33),
               Paint::Radial({46, 62}, 50, {{0, kGold.Lighter(0.4f)}, {1, kGold.Darker(0.8f)}}));
        Text(c, font, "V", {56, 50}, 34, kNavy);
        Text(c, font, "VELLORAN GAMES", {330, 62}, 30, kWhite, kInk, 2.5f);
        Text(c, font, "More cricket games are on the way", {330, 24}, 15, Colour::Hex("#bfdbfe"));
        AdMark(c, font, w, h);
    });
}

art::Image InterstitialBastrow(const std::string& font) {
    const int w = 960, h = 540;
    return Picture(w, h, [&](Canvas& c) {
        c.Fill(RoundRect(0, 0, w, h, 0),
               Paint::Linear({0, h}, Colour::Hex("#4fa8f0"), {0, 200}, Colour::Hex("#d7f0ff")));
        // The centre is below the picture, so only the cap of the ellipse shows; it peaks at -120
        // + 380 = 260, the height the field's gradient and the mowing bands start from.
        Shape field = Shape::Ellipse({480, -120}, 760, 380);
        c.Fill(field.Inflated(10), Colour::Hex("#f4f1e6"));
        c.Fill(field, Paint::Linear({0, 260}, Colour::Hex("#3fb15f"), {0, 0}, Colour::Hex("#1f7a3a")));
        // Each band is 70 wide at y = 260 and 190 wide at y = 0, which gives the ground its depth.
        // Intersecting with the field keeps the bands out of the sky where the ground curves down.
        for (int i = -6; i <= 6; i += 2) {
            Shape band = Shape::Polygon({{480 + i * 70.0f, 260},
                                         {480 + (i + 1) * 70.0f, 260},
                                         {480 + (i + 1) * 190.0f, 0},
                                         {480 + i * 190.0f, 0}});
            c.Fill(Shape::Intersect(band, field), Colour{1, 1, 1, 0.06f});
        }
        c.Fill(Shape::Polygon({{440, 230}, {520, 230}, {600, 0}, {360, 0}}), Colour::Hex("#d9c38a"));
        // Stumps and bails on the pitch, the ball on its way.
        for (int i = -1; i <= 1; ++i) {
            Shape stump = RoundRect(480 + i * 22.0f - 6, 40, 480 + i * 22.0f + 6, 190, 5);
            c.Fill(stump.Inflated(3), kInk);
            c.Fill(stump, Paint::Linear({0, 190}, Colour::Hex("#fff6dc"), {0, 40}, Colour::Hex("#d8c28e")));
        }
        // The bails cover x = 452 to 478 and 482 to 508 and rest at y = 190, the top of the
        // stumps, whose outer edges are also 452 and 508.
        for (int i = 0; i < 2; ++i) {
            Shape bail = RoundRect(480 - 28 + i * 30.0f, 190, 480 - 2 + i * 30.0f, 198, 4);
            c.Fill(bail.Inflated(2), kInk);
            c.Fill(bail, Colour::Hex("#fff6dc"));
        }
        CricketBall(c, {640, 150}, 26);
        // The gradient ends match the text's extent, 400 plus and minus half of 110; change them
        // with the height or the centre.
        Text(c, font, "BASTROW", {480, 400}, 110, Paint::Linear({0, 455}, kWhite, {0, 345}, kGold), kInk,
             8.0f);
        c.Fill(RoundRect(300, 272, 660, 322, 25), Colour{1, 1, 1, 0.9f});
        Text(c, font, "Tap. Swing. Score.", {480, 297}, 28, kInk);
        Button(c, font, "PLAY NOW", {796, 70}, {136, 38}, kOrange);
    });
}

art::Image RewardedKeepBatting(const std::string& font) {
    const int w = 960, h = 540;
    return Picture(w, h, [&](Canvas& c) {
        const Vec2 centre{480, 310};
        c.Fill(RoundRect(0, 0, w, h, 0),
               Paint::Radial(centre, 620, {{0, Colour::Hex("#6d28d9")}, {1, Colour::Hex("#1e1b4b")}}));
        // Every second one of 24 sectors of 15 degrees is filled, giving 12 rays. Their length of
        // 900 goes well past the farthest corner, about 571 away, so their outer ends stay out of
        // the picture.
        for (int i = 0; i < 24; i += 2) {
            float a0 = art::kPi * 2 * i / 24, a1 = art::kPi * 2 * (i + 1) / 24;
            c.Fill(Shape::Polygon(
                       {centre, centre + art::FromAngle(a0) * 900, centre + art::FromAngle(a1) * 900}),
                   Colour{1, 1, 1, 0.06f});
        }
        // A heart: a square turned on its corner with a circle on each upper edge.
        const float r = 64;
        // The square has half side r, so its upper edges have their midpoints 0.7071 r across and
        // up from its centre, and circles of radius r there span those edges exactly. Moving
        // everything down by 0.1464 r (0.7071 - 0.1464 = 0.5607) makes the heart reach 1.5607 r
        // both above and below centre.
        Shape heart = Shape::Union(Shape::Union(Shape::Circle(centre + Vec2{-0.7071f * r, 0.5607f * r}, r),
                                                Shape::Circle(centre + Vec2{0.7071f * r, 0.5607f * r}, r)),
                                   Shape::Box(centre + Vec2{0, -0.1464f * r}, {r, r}, art::kPi / 4));
        c.FillSoft(heart.Inflated(16), Colour{1, 0.8f, 0.3f, 0.35f}, 14);
        c.Fill(heart.Inflated(7), kInk);
        c.Fill(heart, Paint::Radial(centre + Vec2{-40, 60}, 220,
                                    {{0, Colour::Hex("#ff8a8a")},
                                     {0.6f, Colour::Hex("#e5433f")},
                                     {1, Colour::Hex("#8f1a1a")}}));
        Text(c, font, "+1", centre + Vec2{0, 10}, 70, kWhite, kInk, 4.0f);
        Text(c, font, "KEEP BATTING!", {480, 118}, 56, Paint::Linear({0, 146}, kWhite, {0, 90}, kGold), kInk,
             5.0f);
        Text(c, font, "Watch to the end for an extra life", {480, 52}, 24, Colour::Hex("#e9d5ff"));
    });
}

}  // namespace

std::string DefaultFontDir() {
    return BASTROW_SYSTEM_FONT_DIR;
}

std::vector<Creative> DrawCreatives(const std::string& fontDir) {
    const std::string bold = fontDir + "/DejaVuSans-Bold.ttf";
    std::vector<Creative> out;
    // The order here is the order in the manifest. The id also names the PNG file, so two
    // creatives with one id would overwrite each other's picture.
    out.push_back({"banner_bastrow", "banner", "", BannerBastrow(bold)});
    out.push_back({"banner_velloran", "banner", "", BannerVelloran(bold)});
    out.push_back({"interstitial_bastrow", "interstitial", "", InterstitialBastrow(bold)});
    out.push_back({"rewarded_keep_batting", "rewarded", "", RewardedKeepBatting(bold)});
    return out;
}

std::string ManifestJson(const std::vector<Creative>& creatives) {
    // The ordered type keeps keys as they were inserted, so the manifest's layout stays the same
    // from run to run.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Creative& c : creatives)
        list.push_back({{"id", c.id},
                        {"format", c.format},
                        {"file", c.File()},
                        {"width", c.image.Width()},
                        {"height", c.image.Height()},
                        {"url", c.url}});
    nlohmann::ordered_json j;
    j["creatives"] = list;
    return j.dump(2) + "\n";
}

bool WriteCreatives(const std::vector<Creative>& creatives, const std::string& dir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // An existing directory is no error; ec tells it apart from a real failure, which the return
    // value of create_directories would not.
    if (ec) {
        if (error) *error = "cannot create " + dir + ": " + ec.message();
        return false;
    }
    for (const Creative& c : creatives)
        if (!art::SavePng(c.image, dir + "/" + c.File(), error)) return false;
    // The manifest comes last, so it is written only after all its pictures were saved. A failure
    // before this leaves the pictures already written in place.
    std::ofstream out(dir + "/ads.json", std::ios::binary);
    out << ManifestJson(creatives);
    // A file that could not be opened is caught here too, because the stream stays failed through
    // the write.
    if (!out) {
        if (error) *error = "cannot write " + dir + "/ads.json";
        return false;
    }
    return true;
}

}  // namespace adcreatives
