// TweenValues next to each other in the update pass are stepped in one loop. Every case here
// plays the same frames twice, once with tweens stepped that way and once with a subclass that
// steps each through its own Update, and the two must see the same numbers, frame by frame.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TweenFixture.h"
#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "tween/TweenAlpha.h"
#include "tween/TweenValue.h"

using namespace Velloran::Bastrow;

namespace {

// Stepped one by one: its own Update keeps it out of TweenValue's runs.
class OneByOne : public TweenValue {
public:
    void Update() override { TweenValue::Update(); }
};

// No Update of its own: stepped in TweenValue's runs, with its own end of run.
class CountsLegs : public TweenValue {
public:
    int legs = 0;
    void Completed() override {
        TweenValue::Completed();
        ++legs;
    }
};

// Runs its action from inside the update pass, between the tweens made before and after it.
class Probe : public engine::Component {
public:
    std::function<void()> action;
    void Update() override {
        if (action) action();
    }
};

// Four tweens of 0.5 s from 0 to 1, with a probe between the second and the third.
struct Scene {
    std::vector<TweenValue*> t;
    Probe* probe = nullptr;
    std::vector<float> seen;  // what the case's probe or handlers wrote down
};

struct Case {
    const char* what;
    // Called once the tweens are made and started; may change them or set up actions.
    std::function<void(Scene&)> setUp;
    // Called between frames, with the frame's number (from 0).
    std::function<void(Scene&, int)> between;
};

class TweenRunTest : public tweentest::TweenFixture {
protected:
    static constexpr int kFrames = 12;

    // Every number of every tween after each frame, then what the probe and handlers saw.
    template <class T>
    std::vector<float> Play(const Case& c) {
        ResetEngine();
        Scene s;
        for (int i = 0; i < 4; ++i) {
            if (i == 2) s.probe = Make<Probe>("Probe");
            auto* tween = Make<T>();
            tween->startValue = 0;
            tween->endValue = 1;
            tween->duration = 0.5f;
            tween->myTweenType = TweenBase::playStyles::Looping;
            s.t.push_back(tween);
        }
        Step(1);  // started
        for (TweenValue* tween : s.t) tween->Begin();
        if (c.setUp) c.setUp(s);
        std::vector<float> frames;
        for (int f = 0; f < kFrames; ++f) {
            if (c.between) c.between(s, f);
            Step(1);
            for (TweenValue* tween : s.t) {
                if (!tween) continue;  // destroyed
                frames.insert(frames.end(),
                              {tween->timer, tween->value, tween->percentComplete, tween->totalTime,
                               static_cast<float>(tween->isPlaying), static_cast<float>(tween->delayOver)});
            }
        }
        frames.insert(frames.end(), s.seen.begin(), s.seen.end());
        return frames;
    }
};

// A handler on the completion signal that acts once, the first time it is raised.
engine::Connection Once(std::function<void()> action) {
    return TweenBase::TweenCompleted.Subscribe([action = std::move(action), done = false]() mutable {
        if (std::exchange(done, true)) return;
        action();
    });
}

}  // namespace

