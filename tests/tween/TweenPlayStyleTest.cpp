// The clock, the five play styles and the restart rules, checked on every tween kind.
#include <cmath>
#include <string>

#include "TweenFixture.h"
#include "TweenKinds.h"
#include "engine/Log.h"
#include "engine/Time.h"

using namespace Velloran::Bastrow;
using Style = TweenBase::playStyles;
using tweentest::Kind;
using tweentest::Restart;

namespace {

// Runs every test once per Kind through the float accessors the Kind supplies, so one expectation
// table covers tweens whose real values have different types. Where kinds differ, a test branches
// on the Kind's restart and beginClearsIdleClock, or on its name for logging.
class PlayStyleTest : public tweentest::TweenFixture, public ::testing::WithParamInterface<Kind> {
protected:
    TweenBase* MakeTween(Style style) {
        TweenBase* t = GetParam().make();
        t->myTweenType = style;
        return t;
    }
    float Current(TweenBase& t) const { return GetParam().current(t); }
    // Swapped and InOrder compare both endpoints exactly, so endpoints in any other state make
    // both false. That is why ExpectRun checks the two separately.
    bool Swapped(TweenBase& t) const { return GetParam().start(t) == 1 && GetParam().end(t) == 0; }
    bool InOrder(TweenBase& t) const { return GetParam().start(t) == 0 && GetParam().end(t) == 1; }
};

// The state after one or two runs of 0.5 s in frames of 0.125 s.
struct RunCase {
    // The percentage may stay at 1 when a leg ends and the next begins: timer is already 0 then,
    // and percentComplete follows only with the next frame. SingleAndSwitch is the exception,
    // ending with 0.
    Style style;
    int completions;
    bool isPlaying;
    bool isDone;
    float percentComplete;
    bool swapped;
    float value;
    float pingPongCount;
};

// Being a free function, it can't reach the fixture's members, so the caller passes the completion
// count, endpoint order and value in. The timer has no column in RunCase because it must be
// exactly 0 after every run.
void ExpectRun(const RunCase& c, TweenBase& t, int completions, bool swapped, bool inOrder, float value) {
    EXPECT_EQ(completions, c.completions);
    EXPECT_EQ(t.isPlaying, c.isPlaying);
    EXPECT_EQ(t.isDone, c.isDone);
    EXPECT_EQ(t.percentComplete, c.percentComplete);
    EXPECT_EQ(t.timer, 0);
    EXPECT_EQ(swapped, c.swapped);
    EXPECT_EQ(inOrder, !c.swapped);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(t.pingPongCount, c.pingPongCount);
}

}  // namespace

TEST_P(PlayStyleTest, EachStyleEndsItsRunsAsDefined) {
    // After the first run.
    const RunCase first[] = {
        {Style::Single, 1, false, true, 1, false, 1, 0},
        {Style::PingPong, 1, true, false, 1, true, 1, 0},
        {Style::Looping, 1, true, false, 1, false, 0, 0},
        {Style::SingleAndSwitch, 1, false, false, 0, true, 1, 0},
        {Style::PingPongOnce, 1, true, false, 1, true, 1, 1},
    };
    // After a second run's worth of frames.
    const RunCase second[] = {
        {Style::Single, 1, false, true, 1, false, 1, 0},
        {Style::PingPong, 2, true, false, 1, false, 0, 0},
        {Style::Looping, 2, true, false, 1, false, 0, 0},
        {Style::SingleAndSwitch, 1, false, false, 0, true, 1, 0},
        {Style::PingPongOnce, 2, false, true, 1, false, 0, 0},
    };
    // Rows of the two tables are paired by index, so both must list the styles in the same order,
    // and the bound must match their length.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("style " + std::to_string(static_cast<int>(first[i].style)));
        ResetEngine();
        completions = 0;
        TweenBase* t = MakeTween(first[i].style);
        t->Begin();
        // Three frames give 0.375 s of 0.5 s, hence 0.75, and no completion may have been raised
        // yet.
        Step(3);
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(t->isPlaying);
        EXPECT_EQ(t->percentComplete, 0.75f);
        Step(1);
        ExpectRun(first[i], *t, completions, Swapped(*t), InOrder(*t), Current(*t));
        // Four more frames are another 0.5 s. Single and SingleAndSwitch are idle by now, so their
        // rows repeat unchanged, while the other three finish a second leg.
        Step(4);
        ExpectRun(second[i], *t, completions, Swapped(*t), InOrder(*t), Current(*t));
    }
}

