/*
 * Checks signed distances, which are negative inside a shape and positive outside, at points where
 * plain geometry gives the answer. A table covers the primitives by exact value. The set
 * operations are then checked by sign, and the last test covers resizing, moving, bounds and the
 * empty shape.
 */
#include <gtest/gtest.h>

#include "art/Shape.h"

namespace {

using art::Shape;
using art::Vec2;

struct DistanceCase {
    const char* what;
    Shape shape;
    Vec2 point;
    float expected;
};

TEST(Shape, DistancesOfThePrimitives) {
    // Box takes half sizes and the expected values follow by hand. The point (4, 5) is 5 from the
    // centre (1, 1), less radius 2 leaves 3. The point (5, 5) is 3 and 4 past the box corner (2,
    // 1), so 5 away. The rounded corner's arc has centre (1, 1) and radius 1, giving 1.4142 - 1.
    // The half plane's normal has length 2 and must be normalised, or the answer would be 6.
    const DistanceCase cases[] = {
        {"circle centre", Shape::Circle({1, 1}, 2), {1, 1}, -2.0f},
        {"circle outside", Shape::Circle({1, 1}, 2), {4, 5}, 3.0f},
        {"box side", Shape::Box({0, 0}, {2, 1}), {3, 0}, 1.0f},
        {"box corner", Shape::Box({0, 0}, {2, 1}), {5, 5}, 5.0f},
        {"box inside", Shape::Box({0, 0}, {2, 1}), {0, 0.5f}, -0.5f},
        {"turned box", Shape::Box({0, 0}, {2, 1}, 1.5707963f), {0, 3}, 1.0f},
        {"rounded box corner", Shape::Box({0, 0}, {2, 2}, 0, 1), {2, 2}, 0.41421356f},
        {"capsule side", Shape::Capsule({0, 0}, {4, 0}, 1), {2, 3}, 2.0f},
        {"capsule end", Shape::Capsule({0, 0}, {4, 0}, 1), {7, 0}, 2.0f},
        {"tapered big end", Shape::TaperedCapsule({0, 0}, 2, {10, 0}, 1), {-5, 0}, 3.0f},
        {"tapered small end", Shape::TaperedCapsule({0, 0}, 2, {10, 0}, 1), {14, 0}, 3.0f},
        {"tapered inside", Shape::TaperedCapsule({0, 0}, 2, {10, 0}, 1), {0, 0}, -2.0f},
        {"square polygon inside", Shape::Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), {1, 2}, -1.0f},
        {"square polygon outside", Shape::Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), {7, 8}, 5.0f},
        {"clockwise polygon", Shape::Polygon({{0, 0}, {0, 4}, {4, 4}, {4, 0}}), {2, 2}, -2.0f},
        {"rounded polygon", Shape::Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 1), {6, 2}, 1.0f},
        {"half plane", Shape::HalfPlane({0, 1}, {0, 2}), {5, 4}, 3.0f},
        {"ellipse axis", Shape::Ellipse({0, 0}, 4, 2), {6, 0}, 2.0f},
        {"ellipse minor axis", Shape::Ellipse({0, 0}, 4, 2), {0, 1}, -1.0f},
    };
    for (const DistanceCase& c : cases) EXPECT_NEAR(c.shape.Distance(c.point), c.expected, 1e-4f) << c.what;
}

TEST(Shape, CombinationsKeepTheSignsOfSetOperations) {
    Shape a = Shape::Circle({0, 0}, 2), b = Shape::Circle({3, 0}, 2);
    // Along y = 0 the circles overlap from x = 1 to x = 2, so 1.5 lies in both.
    Vec2 onlyA{-1, 0}, both{1.5f, 0}, onlyB{4, 0}, neither{0, 5};
    struct Case {
        const char* what;
        Shape s;
        bool inside[4];
    };
    const Case cases[] = {{"union", Shape::Union(a, b), {true, true, true, false}},
                          {"intersect", Shape::Intersect(a, b), {false, true, false, false}},
                          {"subtract", Shape::Subtract(a, b), {true, false, false, false}},
                          {"outline", Shape::Outline(a, 0.4f), {false, false, false, false}}};
    const Vec2 points[4] = {onlyA, both, onlyB, neither};
    // Only the sign is compared, so a combination may return an inexact distance and still pass.
    for (const Case& c : cases)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.s.Distance(points[i]) < 0.0f, c.inside[i]) << c.what << " point " << i;
    // This point is 0.1 off the circle and falls in the band. The nearest of the four points above
    // is 0.5 from the circle and does not.
    EXPECT_LT(Shape::Outline(a, 0.4f).Distance({2.1f, 0}), 0.0f);
}

TEST(Shape, InflateTranslateAndBounds) {
    Shape c = Shape::Circle({1, 0}, 1);
    // The radius grows from 1 to 1.5 and the point is 2 from the centre, leaving 0.5.
    EXPECT_NEAR(c.Inflated(0.5f).Distance({3, 0}), 0.5f, 1e-5f);
    EXPECT_NEAR(c.Translated({0, 2}).Distance({1, 2}), -1.0f, 1e-5f);
    art::Rect b = c.Translated({0, 2}).Bounds();
    EXPECT_FLOAT_EQ(b.min.x, 0.0f);
    EXPECT_FLOAT_EQ(b.max.y, 3.0f);
    EXPECT_FALSE(Shape().Valid());
    // A shape with nothing in it must be far from every point, so that filling it covers no pixel.
    EXPECT_GT(Shape().Distance({0, 0}), 1e20f);
}

}  // namespace
