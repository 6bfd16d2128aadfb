#include <gtest/gtest.h>

#include <optional>

#include "engine/physics/ContactTime.h"

using engine::ContactTime;
using engine::Rect;
using engine::Vector2;

namespace {

// A unit box at the origin and a ball of radius 0.1 coming down the y axis at 2 units/s from
// y = 2 at t = 0: it touches the static box at y = 1.1, t = 0.45.
Vector2 Falling(double t) {
    return {0.5f, 2.0f - 2.0f * static_cast<float>(t)};
}
Rect Still(double) {
    return {0, 0, 1, 1};
}

}  // namespace

TEST(ContactTimeTest, CircleAndBoxTouchAtTheirEdgesAndCorners) {
    const Rect box{0, 0, 1, 1};
    struct Case {
        Vector2 c;
        bool touches;
    } cases[] = {{{0.5f, 0.5f}, true},   {{1.09f, 0.5f}, true},   {{1.11f, 0.5f}, false},
                 {{1.07f, 1.07f}, true}, {{1.08f, 1.08f}, false}, {{-0.05f, -0.05f}, true}};
    for (const Case& k : cases)
        EXPECT_EQ(ContactTime::CircleTouchesBox(k.c, 0.1f, box), k.touches) << k.c.x << ", " << k.c.y;
}

TEST(ContactTimeTest, AStillBoxIsMetWhenTheBallArrives) {
    auto t = ContactTime::First(Still, Falling, 0.1f, 0, 1);
    ASSERT_TRUE(t);
    EXPECT_NEAR(*t, 0.45, 1e-5);
    // Already touching at the start of the interval: the start.
    EXPECT_DOUBLE_EQ(*ContactTime::First(Still, Falling, 0.1f, 0.7, 1), 0.7);
    // Over before the ball comes.
    EXPECT_FALSE(ContactTime::First(Still, Falling, 0.1f, 0, 0.44));
    EXPECT_FALSE(ContactTime::First(Still, Falling, 0.1f, 0.3, 0.2));
}

TEST(ContactTimeTest, ABoxReachingOutMeetsTheBallEarlierTheFasterItComes) {
    // The box's top moves up at 1 unit/s from y = 1: it meets a ball at 2 units/s at t = 0.3,
    // where y = 1.3 (+ radius), and a ball at 4 units/s sooner, at t = 0.18.
    auto reaching = [](double t) { return Rect{0, 0, 1, 1 + static_cast<float>(t)}; };
    auto fast = [](double t) { return Vector2{0.5f, 2.0f - 4.0f * static_cast<float>(t)}; };
    EXPECT_NEAR(*ContactTime::First(reaching, Falling, 0.1f, 0, 1), 0.3, 1e-5);
    EXPECT_NEAR(*ContactTime::First(reaching, fast, 0.1f, 0, 1), 0.18, 1e-5);
}

TEST(ContactTimeTest, ABoxThatJumpsForwardTouchesAtTheJump) {
    // Back until 0.2 s, then reaching to y = 1.8: the ball (at y = 1.6 then) is met at the jump.
    auto stepping = [](double t) { return t < 0.2 ? Rect{0, 0, 1, 1} : Rect{0, 0, 1, 1.8f}; };
    EXPECT_NEAR(*ContactTime::First(stepping, Falling, 0.1f, 0, 1), 0.2, 1e-5);
    // A jump that comes after the ball would have reached the box anyway changes nothing.
    auto late = [](double t) { return t < 0.6 ? Rect{0, 0, 1, 1} : Rect{0, 0, 1, 1.8f}; };
    EXPECT_NEAR(*ContactTime::First(late, Falling, 0.1f, 0, 1), 0.45, 1e-5);
}