TEST_P(PlayStyleTest, ValuesFollowTheEaseInOutCurveOverTheMovingPart) {
    TweenBase* t = MakeTween(Style::Single);
    t->delay = 0.25f;
    t->Begin();
    Step(2);  // timer 0.25: not past the delay yet
    EXPECT_FALSE(t->delayOver);
    EXPECT_EQ(Current(*t), 0);
    // percentComplete is measured over delay plus duration, here 0.75 s, so it already grows
    // during the delay. The animated value instead depends only on the part after the delay.
    EXPECT_EQ(t->percentComplete, 0.25f / 0.75f);
    Step(2);  // 0.25 into the 0.5 s move: the curve's midpoint
    EXPECT_TRUE(t->delayOver);
    EXPECT_EQ(Current(*t), 0.5f);
    Step(1);  // 3/4 of the move: 3(0.75)^2 - 2(0.75)^3
    EXPECT_FLOAT_EQ(Current(*t), 0.84375f);
    Step(1);
    EXPECT_FALSE(t->isPlaying);
    EXPECT_EQ(Current(*t), 1);
}

TEST_P(PlayStyleTest, EveryNewLegWaitsTheDelayAgain) {
    for (Style style : {Style::PingPong, Style::Looping}) {
        ResetEngine();
        completions = 0;
        TweenBase* t = MakeTween(style);
        t->delay = 0.25f;
        t->Begin();
        // A leg lasts delay plus duration, 0.25 + 0.5 s, which is six frames. Its end clears
        // delayOver, so the next leg has to wait too.
        Step(6);  // 0.75 s: the end of the first leg
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(t->delayOver);
        // The held value differs by style: PingPong rests at 1, where its return leg starts, and
        // Looping is back at 0. Comparing with the stored value serves both.
        const float held = Current(*t);
        Step(2);  // waiting again
        EXPECT_EQ(Current(*t), held);
        // After two frames the timer equals the delay, which does not count as over. The third
        // brings it to 0.375, past 0.25.
        Step(1);
        EXPECT_TRUE(t->delayOver);
    }
}

TEST_P(PlayStyleTest, TheOvershootOfALegIsDropped) {
    TweenBase* t = MakeTween(Style::Looping);
    t->Begin();
    Step(1, 0.3);
    Step(1, 0.3);  // 0.6 > 0.5: the leg ends and the next starts at 0, not at 0.1
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t->timer, 0);
    // A carried overshoot of 0.1 would show up here as 0.35 instead of 0.25.
    Step(1, 0.25);
    EXPECT_EQ(t->timer, 0.25f);
}

TEST_P(PlayStyleTest, BeginWhilePlayingFollowsTheKindsRestartRule) {
    const Kind& kind = GetParam();
    // SingleAndSwitch is left out because a second Begin() mirrors its run instead of following
    // the kind's rule; the next test covers it.
    for (Style style : {Style::Single, Style::PingPong, Style::Looping, Style::PingPongOnce}) {
        SCOPED_TRACE("style " + std::to_string(static_cast<int>(style)));
        ResetEngine();
        TweenBase* t = MakeTween(style);
        t->Begin();
        Step(2);
        ASSERT_EQ(Current(*t), 0.5f);
        t->Begin();
        EXPECT_TRUE(t->isPlaying);
        EXPECT_TRUE(InOrder(*t));
        switch (kind.restart) {
            case Restart::ClockToZeroValueToEnd:
                EXPECT_EQ(t->timer, 0);
                EXPECT_EQ(Current(*t), 1);  // for this frame the value is the end value
                EXPECT_EQ(t->percentComplete, 0.5f);
                break;
            case Restart::FreshRun:
                EXPECT_EQ(t->timer, 0);
                EXPECT_EQ(t->percentComplete, 0);
                EXPECT_EQ(Current(*t), 0.5f);
                break;
            case Restart::Nothing:
                EXPECT_EQ(t->timer, 0.25f);
                EXPECT_EQ(t->percentComplete, 0.5f);
                EXPECT_EQ(Current(*t), 0.5f);
                break;
        }
        Step(1);
        // An untouched clock goes on to 0.375 of 0.5 s, and the curve gives 0.84375 at 3/4. A
        // cleared clock stands at 0.125 s, and the curve gives 0.15625 at 1/4. The value shown
        // right after Begin() therefore lasts only until the next frame.
        const float afterOne = kind.restart == Restart::Nothing ? 0.84375f : 0.15625f;
        EXPECT_FLOAT_EQ(Current(*t), afterOne);
        EXPECT_EQ(completions, 0);
    }
}

