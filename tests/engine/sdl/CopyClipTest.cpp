#include <gtest/gtest.h>

#include <cmath>

#include "engine/sdl/CopyClip.h"

using engine::Rect;
using engine::sdl::ClipCopy;
using engine::sdl::PixelRect;

TEST(CopyClipTest, ACopyWhollyOnTheOutputIsLeftAsSdlWouldDrawIt) {
    auto c = ClipCopy({10, 20, 30, 40}, {5.7f, 6.2f, 60.9f, 80.5f}, 640, 480);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->source, (PixelRect{10, 20, 30, 40}));
    EXPECT_EQ(c->target, (PixelRect{5, 6, 60, 80}));  // SDL drops the fractions
    EXPECT_EQ(c->span, c->target);
    EXPECT_FALSE(c->cut());
}

TEST(CopyClipTest, NothingOnTheOutputIsNoCopy) {
    EXPECT_FALSE(ClipCopy({0, 0, 10, 10}, {-50, 0, 40, 40}, 640, 480));
    EXPECT_FALSE(ClipCopy({0, 0, 10, 10}, {640, 0, 40, 40}, 640, 480));
    EXPECT_FALSE(ClipCopy({0, 0, 10, 10}, {0, 500, 40, 40}, 640, 480));
    EXPECT_FALSE(ClipCopy({0, 0, 10, 10}, {0, 0, 0.5f, 40}, 640, 480));
}

TEST(CopyClipTest, HalfOffTheLeftAtTwiceTheSizeKeepsTheRightHalfOfTheImage) {
    auto c = ClipCopy({0, 0, 100, 50}, {-100, 0, 200, 100}, 640, 480);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->target, (PixelRect{0, 0, 100, 100}));
    EXPECT_EQ(c->source, (PixelRect{50, 0, 50, 50}));
    EXPECT_EQ(c->span, c->target);
}

// Cut through the middle of a source pixel: that whole pixel is kept and drawn where it falls,
// starting a little before the output's edge.
TEST(CopyClipTest, ACutThroughASourcePixelKeepsThePixelWhole) {
    auto c = ClipCopy({0, 0, 8, 8}, {-20, -12, 64, 64}, 40, 40);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->cut());
    EXPECT_EQ(c->target, (PixelRect{0, 0, 40, 40}));
    EXPECT_EQ(c->source, (PixelRect{2, 1, 6, 6}));
    EXPECT_EQ(c->span, (PixelRect{-4, -4, 48, 48}));
}

// A zoomed background far larger than the output, and sprites over each edge: the copy is cut
// to the output, and the source kept matches it to within half a source pixel at every edge.
TEST(CopyClipTest, CutCopiesStayOnTheOutputAndMapBackToTheirSource) {
    struct Case {
        Rect source, target;
    };
    const Case cases[] = {
        {{0, 0, 2400, 1350}, {-501.4f, -547.9f, 2993.6f, 1684.2f}},
        {{0, 0, 2400, 1350}, {-1200.0f, -300.5f, 3741.0f, 2104.0f}},
        {{64, 32, 82, 165}, {1240.3f, 600.8f, 65.5f, 131.2f}},
        {{0, 0, 84, 147}, {-30.5f, -40.2f, 131.0f, 230.0f}},
        {{0, 0, 300, 200}, {100.0f, 650.0f, 150.0f, 100.0f}},  // shrunk, off the bottom
    };
    const int W = 1280, H = 720;
    for (const Case& k : cases) {
        auto c = ClipCopy(k.source, k.target, W, H);
        ASSERT_TRUE(c);
        EXPECT_GE(c->target.x, 0);
        EXPECT_GE(c->target.y, 0);
        EXPECT_LE(c->target.x + c->target.w, W);
        EXPECT_LE(c->target.y + c->target.h, H);
        // The source pixels kept cover the output part, with no more than a pixel to spare.
        EXPECT_GE(c->source.x, k.source.x);
        EXPECT_LE(c->source.x + c->source.w, k.source.x + k.source.width);
        const double dx = static_cast<int>(k.target.x), dw = static_cast<int>(k.target.width);
        const double dy = static_cast<int>(k.target.y), dh = static_cast<int>(k.target.height);
        const double kx = k.source.width / dw, ky = k.source.height / dh;
        const double u0 = k.source.x + (c->target.x - dx) * kx,
                     u1 = k.source.x + (c->target.x + c->target.w - dx) * kx;
        const double v0 = k.source.y + (c->target.y - dy) * ky,
                     v1 = k.source.y + (c->target.y + c->target.h - dy) * ky;
        EXPECT_LE(c->source.x, u0 + 1e-6);
        EXPECT_GT(c->source.x, u0 - 1);
        EXPECT_GE(c->source.x + c->source.w, u1 - 1e-6);
        EXPECT_LT(c->source.x + c->source.w, u1 + 1);
        EXPECT_LE(c->source.y, v0 + 1e-6);
        EXPECT_GE(c->source.y + c->source.h, v1 - 1e-6);
        // The span holds the target and lands the kept pixels at the copy's scale.
        EXPECT_LE(c->span.x, c->target.x);
        EXPECT_GE(c->span.x + c->span.w, c->target.x + c->target.w);
        EXPECT_NEAR(c->span.w, c->source.w / kx, 1.0);
        EXPECT_NEAR(c->span.h, c->source.h / ky, 1.0);
        // Where the whole-pixel source lands at the copy's own scale.
        EXPECT_NEAR(c->exact.x, k.target.x + (c->source.x - k.source.x) * k.target.width / k.source.width,
                    1e-3);
        EXPECT_NEAR(c->exact.width, c->source.w * k.target.width / k.source.width, 1e-3);
    }
}
