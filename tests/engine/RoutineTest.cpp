/*
 * Drives coroutines owned by components through simulated frames and checks when they resume, stop
 * and end. Runner and Spawner hold the coroutine bodies, many of which push a time or a step
 * number onto marks; a test starts them with StartRoutine, steps frames through the fixture, then
 * reads marks and Scheduler::Count(). A default frame lasts 1/60 s, so the frame counts in the
 * tests are lengths of time. A routine runs to its first wait inside StartRoutine itself.
 */
#include <stdexcept>
#include <vector>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// IsDone() is all a type needs to be awaited, as Poll does.
struct Flag {
    bool done = false;
    bool IsDone() const { return done; }
};

class Runner : public Component {
public:
    std::vector<double> marks;
    Routine Seconds(float s, int times) {
        for (int i = 0; i < times; ++i) {
            co_await WaitSeconds{s};
            marks.push_back(Time::time());
        }
    }
    Routine Realtime(float s) {
        co_await WaitRealSeconds{s};
        marks.push_back(Time::unscaledTime());
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            marks.push_back(static_cast<double>(Time::frameCount()));
            co_await NextFrame{};
        }
    }
    Routine Until(const bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        marks.push_back(1);
    }
    // The test sets done after the wait has begun, so the Flag itself is watched, not a snapshot,
    // and it has to outlive the wait.
    Routine Poll(const Flag* f) {
        co_await *f;
        marks.push_back(2);
    }
    Routine DisableSelf() {
        co_await NextFrame{};
        SetEnabled(false);
        marks.push_back(3);  // runs to the next wait, then the routine is gone
        co_await NextFrame{};
        marks.push_back(4);
    }
    Routine Child() {
        co_await WaitSeconds{0.5f};
        marks.push_back(5);
    }
    Routine Parent() {
        // StartRoutine returns a RoutineHandle; awaiting it holds the parent until the child is
        // done, so 5 is pushed ahead of 6.
        co_await StartRoutine(Child());
        marks.push_back(6);
    }
};

class RoutineTest : public testsupport::EngineFixture {
protected:
    // Spends one frame, so a test that needs a start time takes it after this call.
    Runner* MakeRunner() {
        auto* r = SceneObject::Create("R")->AddComponent<Runner>();
        Frame();
        return r;
    }
};

}  // namespace

TEST_F(RoutineTest, ScaledWaitStandsStillAtTimeScaleZeroAndRealtimeDoesNot) {
    auto* r = MakeRunner();
    r->StartRoutine(r->Seconds(1.0f, 1));
    r->StartRoutine(r->Realtime(1.0f));
    Time::SetTimeScale(0);
    Frames(120);                     // two real seconds
    ASSERT_EQ(r->marks.size(), 1u);  // only the realtime wait ended
    Time::SetTimeScale(1);
    // 59 frames give about 0.983 s, short of the one-second wait; two more make about 1.017 s.
    Frames(59);
    EXPECT_EQ(r->marks.size(), 1u);
    Frames(2);
    EXPECT_EQ(r->marks.size(), 2u);
    EXPECT_NEAR(r->marks[1], 1.0, 1.0 / 60 + 1e-6);
}

TEST_F(RoutineTest, RepeatedWaitsDoNotDrift) {
    auto* r = MakeRunner();
    const double t0 = Time::time();
    r->StartRoutine(r->Seconds(0.25f, 8));
    // Eight waits of 0.25 s take 2 s, or 120 frames; the extra frame absorbs rounding.
    Frames(121);
    ASSERT_EQ(r->marks.size(), 8u);
    // Each resumption happens in the first frame at or after its deadline, never a frame later.
    for (std::size_t i = 0; i < 8; ++i) {
        double deadline = t0 + 0.25 * static_cast<double>(i + 1);
        // For i = 0 the mark must lie between t0 + 0.25 and just under t0 + 0.2667. The 1e-6
        // forgives rounding in the summed time.
        EXPECT_GE(r->marks[i] + 1e-6, deadline) << i;
        EXPECT_LT(r->marks[i], deadline + 1.0 / 60 - 1e-6) << i;
    }
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    auto* r = MakeRunner();
    r->StartRoutine(r->Frames(3));
    ASSERT_EQ(r->marks.size(), 1u);  // ran to its first wait at once
    Frame();
    Frame();
    ASSERT_EQ(r->marks.size(), 3u);
    EXPECT_EQ(r->marks[1] + 1, r->marks[2]);
    // The third frame ends the loop without a further mark and leaves the scheduler empty.
    Frame();
    EXPECT_EQ(Scheduler::Count(), 0u);
}

TEST_F(RoutineTest, WaitUntilAndAwaitingAnythingDone) {
    auto* r = MakeRunner();
    bool flag = false;
    Flag f;
    r->StartRoutine(r->Until(&flag));
    r->StartRoutine(r->Poll(&f));
    Frames(5);
    EXPECT_TRUE(r->marks.empty());
    // Met in the opposite order to the starts, which shows that the second routine does not queue
    // behind the first.
    f.done = true;
    Frame();
    EXPECT_EQ(r->marks, (std::vector<double>{2}));
    flag = true;
    Frame();
    EXPECT_EQ(r->marks, (std::vector<double>{2, 1}));
}