TEST_P(PlayStyleTest, BeginWhilePlayingASingleAndSwitchRunReversesItWhereItIs) {
    engine::LogCapture log;
    TweenBase* t = MakeTween(Style::SingleAndSwitch);
    // With 1.25 s the run is at 30 % after three frames, away from the midpoint, where mirroring
    // would leave the percentage unchanged at 50 %.
    t->duration = 1.25f;
    t->Begin();
    Step(3);  // timer 0.375 of 1.25: 30 %
    const float before = Current(*t);
    t->Begin();
    EXPECT_TRUE(Swapped(*t));
    // The percentage becomes 1 - 0.3 and the timer is rebuilt from it as 0.7 * 1.25 = 0.875 s.
    // Both go through float rounding, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(t->percentComplete, 0.7f);
    EXPECT_FLOAT_EQ(t->timer, 0.7f * 1.25f);
    EXPECT_TRUE(t->isPlaying);
    const bool logs = GetParam().name == "TweenVector" || GetParam().name == "TweenTransforms";
    // Comparing with the flag checks both directions: the two named kinds must write the message
    // and the others must not.
    EXPECT_EQ(log.Contains("I was 0.3% complete. After switching I will be 0.7 % complete"), logs)
        << log.Text();
    // Now 70 % of the way from 1 back to 0, which on the symmetric curve is where it was;
    // the next frame moves it on towards 0.
    Step(1);
    // The timer is now 1.0 of 1.25 s, 80 %, which gives about 0.104 on the way down against 0.216
    // before the second Begin().
    EXPECT_LT(Current(*t), before);
    EXPECT_GT(Current(*t), 0);
    // The run needs two more frames to reach 1.25 s. The third leaves room for rounding and
    // changes nothing once the tween is idle.
    Step(3);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t->isPlaying);
    EXPECT_EQ(Current(*t), 0);
    // Begin() swapped the endpoints and the end of the run swapped them again, so they are back in
    // their first order.
    EXPECT_TRUE(InOrder(*t));
}

// Finishing swaps the endpoints and leaves isDone false, so a plain Begin() without Reset() runs
// from 1 back to 0. The second finish restores the order.
TEST_P(PlayStyleTest, ASingleAndSwitchTweenPlaysBackOnTheNextBegin) {
    TweenBase* t = MakeTween(Style::SingleAndSwitch);
    t->Begin();
    Step(4);
    EXPECT_FALSE(t->isDone);
    EXPECT_EQ(Current(*t), 1);
    t->Begin();
    Step(2);
    EXPECT_EQ(Current(*t), 0.5f);
    Step(2);
    EXPECT_FALSE(t->isDone);
    EXPECT_EQ(Current(*t), 0);
    EXPECT_TRUE(InOrder(*t));
    EXPECT_EQ(completions, 2);
}

TEST_P(PlayStyleTest, BeginOnAnIdleTweenClearsTheClockOnlyWhereTheKindDoes) {
    TweenBase* t = MakeTween(Style::Single);
    t->Begin();
    Step(4);
    ASSERT_TRUE(t->isDone);
    ASSERT_EQ(t->percentComplete, 1);
    t->Begin();  // without Reset()
    EXPECT_TRUE(t->isPlaying);
    // Kinds that keep the latch are playing and done at once after this call, so isDone alone does
    // not tell that a tween has stopped.
    EXPECT_EQ(t->isDone, !GetParam().beginClearsIdleClock);
    EXPECT_EQ(t->percentComplete, GetParam().beginClearsIdleClock ? 0 : 1);
    EXPECT_EQ(t->timer, 0);
    // The value does not jump on Begin(); the next frame moves it from the start.
    EXPECT_EQ(Current(*t), 1);
    Step(1);
    EXPECT_FLOAT_EQ(Current(*t), 0.15625f);
}

TEST_P(PlayStyleTest, BeginInstantlySkipsTheDelayOnlyWhereBeginKeepsTheClock) {
    TweenBase* t = MakeTween(Style::Single);
    t->delay = 2;
    t->BeginInstantly();
    EXPECT_TRUE(t->isPlaying);
    // Where Begin() keeps the clock, the timer starts at the delay of 2 s, and two frames later
    // the move is at its midpoint. Where Begin() clears it, the full delay still has to pass.
    EXPECT_EQ(t->timer, GetParam().beginClearsIdleClock ? 0 : 2);
    Step(2);
    if (GetParam().beginClearsIdleClock) {
        EXPECT_FALSE(t->delayOver);
        EXPECT_EQ(Current(*t), 0);
    } else {
        EXPECT_TRUE(t->delayOver);
        EXPECT_EQ(Current(*t), 0.5f);
    }
}