TEST_F(TweenRunTest, SteppedInARunOrOneByOneTheTweensSeeTheSameFrames) {
    // Connections made by a case live until the case has been played.
    std::vector<engine::Connection> held;
    const std::vector<Case> cases = {
        {"staggered clocks", [](Scene& s) { s.t[1]->timer = 0.25f; }, nullptr},
        {"a completion disables the next tween of the run",
         [&](Scene& s) {
             s.t[0]->timer = 0.25f;
             held.push_back(Once([&s] { s.t[1]->SetEnabled(false); }));
         },
         nullptr},
        {"a completion restarts the tweens after it",
         [&](Scene& s) {
             s.t[0]->timer = 0.25f;
             s.t[1]->timer = 0.125f;
             held.push_back(Once([&s] {
                 s.t[1]->Begin();
                 s.t[3]->Begin(5, 7);
             }));
         },
         nullptr},
        {"a completion starts a tween behind it (stepped from the next frame)",
         [&](Scene& s) {
             s.t[0]->Stop();
             s.t[0]->Reset();
             s.t[1]->timer = 0.25f;
             held.push_back(Once([&s] { s.t[0]->Begin(); }));
         },
         nullptr},
        {"a completion pauses, stops or changes the tweens after it",
         [&](Scene& s) {
             s.t[0]->timer = 0.25f;
             held.push_back(Once([&s] {
                 s.t[1]->Pause();
                 s.t[2]->Stop();
                 s.t[3]->duration = 2;
             }));
         },
         nullptr},
        {"a completion destroys the next tween (at the end of the frame)",
         [&](Scene& s) {
             s.t[0]->timer = 0.25f;
             held.push_back(Once([&s] {
                 engine::Destroy(s.t[1]);
                 s.t[1] = nullptr;  // gone at the end of the frame
             }));
         },
         nullptr},
        {"a completion disables the object of the tween after the probe and enables it again",
         [&](Scene& s) {
             s.t[0]->timer = 0.25f;
             held.push_back(Once([&s] {
                 s.t[2]->sceneObject().SetActive(false);
                 s.t[2]->sceneObject().SetActive(true);
             }));
         },
         nullptr},
        {"the probe between the tweens reads the one before and changes the one after",
         [](Scene& s) {
             s.probe->action = [&s] {
                 s.seen.push_back(s.t[1]->timer);
                 s.seen.push_back(s.t[2]->timer);
                 s.t[2]->duration = 0.75f;
             };
         },
         nullptr},
        {"the probe restarts the tween after it",
         [](Scene& s) {
             s.probe->action = [&s] {
                 if (s.t[2]->timer >= 0.25f) s.t[2]->Begin();
             };
         },
         nullptr},
        {"paused and resumed between frames", nullptr,
         [](Scene& s, int f) {
             if (f == 2) s.t[1]->Pause();
             if (f == 5) s.t[1]->Resume();
         }},
        {"time scale, with one tween on unscaled time",
         [](Scene& s) {
             engine::Time::SetTimeScale(0.5f);
             s.t[1]->IgnoreTimeScale = true;
         },
         [](Scene& s, int f) {
             if (f == 6) engine::Time::SetTimeScale(0);
             if (f == 8) s.t[2]->IgnoreTimeScale = true;
         }},
        {"delay, duration and curve changed mid-run", [](Scene& s) { s.t[2]->delay = 0.25f; },
         [](Scene& s, int f) {
             if (f == 1) s.t[0]->duration = 1;
             if (f == 2) s.t[1]->myCurve.SetKeys({{0.25f, 0, 1, 1}, {0.75f, 1, 1, 1}});
             if (f == 3) s.t[2]->delay = 0.125f;
             if (f == 4) s.t[3]->myCurve = TweenCurve({{0, 1, 0, 0}, {0.5f, 0, 0, 0}, {1, 1, 0, 0}});
             if (f == 6) s.t[3]->myCurve = TweenCurve::EaseInOut();
             if (f == 7) s.t[1]->duration = 0;
         }},
        {"other play styles in the run",
         [](Scene& s) {
             s.t[0]->myTweenType = TweenBase::playStyles::Single;
             s.t[1]->myTweenType = TweenBase::playStyles::PingPong;
             s.t[2]->myTweenType = TweenBase::playStyles::SingleAndSwitch;
             s.t[3]->myTweenType = TweenBase::playStyles::PingPongOnce;
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> inRuns = Play<TweenValue>(c);
        held.clear();
        const std::vector<float> oneByOne = Play<OneByOne>(c);
        held.clear();
        EXPECT_FALSE(inRuns.empty());
        EXPECT_EQ(inRuns, oneByOne);
    }
}

TEST_F(TweenRunTest, OnlyTypesWhoseUpdateIsTweenValuesAreSteppedInItsRuns) {
    auto* value = Make<TweenValue>();
    auto* legs = Make<CountsLegs>();
    auto* own = Make<OneByOne>();
    auto* alpha = Make<TweenAlpha>();
    EXPECT_EQ(value->updateRun(), &TweenValue::StepUpdateRun);
    EXPECT_EQ(legs->updateRun(), &TweenValue::StepUpdateRun);
    EXPECT_EQ(own->updateRun(), nullptr);
    EXPECT_EQ(alpha->updateRun(), nullptr);

    // A subclass in the run still ends each leg through its own Completed.
    legs->myTweenType = TweenBase::playStyles::Looping;
    legs->duration = 0.5f;
    legs->startValue = 0;
    legs->endValue = 1;
    Step(1);
    legs->Begin();
    Step(3);
    EXPECT_EQ(legs->timer, 0.375f);
    EXPECT_FLOAT_EQ(legs->value, 0.84375f);
    Step(2);
    EXPECT_EQ(legs->legs, 1);
    EXPECT_EQ(legs->timer, 0.125f);
}

TEST_F(TweenRunTest, ARunsNumbersOrCurveChangedWhilePlayingShapeTheNextFrame) {
    struct Change {
        const char* what;
        std::function<void(TweenValue&)> apply;
    };
    const std::vector<Change> changes = {
        {"longer", [](TweenValue& t) { t.duration = 2; }},
        {"shorter", [](TweenValue& t) { t.duration = 0.75f; }},
        {"delayed", [](TweenValue& t) { t.delay = 0.125f; }},
        {"keys at other times",
         [](TweenValue& t) {
             t.myCurve.SetKeys({{0.25f, 0, 1, 1}, {0.75f, 1, 1, 1}});
         }},
        {"a key added",
         [](TweenValue& t) {
             t.myCurve.AddKey({0.5f, 0.75f, 0, 0});
         }},
        {"another curve",
         [](TweenValue& t) {
             t.myCurve = TweenCurve({{0.5f, 0, 2, 2}, {1.5f, 1, 0, 0}});
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        ResetEngine();
        auto* t = Make<TweenValue>();
        t->startValue = 0;
        t->endValue = 8;
        t->duration = 1;
        t->myTweenType = TweenBase::playStyles::Looping;
        Step(1);
        t->Begin();
        Step(2);
        c.apply(*t);
        Step(1);
        EXPECT_EQ(t->timer, 0.375f);
        EXPECT_EQ(t->value, 8 * t->myCurve.Factor(0.375f, t->delay, t->duration));
    }
}
