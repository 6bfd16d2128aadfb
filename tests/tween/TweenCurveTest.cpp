#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tween/TweenCurve.h"

using Velloran::Bastrow::TweenCurve;
using Key = TweenCurve::Keyframe;

TEST(TweenCurveTest, DefaultCurveIsSmoothstepOnTheUnitInterval) {
    TweenCurve c;
    ASSERT_EQ(c.length(), 2);
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f})
        EXPECT_NEAR(c.Evaluate(t), 3 * t * t - 2 * t * t * t, 1e-6f) << "t=" << t;
    EXPECT_EQ(c.Evaluate(0.5f), 0.5f);
    EXPECT_EQ(c.Evaluate(1.0f), 1.0f);
}

TEST(TweenCurveTest, HoldsTheEndKeysOutsideTheKeys) {
    TweenCurve c({{0.2f, 3, 0, 0}, {0.8f, -1, 0, 0}});
    struct Case {
        float t, want;
    };
    for (Case k :
         {Case{-5, 3}, Case{0, 3}, Case{0.2f, 3}, Case{0.8f, -1}, Case{1, -1}, Case{40, -1},
          Case{std::numeric_limits<float>::infinity(), -1}, Case{-std::numeric_limits<float>::infinity(), 3},
          Case{std::numeric_limits<float>::quiet_NaN(), 3}})
        EXPECT_EQ(c.Evaluate(k.t), k.want) << "t=" << k.t;
}

TEST(TweenCurveTest, HermiteSegmentsUseTheTangentsScaledBySpan) {
    // Unit tangents on a unit line give the straight line.
    TweenCurve linear = TweenCurve::Linear();
    for (float t : {0.1f, 0.3f, 0.6f, 0.95f}) EXPECT_NEAR(linear.Evaluate(t), t, 1e-6f);

    // A segment of span 2 with out tangent 1 at the first key: h10 * span * m0 at s = 0.5 is 0.125 * 2.
    TweenCurve c({{0, 0, 0, 1}, {2, 0, 0, 0}});
    EXPECT_NEAR(c.Evaluate(1.0f), 0.25f, 1e-6f);
    // The incoming tangent of the second key: h11 * span * m1 = -0.125 * 2 * 1.
    TweenCurve d({{0, 0, 0, 0}, {2, 0, 1, 0}});
    EXPECT_NEAR(d.Evaluate(1.0f), -0.25f, 1e-6f);
}

TEST(TweenCurveTest, KeysAreKeptInTimeOrderAndEachSegmentIsFound) {
    TweenCurve c({{1, 10, 0, 0}, {0, 0, 0, 0}, {2, 20, 0, 0}});
    ASSERT_EQ(c.keys()[0].time, 0);
    ASSERT_EQ(c.keys()[2].time, 2);
    EXPECT_EQ(c.Evaluate(0.5f), 5);
    EXPECT_EQ(c.Evaluate(1.0f), 10);
    EXPECT_EQ(c.Evaluate(1.5f), 15);
    c.AddKey({3, 0, 0, 0});
    EXPECT_EQ(c.Evaluate(2.5f), 10);
}

TEST(TweenCurveTest, DuplicateKeyTimesStepAndAnEmptyCurveIsZero) {
    TweenCurve c({{0, 0, 0, 0}, {0.5f, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 1, 0, 0}});
    EXPECT_EQ(c.Evaluate(0.25f), 0);
    EXPECT_EQ(c.Evaluate(0.5f), 1);
    EXPECT_EQ(c.Evaluate(0.75f), 1);
    EXPECT_FALSE(std::isnan(c.Evaluate(0.5f)));
    EXPECT_EQ(TweenCurve(std::vector<Key>{}).Evaluate(0.5f), 0);

    TweenCurve step({{0.5f, 0, 0, 0}, {0.5f, 1, 0, 0}});
    EXPECT_EQ(step.Evaluate(0.25f), 0);
    EXPECT_EQ(step.Evaluate(0.5f), 0);  // at the first key's time, its value
    EXPECT_EQ(step.Evaluate(0.5001f), 1);
    EXPECT_EQ(step.Factor(0.75f, 0, 1), 1);
    EXPECT_EQ(step.Factor(0.25f, 0, 1), 0);
    TweenCurve one({{0.3f, 0.7f, 0, 0}});
    EXPECT_EQ(one.Evaluate(0), 0.7f);
    EXPECT_EQ(one.Evaluate(9), 0.7f);
}

TEST(TweenCurveTest, ARunsFactorIsTheCurveAtItsNormalisedTimeClampedToTheUnit) {
    struct Case {
        std::vector<Key> keys;
        float clock, start, length, want;
    };
    const Case cases[] = {
        // The default curve over a run with a delay: x = (1.5 - 1) / 2.
        {{{0, 0, 0, 0}, {1, 1, 0, 0}}, 1.5f, 1, 2, 0.15625f},
        // Keys inside the run: held before and after them.
        {{{0.25f, 0, 2, 2}, {0.75f, 1, 2, 2}}, 0.5f, 0, 1, 0.5f},
        {{{0.25f, 0, 2, 2}, {0.75f, 1, 2, 2}}, 0.1f, 0, 1, 0},
        {{{0.25f, 0, 2, 2}, {0.75f, 1, 2, 2}}, 0.9f, 0, 1, 1},
        // Steep tangents overshoot and undershoot; the factor does not.
        {{{0, 0, 0, 4}, {1, 1, -4, 0}}, 0.5f, 0, 1, 1},
        {{{0, 0, 0, -4}, {1, 1, 4, 0}}, 0.5f, 0, 1, 0},
        {{{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}}, 0.5f, 0, 1, 1},
        // A run of no length is all end.
        {{{0, 0, 0, 0}, {1, 1, 0, 0}}, 0, 0, 0, 1},
        {{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0.25f, 0, 0}}, 3, 0, 0, 0.25f},
    };
    // RunFactor keeps the clock map between calls; one curve asked in turn for every case's
    // run (a new start and length each time, new keys each time) still gives Factor's value.
    TweenCurve kept;
    for (const Case& c : cases) {
        TweenCurve curve(c.keys);
        EXPECT_NEAR(curve.Factor(c.clock, c.start, c.length), c.want, 1e-6f)
            << "clock " << c.clock << " keys " << c.keys.size();
        EXPECT_EQ(curve.RunFactor(c.clock, c.start, c.length), curve.Factor(c.clock, c.start, c.length));
        kept.SetKeys(c.keys);
        EXPECT_EQ(kept.RunFactor(c.clock, c.start, c.length), curve.Factor(c.clock, c.start, c.length));
        EXPECT_EQ(kept.RunFactor(c.clock, c.start + 0.25f, c.length),
                  curve.Factor(c.clock, c.start + 0.25f, c.length));
    }
    // Unclamped, those curves do leave the unit.
    EXPECT_FLOAT_EQ(TweenCurve({{0, 0, 0, 4}, {1, 1, -4, 0}}).Evaluate(0.5f), 1.5f);
    EXPECT_FLOAT_EQ(TweenCurve({{0, 0, 0, -4}, {1, 1, 4, 0}}).Evaluate(0.5f), -0.5f);
}