TEST_P(PlayStyleTest, TimeScaleFreezesATweenUnlessItIgnoresTheTimeScale) {
    struct Case {
        bool ignore;
        float scale;
        float timerAfter;
    };
    // The first frame runs at scale 1 and adds 0.125 s. Two frames at scale 0.5 then add 0.0625 s
    // each, giving 0.25, while a tween ignoring the scale gets the full 0.25 s more and reaches
    // 0.375.
    for (Case c : {Case{false, 0, 0.125f}, Case{true, 0, 0.375f}, Case{false, 0.5f, 0.25f},
                   Case{true, 0.5f, 0.375f}}) {
        SCOPED_TRACE("ignore " + std::to_string(c.ignore) + " scale " + std::to_string(c.scale));
        ResetEngine();
        TweenBase* t = MakeTween(Style::Single);
        t->duration = 1;
        t->IgnoreTimeScale = c.ignore;
        t->Begin();
        Step(1);
        engine::Time::SetTimeScale(c.scale);
        Step(2);
        EXPECT_EQ(t->timer, c.timerAfter);
        EXPECT_TRUE(t->isPlaying);
        engine::Time::SetTimeScale(1);
        Step(1);
        EXPECT_EQ(t->timer, c.timerAfter + 0.125f);
    }
}

TEST_P(PlayStyleTest, PauseFreezesTheClockAndResumeContinuesIt) {
    TweenBase* t = MakeTween(Style::Single);
    t->Begin();
    Step(2);
    t->Pause();
    Step(3);
    EXPECT_TRUE(t->paused);
    // Pausing is a separate flag: the tween still counts as playing, and the three paused frames
    // add nothing. Two frames before and two after the pause make up the 0.5 s run.
    EXPECT_TRUE(t->isPlaying);
    EXPECT_EQ(t->timer, 0.25f);
    EXPECT_EQ(Current(*t), 0.5f);
    t->Resume();
    Step(1);
    EXPECT_EQ(t->timer, 0.375f);
    Step(1);
    EXPECT_EQ(completions, 1);
}

TEST_P(PlayStyleTest, StopRaisesOneCompletionAndLeavesTheEndValue) {
    for (Style style : {Style::Single, Style::PingPong, Style::Looping, Style::SingleAndSwitch}) {
        SCOPED_TRACE("style " + std::to_string(static_cast<int>(style)));
        ResetEngine();
        completions = 0;
        TweenBase* t = MakeTween(style);
        t->Begin();
        Step(2);
        // Makes sure the flag was set before Stop(), so the later check really shows that Stop()
        // keeps it.
        ASSERT_TRUE(t->delayOver);
        t->Stop();
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(t->isPlaying);
        EXPECT_TRUE(t->isDone);
        EXPECT_EQ(t->percentComplete, 1);
        EXPECT_EQ(t->timer, 0);
        EXPECT_TRUE(t->delayOver);  // kept
        EXPECT_EQ(Current(*t), 1);
        // Unlike a natural finish, Stop() doesn't swap the endpoints of PingPong or
        // SingleAndSwitch. PingPongOnce is tested separately because it may be stopped with its
        // endpoints already swapped.
        EXPECT_TRUE(InOrder(*t));
        Step(2);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(Current(*t), 1);
    }
}

