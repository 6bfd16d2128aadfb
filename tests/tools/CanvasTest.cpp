/*
 * Draws on small images whose right answers can be worked out by hand. The Canvas tests fill
 * shapes and read the coverage back as alpha, or convert points between design units and pixels.
 * The Image and PngFile tests blend single pixels directly, then check the colours, bounds and
 * bytes that result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "art/Canvas.h"
#include "art/PngFile.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Shape;

// With an opaque white fill at one pixel per unit, each pixel's alpha is the fraction covered, so
// the sum is the shape's area.
float AlphaSum(const art::Image& img) {
    float sum = 0.0f;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) sum += img.Pixel(x, y)[3];
    return sum;
}

TEST(Canvas, AntiAliasedCircleCoversItsArea) {
    for (float r : {3.3f, 10.0f, 25.5f}) {
        Canvas c(64, 64, 1.0f, {0.0f, 64.0f});
        c.Fill(Shape::Circle({32.0f, 32.0f}, r), Colour{1, 1, 1, 1});
        EXPECT_NEAR(AlphaSum(c.Pixels()), art::kPi * r * r, 0.01f * art::kPi * r * r) << "radius " << r;
    }
}

TEST(Canvas, EdgeThroughPixelCentreIsHalfCovered) {
    Canvas c(4, 1, 1.0f, {0.0f, 1.0f});
    // The edge at x = 1.5 runs through the centre of pixel 1, and the normal points out of the
    // filled side. Pixel 0 is centred one unit inside and pixel 2 one unit outside.
    c.Fill(Shape::HalfPlane({1.5f, 0.0f}, {1.0f, 0.0f}), Colour{0, 0, 1, 1});
    EXPECT_FLOAT_EQ(c.Pixels().Pixel(0, 0)[3], 1.0f);
    EXPECT_FLOAT_EQ(c.Pixels().Pixel(1, 0)[3], 0.5f);
    EXPECT_FLOAT_EQ(c.Pixels().Pixel(2, 0)[3], 0.0f);
}

TEST(Canvas, DesignSpaceIsYUpFromTheTopLeft) {
    // The origin lies 5 units right of the top-left corner and 2.5 below it, which at 10 pixels
    // per unit is (50, 25). ToDesign answers for a pixel's centre, so pixel 0 gives -5 + 0.05.
    Canvas c(100, 50, 10.0f, {-5.0f, 2.5f});
    art::Vec2 p = c.ToPixel({0.0f, 0.0f});
    EXPECT_FLOAT_EQ(p.x, 50.0f);
    EXPECT_FLOAT_EQ(p.y, 25.0f);
    art::Vec2 d = c.ToDesign(0, 0);
    EXPECT_FLOAT_EQ(d.x, -4.95f);
    EXPECT_FLOAT_EQ(d.y, 2.45f);
}

TEST(Image, SourceOverBlendsPremultiplied) {
    art::Image img(1, 1);
    img.Fill(Colour{1, 0, 0, 1});
    img.Blend(0, 0, Colour{0, 0, 1, 0.5f}, 1.0f);
    Colour c = img.At(0, 0);
    EXPECT_NEAR(c.r, 0.5f, 1e-6f);
    EXPECT_NEAR(c.b, 0.5f, 1e-6f);
    EXPECT_NEAR(c.a, 1.0f, 1e-6f);
    art::Image clear(1, 1);
    clear.Blend(0, 0, Colour{0, 1, 0, 1}, 0.25f);
    std::vector<std::uint8_t> rgba = clear.ToRgba8();
    EXPECT_EQ(rgba[1], 255);  // straight colour survives partial coverage
    // A quarter of 255 is 63.75, which rounds to 64.
    EXPECT_EQ(rgba[3], 64);
}

TEST(Image, OpaqueBoundsCropAndFlip) {
    art::Image img(10, 6);
    img.Blend(2, 1, Colour{1, 1, 1, 1}, 1.0f);
    img.Blend(7, 4, Colour{1, 1, 1, 1}, 1.0f);
    art::PixelRect r = img.OpaqueBounds();
    EXPECT_EQ(r.x, 2);
    EXPECT_EQ(r.y, 1);
    // Both end pixels count: 7 - 2 + 1 = 6 wide and 4 - 1 + 1 = 4 high.
    EXPECT_EQ(r.width, 6);
    EXPECT_EQ(r.height, 4);
    art::Image crop = img.Cropped(r);
    EXPECT_FLOAT_EQ(crop.Pixel(0, 0)[3], 1.0f);
    EXPECT_FLOAT_EQ(crop.Pixel(5, 3)[3], 1.0f);
    EXPECT_FLOAT_EQ(img.FlippedHorizontally().Pixel(7, 1)[3], 1.0f);
    EXPECT_TRUE(art::Image(3, 3).OpaqueBounds().Empty());
}

TEST(PngFile, RoundTripKeepsPixels) {
    art::Image img(3, 2);
    img.Blend(0, 0, Colour{1, 0.5f, 0, 1}, 1.0f);
    img.Blend(2, 1, Colour{0, 0, 1, 1}, 0.5f);
    std::string path = (std::filesystem::temp_directory_path() / "bastrow_png_roundtrip.png").string();
    std::string error;
    ASSERT_TRUE(art::SavePng(img, path, &error)) << error;
    art::Image back = art::LoadPng(path, &error);
    // Removed before the checks so that a failing one leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(back.Width(), 3);
    ASSERT_EQ(back.Height(), 2);
    EXPECT_EQ(back.ToRgba8(), img.ToRgba8());
    EXPECT_TRUE(art::LoadPng("/nonexistent/none.png", &error).Empty());
}

}  // namespace
