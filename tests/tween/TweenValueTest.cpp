/*
 * Checks the plain number tween, where the result is simply the value field, and through it the
 * clock, curve and completion event. Tests call Begin, move time with Step and compare the value
 * with one worked out from the curve. Most steps are an eighth of a second, but Step also takes a
 * length of its own.
 */
#include "TweenFixture.h"
#include "tween/TweenValue.h"

using namespace Velloran::Bastrow;

namespace {
class TweenValueTest : public tweentest::TweenFixture {};
}  // namespace

TEST_F(TweenValueTest, DefaultsRunFromOneToZeroOverFourTenthsOfASecond) {
    auto* t = Make<TweenValue>();
    EXPECT_EQ(t->startValue, 1);
    EXPECT_EQ(t->endValue, 0);
    // The result is not filled from startValue in advance; before the first run it is 0.
    EXPECT_EQ(t->value, 0);
    EXPECT_EQ(t->duration, 0.4f);
    EXPECT_EQ(t->delay, 0);
    EXPECT_EQ(t->myTweenType, TweenBase::playStyles::Single);
    EXPECT_FALSE(t->isPlaying);
    t->Begin();
    Step(1, 0.2);
    EXPECT_EQ(t->getValueResults(), 0.5f);
    Step(1, 0.2);
    EXPECT_EQ(t->getValueResults(), 0);
    EXPECT_TRUE(t->isDone);
}

TEST_F(TweenValueTest, TwoValueBeginSetsTheValuesAndLeavesTheClock) {
    auto* t = Make<TweenValue>();
    t->duration = 0.5f;
    t->Begin();
    Step(2);
    t->Begin(10, 20);
    EXPECT_EQ(t->startValue, 10);
    EXPECT_EQ(t->endValue, 20);
    EXPECT_EQ(t->timer, 0.25f);
    EXPECT_TRUE(t->isPlaying);
    Step(1);
    // The clock goes on from 0.25 to 0.375, three quarters of the run, where the default curve
    // gives 0.84375. The value is 18.4375; a restarted clock would give a much lower one.
    EXPECT_FLOAT_EQ(t->value, 10 + 10 * 0.84375f);

    // On an idle tween it starts the run.
    auto* idle = Make<TweenValue>();
    idle->Begin(-1, 1);
    EXPECT_TRUE(idle->isPlaying);
}

TEST_F(TweenValueTest, ASceneCurveShapesTheValue) {
    auto* t = Make<TweenValue>();
    t->duration = 1;
    t->startValue = 0;
    t->endValue = 4;
    t->myCurve = TweenCurve::Linear();
    t->Begin();
    Step(1);
    EXPECT_FLOAT_EQ(t->value, 0.5f);
    // A curve that overshoots is clamped by the lerp.
    t->myCurve = TweenCurve({{0, 0, 0, 0}, {0.25f, 2, 0, 0}, {1, 1, 0, 0}});
    // The clock reaches 0.25, right on the key with value 2. Without the clamp the result would be
    // 8.
    Step(1);
    EXPECT_EQ(t->value, 4);
}

TEST_F(TweenValueTest, EveryTweenOfEveryKindRaisesTheOneSharedEvent) {
    auto* a = Make<TweenValue>();
    auto* b = Make<TweenValue>();
    b->duration = 0.25f;
    int own = 0;
    auto c = TweenBase::TweenCompleted.Subscribe([&own] { ++own; });
    a->Begin();
    b->Begin();
    Step(4);
    EXPECT_EQ(own, 2);
    EXPECT_EQ(completions, 2);
    c.Disconnect();
    // This tween has already finished, yet Stop raises the event again. Only the fixture's counter
    // sees it, since the local one has been disconnected.
    a->Stop();
    EXPECT_EQ(own, 2);
    EXPECT_EQ(completions, 3);
}

TEST_F(TweenValueTest, ANewDurationOrDelayTakesEffectInTheNextFrame) {
    // Each tween keeps its curve's numbers between frames; changing its settings mid-run must
    // give the value a tween computes afresh from those settings.
    struct Change {
        float duration;
        float delay;
    };
    const Change changes[] = {{2, 0}, {0.75f, 0}, {0.75f, 0.125f}, {1.5f, 0.25f}, {1.25f, 0}, {3, 0.5f}};
    auto* t = Make<TweenValue>();
    // The clock runs from 0.375 to 1 over the six changes and stays short of each delay plus
    // duration, so the loop never wraps and the sum checked below holds.
    t->myTweenType = TweenBase::playStyles::Looping;
    t->startValue = 0;
    t->endValue = 8;
    t->duration = 1;
    t->Begin();
    Step(2);
    for (const Change& c : changes) {
        t->duration = c.duration;
        t->delay = c.delay;
        const float before = t->timer;
        Step(1);
        ASSERT_TRUE(t->isPlaying);
        const float clock = t->timer;
        ASSERT_EQ(clock, before + static_cast<float>(tweentest::kStep)) << c.duration;
        // The start value is 0, so the result is 8 times the factor. Exact equality catches
        // numbers kept from the old settings, even if they are only slightly off.
        EXPECT_EQ(t->value, 8 * t->myCurve.Factor(clock, c.delay, c.duration))
            << c.duration << " " << c.delay;
    }
}