TEST_F(RoutineTest, RoutinesStopWhenTheirComponentIsDisabledDeactivatedOrDestroyed) {
    auto* a = MakeRunner();
    auto* b = MakeRunner();
    auto* c = MakeRunner();
    a->StartRoutine(a->Seconds(0.1f, 100));
    b->StartRoutine(b->Seconds(0.1f, 100));
    c->StartRoutine(c->Seconds(0.1f, 100));
    EXPECT_EQ(Scheduler::Count(), 3u);
    a->SetEnabled(false);
    b->sceneObject().SetActive(false);
    Destroy(&c->sceneObject());
    Frame();
    EXPECT_EQ(Scheduler::Count(), 0u);
    a->SetEnabled(true);  // re-enabling does not bring a stopped routine back
    // 30 frames are 0.5 s, long enough for several 0.1 s marks had a routine lived on. c is left
    // out below because it was destroyed.
    Frames(30);
    EXPECT_TRUE(a->marks.empty());
    EXPECT_TRUE(b->marks.empty());
    // A disabled component cannot start one.
    a->SetEnabled(false);
    EXPECT_FALSE(a->StartRoutine(a->Seconds(0.1f, 1)));
}

TEST_F(RoutineTest, ARoutineThatDisablesItsOwnerEndsAtItsNextWait) {
    auto* r = MakeRunner();
    r->StartRoutine(r->DisableSelf());
    // The first frame pushes 3; the second would push 4 if the routine outlived the disabling.
    Frames(3);
    EXPECT_EQ(r->marks, (std::vector<double>{3}));
    EXPECT_EQ(Scheduler::Count(), 0u);
}

TEST_F(RoutineTest, AwaitingAChildRoutineResumesAfterItEnds) {
    auto* r = MakeRunner();
    r->StartRoutine(r->Parent());
    // The child's 0.5 s takes 30 frames; the other ten leave room for the parent to resume.
    Frames(40);
    EXPECT_EQ(r->marks, (std::vector<double>{5, 6}));
}

namespace {

class Spawner : public Component {
public:
    std::vector<double> marks;
    int briefRuns = 0;
    Routine Brief() {
        // Counted before the first wait, so it goes up inside StartRoutine and not a frame later.
        ++briefRuns;
        co_await NextFrame{};
    }
    // Starts another routine each period; that must not move the next deadline.
    Routine Periodic(float s, int times, bool realtime) {
        for (int i = 0; i < times; ++i) {
            if (realtime)
                co_await WaitRealSeconds{s};
            else
                co_await WaitSeconds{s};
            marks.push_back(realtime ? Time::unscaledTime() : Time::time());
            StartRoutine(Brief());
        }
    }
    Routine Waiter(std::function<bool()> predicate) {
        // w is a local, so its predicate lives in the coroutine frame. A predicate that stops this
        // routine is running out of the very frame that the stop would free.
        WaitUntil w{std::move(predicate)};
        co_await w;
        marks.push_back(1);
        co_await NextFrame{};
        marks.push_back(2);
    }
    Routine Lasting(int frames) {
        for (int i = 0; i < frames; ++i) co_await NextFrame{};
    }
    Routine EndsAtOnce() { co_return; }
    Routine ThrowsAfter(int frames) {
        for (int i = 0; i < frames; ++i) co_await NextFrame{};
        throw std::runtime_error("boom");
    }
    Routine ClearsAll() {
        co_await NextFrame{};
        Scheduler::Clear();
        marks.push_back(1);  // runs on to its next wait, then it is gone with the rest
        co_await NextFrame{};
        marks.push_back(2);
    }
};

}  // namespace

TEST_F(RoutineTest, PeriodicWaitsStayExactWhenEachPeriodStartsAnotherRoutine) {
    for (bool realtime : {false, true}) {
        ResetEngine();
        auto* s = SceneObject::Create("S")->AddComponent<Spawner>();
        Frame(0.125);
        const double t0 = realtime ? Time::unscaledTime() : Time::time();
        s->StartRoutine(s->Periodic(0.3f, 6, realtime));
        Frames(20, 0.125);  // 2.5 s: a late deadline would lose one period in four
        ASSERT_EQ(s->marks.size(), 6u) << realtime;
        // Frames fall at multiples of 0.125 s after t0, so the first two marks land at 0.375 and
        // 0.625. Had the second wait counted from the first resumption, it would be due at 0.675
        // and land at 0.75, past the limit of 0.6 + 0.125.
        for (std::size_t i = 0; i < 6; ++i) {
            const double deadline = t0 + static_cast<double>(0.3f) * static_cast<double>(i + 1);
            EXPECT_GE(s->marks[i] + 1e-9, deadline) << realtime << " " << i;
            EXPECT_LT(s->marks[i], deadline + 0.125) << realtime << " " << i;
        }
        EXPECT_EQ(s->briefRuns, 6);
    }
}

