/*
 * Checks that a group passes begin, stop, reset and resume on to each tween in its list, while
 * every tween keeps its own clock, delay and restart rule. Tests fill the list, call the group
 * once and then step frames of 0.125 s, reading the results from the tweens and from the fixture's
 * completion count. The search for the longest tween is tested apart from playback: it starts from
 * a default tween of 0.4 s that the group hands out when no listed tween is longer.
 */
#include "TweenFixture.h"
#include "tween/TweenSequence.h"
#include "tween/TweenTransforms.h"
#include "tween/TweenValue.h"

using namespace Velloran::Bastrow;

namespace {

class TweenSequenceTest : public tweentest::TweenFixture {
protected:
    TweenSequence* seq = nullptr;
    void SetUp() override {
        TweenFixture::SetUp();
        seq = Make<TweenSequence>("Sequence");
    }
    // Appends an idle tween with its endpoints left at their defaults, so most tests look at
    // clocks and flags rather than at values.
    TweenValue* Add(float duration, float delay = 0) {
        auto* t = Make<TweenValue>();
        t->duration = duration;
        t->delay = delay;
        seq->tweenSequence.push_back(t);
        return t;
    }
};

}  // namespace

TEST_F(TweenSequenceTest, AnEmptyGroupDoesNothingAndItsLongestIsTheDefaultTween) {
    seq->BeginSequence();
    seq->StopSequence();
    seq->ResetSequence();
    seq->ResumeSequence();
    seq->ResetAndPlaySequence();
    EXPECT_EQ(completions, 0);
    TweenBase* longest = seq->GetLongestTween();
    ASSERT_NE(longest, nullptr);
    EXPECT_EQ(longest->duration, 0.4f);
    EXPECT_EQ(longest->delay, 0);
    EXPECT_FALSE(longest->isPlaying);
}

// The default is one object handed out repeatedly and set back to 0.4 s and no delay by each
// search. Without that, the 0.1 s written here would let the 0.3 s tween win, and the later 9 s
// would beat the 0.5 s one.
TEST_F(TweenSequenceTest, EverySearchStartsFromAFreshDefault) {
    auto* a = Add(0.3f);
    TweenBase* first = seq->GetLongestTween();
    ASSERT_NE(first, a);
    first->duration = 0.1f;  // a caller changes the default it was handed
    first->delay = 2;
    EXPECT_EQ(seq->GetLongestTween(), first);  // still the default: 0.3 s is not longer than 0.4 s
    EXPECT_EQ(first->duration, 0.4f);
    EXPECT_EQ(first->delay, 0);
    first->duration = 9;
    auto* b = Add(0.5f);
    EXPECT_EQ(seq->GetLongestTween(), b);
}

TEST_F(TweenSequenceTest, TheLongestTweenIsChosenByDurationAloneTheEarlierWinning) {
    struct Case {
        std::vector<float> durations;
        std::vector<float> delays;
        int want;  // index, or -1 for the default tween
    };
    // The comparison is strictly greater, so a tie keeps the earlier tween and 0.4 s does not
    // replace the default. In the fourth row 0.6 s wins although the other tween takes 5.5 s with
    // its delay.
    const Case cases[] = {
        {{0.3f, 1.0f, 1.0f}, {0, 0, 0}, 1},
        {{0.3f, 0.2f}, {0, 0}, -1},
        {{0.4f}, {0}, -1},  // not longer than the default
        {{0.5f, 0.6f}, {5, 0}, 1},
        {{2, 0.5f}, {0, 9}, 0},
    };
    for (const Case& c : cases) {
        ResetEngine();
        // Made again after the engine reset, so that Add fills a new group instead of the previous
        // row's list.
        seq = Make<TweenSequence>("Sequence");
        std::vector<TweenValue*> tweens;
        for (std::size_t i = 0; i < c.durations.size(); ++i)
            tweens.push_back(Add(c.durations[i], c.delays[i]));
        TweenBase* longest = seq->GetLongestTween();
        if (c.want < 0) {
            for (auto* t : tweens) EXPECT_NE(longest, t);
            EXPECT_EQ(longest->duration, 0.4f);
        } else {
            EXPECT_EQ(longest, tweens[static_cast<std::size_t>(c.want)]);
        }
    }
}

TEST_F(TweenSequenceTest, BeginStartsEveryTweenInTheSameFrameAndDelaysStaggerThem) {
    auto* a = Add(0.25f);
    auto* b = Add(0.25f, 0.25f);
    auto* c = Make<TweenTransforms>();
    c->endVector = {0, 1, 0};
    c->duration = 0.25f;
    seq->tweenSequence.push_back(c);
    seq->BeginSequence();
    EXPECT_TRUE(a->isPlaying && b->isPlaying && c->isPlaying);
    // Two frames cover the 0.25 s of a and c, while b needs 0.25 s of delay plus 0.25 s of
    // movement, four frames in all.
    Step(2);
    EXPECT_TRUE(a->isDone);
    EXPECT_TRUE(c->isDone);
    EXPECT_FALSE(b->isDone);
    EXPECT_EQ(b->value, 0);  // still in its delay
    Step(2);
    EXPECT_TRUE(b->isDone);
    EXPECT_EQ(completions, 3);
}

