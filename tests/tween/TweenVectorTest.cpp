/*
 * Checks that a vector tween works on each component separately, lands exactly on its end, and
 * gives way to vectors passed to Begin. Time moves in steps of an eighth of a second.
 */
#include "TweenFixture.h"
#include "engine/Log.h"
#include "tween/TweenVector.h"

using namespace Velloran::Bastrow;
using engine::Vector3;

namespace {
class TweenVectorTest : public tweentest::TweenFixture {};
}  // namespace

TEST_F(TweenVectorTest, InterpolatesEachComponentAndEndsExactlyOnTheEndVector) {
    auto* t = Make<TweenVector>();
    t->startingVector = {-2, 0, 4};
    t->endVector = {2, 1, 0};
    t->duration = 2;
    t->Begin();
    Step(8);
    EXPECT_EQ(t->getVector3Results(), Vector3(0, 0.5f, 2));
    // Fifteen of the sixteen steps are done here; the tween must not finish early.
    Step(7);
    EXPECT_TRUE(t->isPlaying);
    Step(1);
    EXPECT_TRUE(t->isDone);
    EXPECT_EQ(t->getVector3Results(), Vector3(2, 1, 0));
}

TEST_F(TweenVectorTest, TwoVectorBeginRestartsThenPlaysBetweenTheGivenVectors) {
    engine::LogCapture log;
    auto* t = Make<TweenVector>();
    t->duration = 0.5f;
    t->myTweenType = TweenBase::playStyles::SingleAndSwitch;
    t->startingVector = {0, 0, 0};
    t->endVector = {1, 1, 1};
    t->Begin();
    Step(1);
    t->Begin({5, 0, 0}, {6, 0, 0});
    // The mirror happened (clock moved) but without the line, and the given vectors win over the swap.
    EXPECT_EQ(t->percentComplete, 0.75f);
    EXPECT_EQ(t->startingVector, Vector3(5, 0, 0));
    EXPECT_EQ(t->endVector, Vector3(6, 0, 0));
    EXPECT_FALSE(log.Contains("I was"));

    auto* single = Make<TweenVector>();
    single->duration = 0.5f;
    single->Begin();
    Step(4);
    ASSERT_TRUE(single->isDone);
    // On a finished tween the two-vector Begin clears isDone and starts the clock from 0, so two
    // more steps reach the middle.
    single->Begin({0, 0, 0}, {0, 2, 0});
    EXPECT_FALSE(single->isDone);
    EXPECT_EQ(single->timer, 0);
    Step(2);
    EXPECT_EQ(single->vector3Results, Vector3(0, 1, 0));
}