TEST_F(RoutineTest, AWaitUntilMayStopItsRoutineOrStartOthersWhileItIsAsked) {
    struct Case {
        const char* what;
        std::function<bool(Spawner*)> predicate;
        std::vector<double> marks;
        std::size_t routinesAfter;
    };
    const std::vector<Case> cases = {
        {"stops its own routine",
         [](Spawner* s) {
             s->StopAllRoutines();
             return true;
         },
         {},
         0},
        {"disables its owner",
         [](Spawner* s) {
             s->SetEnabled(false);
             return true;
         },
         {},
         0},
        {"starts many others",
         [](Spawner* s) {
             // Adds fifty routines while the scheduler is still asking this predicate.
             // Lasting(100) outlives the three frames, so all fifty are still counted at the end.
             for (int i = 0; i < 50; ++i) s->StartRoutine(s->Lasting(100));
             return true;
         },
         {1, 2},
         50},  // the waiter has ended by then
    };
    for (const Case& c : cases) {
        ResetEngine();
        auto* s = SceneObject::Create("S")->AddComponent<Spawner>();
        Frame();
        s->StartRoutine(s->Waiter([s, &c] { return c.predicate(s); }));
        Frames(3);
        // The first two predicates return true, yet marks must stay empty: a routine stopped
        // during its own check does not resume.
        EXPECT_EQ(s->marks, c.marks) << c.what;
        EXPECT_EQ(Scheduler::Count(), c.routinesAfter) << c.what;
    }
}

TEST_F(RoutineTest, HandlesTellWhichRoutinesHaveEnded) {
    auto* s = SceneObject::Create("S")->AddComponent<Spawner>();
    Frame();
    std::vector<RoutineHandle> handles;
    for (int i = 0; i < 30; ++i) handles.push_back(s->StartRoutine(s->Lasting(i % 4)));
    // Routines 0 and 20 have already ended inside StartRoutine (length 0), so stopping an ended
    // routine is covered too.
    for (int i = 0; i < 30; i += 5) s->StopRoutine(handles[static_cast<std::size_t>(i)]);
    for (int frame = 0; frame <= 4; ++frame) {
        for (int i = 0; i < 30; ++i) {
            // frame is the number of frames passed so far. Routine 7 (7 % 4 = 3) still runs at 2
            // and is done at 3; routine 15 was stopped and is done from the start.
            const bool done = i % 5 == 0 || i % 4 <= frame;
            EXPECT_EQ(handles[static_cast<std::size_t>(i)].IsDone(), done)
                << "frame " << frame << " routine " << i;
            EXPECT_EQ(handles[static_cast<std::size_t>(i)].IsRunning(), !done);
        }
        Frame();
    }
    EXPECT_TRUE(RoutineHandle().IsDone());
    EXPECT_EQ(Scheduler::Count(), 0u);
}

TEST_F(RoutineTest, ARoutineThatEndsOrFailsLeavesNothingBehind) {
    struct Case {
        const char* what;
        Routine (Spawner::*make)(int);
        int frames;
        bool fails;
    };
    const std::vector<Case> cases = {
        {"ends at once", nullptr, 0, false},
        {"throws at once", &Spawner::ThrowsAfter, 0, true},
        {"throws after two frames", &Spawner::ThrowsAfter, 2, true},
        {"ends after two frames", &Spawner::Lasting, 2, false},
    };
    for (const Case& c : cases) {
        ResetEngine();
        LogCapture log;
        auto* s = SceneObject::Create("S")->AddComponent<Spawner>();
        Frame();
        // EndsAtOnce takes no int and does not fit the member pointer, so a null make stands for
        // it.
        RoutineHandle h = s->StartRoutine(c.make ? (s->*c.make)(c.frames) : s->EndsAtOnce());
        // True even when the routine has already ended or thrown inside StartRoutine; a refused
        // start, as on a disabled component, gives false.
        EXPECT_TRUE(h) << c.what;
        Frames(3);
        EXPECT_TRUE(h.IsDone()) << c.what;
        EXPECT_EQ(Scheduler::Count(), 0u) << c.what;
        EXPECT_EQ(log.Contains("A routine ended with an exception: boom"), c.fails) << c.what;
    }
}

TEST_F(RoutineTest, ClearingEveryRoutineFromInsideOneEndsThemAll) {
    auto* s = SceneObject::Create("S")->AddComponent<Spawner>();
    Frame();
    s->StartRoutine(s->Lasting(100));
    // Started between two others, so the clear meets routines from before and after the running
    // one.
    s->StartRoutine(s->ClearsAll());
    s->StartRoutine(s->Lasting(100));
    Frames(3);
    EXPECT_EQ(s->marks, (std::vector<double>{1}));
    EXPECT_EQ(Scheduler::Count(), 0u);
}
