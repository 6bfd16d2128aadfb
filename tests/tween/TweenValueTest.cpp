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
    TweenBase::TweenCompleted.Unsubscribe(c);
    a->Stop();
    EXPECT_EQ(own, 2);
    EXPECT_EQ(completions, 3);
}