TEST_F(TweenSequenceTest, BeginOnAPlayingGroupUsesEachTweensOwnRestartRule) {
    auto* v = Add(0.5f);
    auto* t = Make<TweenTransforms>();
    t->duration = 0.5f;
    seq->tweenSequence.push_back(t);
    seq->BeginSequence();
    Step(2);
    seq->BeginSequence();
    EXPECT_EQ(v->timer, 0);
    EXPECT_EQ(v->percentComplete, 0.5f);  // TweenValue keeps it
    EXPECT_EQ(t->percentComplete, 0);     // TweenVector clears it
}

TEST_F(TweenSequenceTest, StopRaisesOneCompletionPerTween) {
    auto* a = Add(1);
    auto* b = Add(1);
    auto* idle = Add(1);
    // Taken out and put back after the group has begun, so this tween is in the list at the stop
    // without ever having played. It still raises a completion, which makes three.
    seq->tweenSequence.pop_back();
    seq->BeginSequence();
    seq->tweenSequence.push_back(idle);
    Step(1);
    seq->StopSequence();
    EXPECT_EQ(completions, 3);
    for (auto* t : {a, b, idle}) {
        EXPECT_FALSE(t->isPlaying);
        EXPECT_TRUE(t->isDone);
        // Stop() leaves the end value, which is 0 here because Add sets no endpoints.
        EXPECT_EQ(t->value, 0);
    }
}

TEST_F(TweenSequenceTest, ResetClearsTheClocksAndResumeUnpauses) {
    auto* a = Add(0.25f);
    auto* b = Add(1);
    seq->BeginSequence();
    Step(2);
    ASSERT_TRUE(a->isDone);
    b->Pause();
    seq->ResetSequence();
    for (auto* t : {a, b}) {
        EXPECT_EQ(t->percentComplete, 0);
        EXPECT_FALSE(t->isDone);
        EXPECT_EQ(t->timer, 0);
    }
    // Resetting the group neither unpauses b nor starts a; it only clears clocks and done latches.
    // Once resumed, b counts from 0, not from the 0.25 s it had reached.
    EXPECT_TRUE(b->paused);
    EXPECT_FALSE(a->isPlaying);
    seq->ResumeSequence();
    EXPECT_FALSE(b->paused);
    Step(1);
    EXPECT_EQ(b->timer, 0.125f);
}

// The call resets and resumes but does not begin, so only tweens already playing, paused or not,
// run on from 0.
TEST_F(TweenSequenceTest, ResetAndPlayRestartsPlayingClocksButLeavesIdleTweensIdle) {
    auto* idle1 = Add(1);
    auto* idle2 = Add(1);
    seq->ResetAndPlaySequence();
    Step(2);
    EXPECT_FALSE(idle1->isPlaying);
    EXPECT_FALSE(idle2->isPlaying);
    EXPECT_EQ(idle1->timer, 0);

    idle1->Begin();
    idle2->Begin();
    Step(2);
    idle2->Pause();
    seq->ResetAndPlaySequence();
    for (auto* t : {idle1, idle2}) {
        EXPECT_TRUE(t->isPlaying);
        EXPECT_FALSE(t->paused);
        EXPECT_EQ(t->timer, 0);
    }
}

TEST_F(TweenSequenceTest, TestSequenceOnStartBeginsTheGroupWhenTheSceneStarts) {
    auto* a = Add(1);
    seq->testSequenceOnStart = true;
    Step(1);
    EXPECT_TRUE(a->isPlaying);
    EXPECT_EQ(a->timer, 0.125f);

    // A group with the flag left at its default starts nothing, even though its scene start has
    // passed.
    auto* quiet = Make<TweenSequence>("Quiet");
    auto* b = Make<TweenValue>();
    quiet->tweenSequence.push_back(b);
    Step(1);
    EXPECT_FALSE(b->isPlaying);
}

TEST_F(TweenSequenceTest, AnEmptySlotInTheListIsSkipped) {
    auto* a = Add(0.25f);
    // The empty slot comes first, so each loop over the list has to get past it before it reaches
    // a.
    seq->tweenSequence.insert(seq->tweenSequence.begin(), nullptr);
    seq->BeginSequence();
    Step(2);
    EXPECT_TRUE(a->isDone);
    seq->StopSequence();
    seq->ResetAndPlaySequence();
    // At 0.25 s the only real tween is shorter than the default, so the default is returned.
    EXPECT_EQ(seq->GetLongestTween()->duration, 0.4f);
}
