/*
 * Checks the path from drawing callbacks to sprites, and from sprites to the manifest. Positions
 * are measured from the drawn pixels, by the centre of mass of their alpha, and compared with the
 * pivot. The GroundView tests cover the projection between the field and the flat picture, and the
 * last test turns a letter into a shape with distances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "art/GlyphMask.h"
#include "sprites/GroundView.h"
#include "sprites/SpriteGenerator.h"
#include "sprites/SpriteSheet.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Shape;
using sprites::GroundView;

// Centre of mass of the alpha, in pixels from the bottom-left corner.
art::Vec2 Centroid(const art::Image& img) {
    // Needs at least one pixel that is not fully clear; otherwise the weight stays 0 and the
    // division gives no usable number.
    double sx = 0, sy = 0, sw = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            double a = img.Pixel(x, y)[3];
            sx += a * (x + 0.5);
            // Rows count down from the top, so y is turned over: in an image 10 high, row 0 has
            // its centre at 9.5. The half takes the pixel's centre rather than its edge.
            sy += a * (img.Height() - (y + 0.5));
            sw += a;
        }
    return {static_cast<float>(sx / sw), static_cast<float>(sy / sw)};
}

TEST(SpriteSheet, FramesShareSizeAndThePivotMarksTheOrigin) {
    art::Rect area{{-2, -2}, {2, 2}};
    // The inner lambda captures p by value because it is called after dotAt has returned, when the
    // parameter is gone.
    auto dotAt = [](art::Vec2 p) {
        return [p](Canvas& c) { c.Fill(Shape::Circle(p, 0.1f), Colour{1, 1, 1, 1}); };
    };
    std::vector<sprites::Sprite> frames =
        sprites::WorldFrames({"a", "b"}, area, 50.0f, {dotAt({0.0f, 0.0f}), dotAt({1.0f, 0.5f})}, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].image.Width(), frames[1].image.Width());
    EXPECT_EQ(frames[0].image.Height(), frames[1].image.Height());
    // Frames of one animation replace each other in place, so a different pivot would make the
    // figure jump.
    EXPECT_EQ(frames[0].pivot, frames[1].pivot);
    // Frame "a" has its dot at the origin, which the pivot must name.
    art::Vec2 c = Centroid(frames[0].image);
    EXPECT_NEAR(c.x, frames[0].pivot.x * frames[0].image.Width(), 0.05f);
    EXPECT_NEAR(c.y, frames[0].pivot.y * frames[0].image.Height(), 0.05f);
    // Frame "b" has it 1 unit right and 0.5 up: 50 and 25 pixels from the pivot.
    art::Vec2 cb = Centroid(frames[1].image);
    EXPECT_NEAR(cb.x - frames[1].pivot.x * frames[1].image.Width(), 50.0f, 0.05f);
    EXPECT_NEAR(cb.y - frames[1].pivot.y * frames[1].image.Height(), 25.0f, 0.05f);
}

TEST(SpriteSheet, ManifestListsSpritesAnimationsAndBorders) {
    sprites::SpriteSheet sheet;
    sprites::Sprite s = sprites::UiSprite("ui_thing", 40, 20, [](Canvas& c) {
        c.Fill(Shape::Circle({20, 10}, 8), Colour{1, 0, 0, 1});
    });
    s.sliced = true;
    // Two different values at the first and last index show up any reordering of the four borders
    // in the manifest.
    s.border[0] = 4;
    s.border[3] = 7;
    sheet.Add(std::move(s));
    // The same sprite is named twice on purpose: the frame list must keep both entries and not
    // merge them.
    sheet.AddAnimation({"anim", {"ui_thing", "ui_thing"}, 8.0f, true, {{"Event", 1}}, ""});
    nlohmann::json j = nlohmann::json::parse(sheet.ManifestJson(100.0f));
    EXPECT_EQ(j["pixelsPerUnit"], 100.0);
    const auto& e = j["sprites"]["ui_thing"];
    EXPECT_EQ(e["file"], "ui_thing.png");
    EXPECT_EQ(e["width"], 40);
    EXPECT_EQ(e["height"], 20);
    EXPECT_EQ(e["border"], nlohmann::json({4, 0, 0, 7}));
    EXPECT_EQ(j["animations"]["anim"]["events"]["Event"], 1);
    EXPECT_EQ(j["animations"]["anim"]["frames"].size(), 2u);
}

TEST(GroundView, FieldAndWorldRoundTrip) {
    const art::Vec2 points[] = {{0, 0}, {-1.5f, 17.68f}, {20, 60}, {-8, -10}};
    for (art::Vec2 f : points) {
        // Height is 0 because ToField can only recover a point on the ground; a raised point would
        // land on some other spot of the field.
        art::Vec2 w = GroundView::ToWorld({f.x, f.y, 0});
        art::Vec2 back;
        ASSERT_TRUE(GroundView::ToField(w, &back));
        EXPECT_NEAR(back.x, f.x, 1e-3f);
        EXPECT_NEAR(back.y, f.y, 1e-3f);
    }
    art::Vec2 unused;
    // Above the horizon no ground point matches the picture, so the function must report failure.
    EXPECT_FALSE(GroundView::ToField({0, GroundView::kHorizon + 0.1f}, &unused));
}

TEST(GroundView, TheBatsmanStandsAtFigureScale) {
    art::Vec2 crease = GroundView::ToWorld({0, 0, 0});
    EXPECT_NEAR(crease.y, -1.49f, 0.01f);
    EXPECT_NEAR(GroundView::FigureScaleAt(crease.y), 1.0f, 0.01f);
    // A far object is smaller, and one metre up is UnitsPerMetre higher.
    art::Vec2 far = GroundView::ToWorld({0, GroundView::kBowlingCreaseFar, 0});
    EXPECT_LT(GroundView::FigureScaleAt(far.y), 0.7f);
    // Only the height differs from the crease point, so the whole rise comes from that one metre
    // at the crease's scale.
    art::Vec2 up = GroundView::ToWorld({0, 0, 1});
    EXPECT_NEAR(up.y - crease.y, GroundView::UnitsPerMetreAt(crease.y), 1e-4f);
}

TEST(GlyphMask, TextBecomesAShape) {
    art::GlyphMask mask(sprites::DefaultFontDir() + "/DejaVuSans-Bold.ttf", "I");
    ASSERT_TRUE(mask.Valid()) << mask.Error();
    EXPECT_LT(mask.Aspect(), 0.5f);
    // The ink is 4 units high and centred on the point, so it spans y = 8 to 12; the point at 12.5
    // is half a unit above it.
    Shape s = mask.Place({10, 10}, 4.0f);
    EXPECT_LT(s.Distance({10, 10}), 0.0f);
    EXPECT_NEAR(s.Distance({10, 10 + 2.5f}), 0.5f, 0.1f);  // half a unit above the ink
    // The point is 20 units from the centre, so the distance must go on growing well outside the
    // glyph and not level off near it.
    EXPECT_GT(s.Distance({30, 10}), 15.0f);
    EXPECT_FALSE(art::GlyphMask("/nonexistent/font.ttf", "I").Valid());
}

}  // namespace