TEST_P(PlayStyleTest, AStoppedPingPongOnceBeginsAfresh) {
    // Where the stop comes: frames of 0.125 s into legs of 0.5 s, 0 meaning never begun.
    struct Case {
        const char* name;
        // Five frames are the four of the first leg plus one of the return leg, where the
        // endpoints are swapped and pingPongCount is 1. Stop() must undo both.
        int framesBeforeStop;
    } cases[] = {{"idle", 0}, {"first leg", 2}, {"return leg", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        TweenBase* t = MakeTween(Style::PingPongOnce);
        if (c.framesBeforeStop > 0) {
            t->Begin();
            Step(c.framesBeforeStop);
        }
        t->Stop();
        EXPECT_EQ(t->pingPongCount, 0);
        EXPECT_TRUE(InOrder(*t));

        // Cleared only now, because the first leg and Stop() may have raised completions of their
        // own.
        completions = 0;
        t->Reset();
        t->Begin();
        Step(4);
        EXPECT_EQ(completions, 1);  // not one leg short
        EXPECT_TRUE(t->isPlaying);
        Step(4);
        EXPECT_EQ(completions, 2);
        EXPECT_FALSE(t->isPlaying);  // not for ever
        EXPECT_TRUE(t->isDone);
        EXPECT_TRUE(InOrder(*t));
        Step(8);
        EXPECT_EQ(completions, 2);
    }
}

TEST_P(PlayStyleTest, ResetRestartsTheClockOfAPlayingTweenAndKeepsItPlaying) {
    TweenBase* t = MakeTween(Style::PingPongOnce);
    t->Begin();
    Step(4);  // first leg done
    Step(1);
    t->Pause();
    t->Reset();
    EXPECT_EQ(t->timer, 0);
    EXPECT_EQ(t->percentComplete, 0);
    EXPECT_FALSE(t->isDone);
    EXPECT_TRUE(t->isPlaying);
    EXPECT_TRUE(t->paused);
    EXPECT_TRUE(t->delayOver);
    // Reset() keeps the leg count as well as the play and pause flags, so the tween remains on its
    // return leg. That leg starts over and needs four full frames, the last of which ends the
    // whole run.
    EXPECT_EQ(t->pingPongCount, 1);
    t->Resume();
    Step(3);
    EXPECT_EQ(completions, 1);
    Step(1);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(t->isDone);
}

TEST_P(PlayStyleTest, ResetClearsTheDoneLatchSoTheNextRunCanBeSeen) {
    TweenBase* t = MakeTween(Style::Single);
    t->Begin();
    Step(4);
    ASSERT_TRUE(t->isDone);
    t->Reset();
    EXPECT_FALSE(t->isDone);
    EXPECT_EQ(t->percentComplete, 0);
    EXPECT_FALSE(t->isPlaying);
    t->Begin();
    Step(3);
    EXPECT_FALSE(t->isDone);
    Step(1);
    EXPECT_TRUE(t->isDone);
    EXPECT_EQ(completions, 2);
}

TEST_P(PlayStyleTest, ANoLengthRunCompletesInItsFirstFrameWithoutNaN) {
    for (Style style : {Style::Single, Style::Looping, Style::PingPong}) {
        SCOPED_TRACE("style " + std::to_string(static_cast<int>(style)));
        ResetEngine();
        completions = 0;
        TweenBase* t = MakeTween(style);
        // With no delay either, the total time is 0, and dividing the timer by it would give
        // infinity, or NaN when the timer is 0 too. Looping styles still complete just one leg per
        // frame.
        t->duration = 0;
        t->Begin();
        Step(1);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(std::isnan(t->percentComplete));
        EXPECT_FALSE(std::isnan(Current(*t)));
        EXPECT_EQ(t->isDone, style == Style::Single);
    }
    // Even a frame with no time in it: scaled time stopped.
    ResetEngine();
    completions = 0;
    TweenBase* t = MakeTween(Style::Single);
    t->duration = 0;
    engine::Time::SetTimeScale(0);
    t->Begin();
    Step(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t->percentComplete, 1);
    EXPECT_EQ(Current(*t), 1);
}

TEST_P(PlayStyleTest, PlayOnStartBeginsWhenTheSceneStarts) {
    TweenBase* idle = MakeTween(Style::Single);
    TweenBase* autoplay = MakeTween(Style::Single);
    // The flag is set before the first frame, when the tween starts. That same frame also updates
    // it, so the timer already holds 0.125 s.
    autoplay->playOnStart = true;
    EXPECT_FALSE(autoplay->isPlaying);
    Step(1);
    EXPECT_TRUE(autoplay->isPlaying);
    EXPECT_EQ(autoplay->timer, 0.125f);
    EXPECT_FALSE(idle->isPlaying);
    EXPECT_EQ(idle->totalTime, 0.5f);  // recomputed every frame, playing or not
}

TEST_P(PlayStyleTest, ATweenOnAnInactiveObjectDoesNotAdvance) {
    TweenBase* t = MakeTween(Style::Single);
    t->Begin();
    Step(1);
    t->sceneObject().SetActive(false);
    Step(3);
    EXPECT_EQ(t->timer, 0.125f);
    // The three inactive frames are not caught up on: the clock goes on from 0.125 without a new
    // Begin().
    t->sceneObject().SetActive(true);
    Step(1);
    EXPECT_EQ(t->timer, 0.25f);
}

// Each kind's name becomes part of the test name, so Google Test needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(AllKinds, PlayStyleTest, ::testing::ValuesIn(tweentest::AllKinds()),
                         [](const ::testing::TestParamInfo<Kind>& info) { return info.param.name; });
