// Per-frame cost of playing tweens: 10,000 TweenValue components stepped by the frame loop,
// next to tweeny stepping 10,000 float tweens with the same ease (3t^2 - 2t^3) in a loop.
#include <benchmark/benchmark.h>

#include <tweeny.h>
#include <cstdint>  // tweeny uses the fixed-width types without including this

#include <optional>
#include <vector>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "tween/TweenValue.h"

using Velloran::Bastrow::TweenBase;
using Velloran::Bastrow::TweenValue;

namespace {

constexpr int kTweens = 10000;
constexpr double kFrame = 1.0 / 60.0;
constexpr float kDuration = 2.0f;

void ResetEngine() {
    engine::World::Get().Reset();
    engine::Application::ClearHooks();
    engine::Time::Reset();
}

// tweeny: float tweens from 0 to 1 over 2 s with the same ease, each stepped by one frame and
// wrapped back to the start at its end, as the looping components are.
using Yardstick = tweeny::tween<float>;

Yardstick MakeYardstick(int i) {
    auto ease = [](float p, float a, float b) { return a + (b - a) * (p * p * (3 - 2 * p)); };
    auto t = tweeny::from(0.0f).to(1.0f).during(static_cast<int>(kDuration * 1000)).via(ease);
    t.seek(static_cast<float>(i) / kTweens);
    return t;
}

// Both sides, made in one loop: the i-th TweenValue (looping runs of 2 s with the default
// ease-in-out curve, started at staggered points so that legs end on different frames, as
// they would in a scene) and then the i-th tweeny tween. Where each side's memory lies
// decides much of its figure, so both come from the same heap in the same state, and are
// made once for every benchmark of the run.
struct BothSides {
    std::vector<TweenValue*> tweens;
    std::vector<Yardstick> yardsticks;
};

BothSides MakeBothSides() {
    ResetEngine();
    BothSides both;
    both.tweens.reserve(kTweens);
    both.yardsticks.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        auto* t = engine::SceneObject::Create("Tween")->AddComponent<TweenValue>();
        t->myTweenType = TweenBase::playStyles::Looping;
        t->duration = kDuration;
        t->startValue = 0;
        t->endValue = 1;
        t->Begin();
        t->timer = kDuration * static_cast<float>(i) / kTweens;
        both.tweens.push_back(t);
        both.yardsticks.push_back(MakeYardstick(i));
    }
    engine::Application::Frame(kFrame);  // Start() for all of them
    return both;
}

std::optional<BothSides> shared;

BothSides& Shared() {
    if (!shared) shared = MakeBothSides();
    return *shared;
}

// Time per tween stepped (shown with an SI prefix: "9.5n" is 9.5 ns).
void PerTween(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kTweens);
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

// A whole frame of the engine's loop with 10,000 playing TweenValue components: the update
// pass that steps them, plus the loop's other passes over the same components.
static void BM_TweenValue_WholeFrame(benchmark::State& state) {
    BothSides& both = Shared();
    for (auto _ : state) engine::Application::Frame(kFrame);
    benchmark::DoNotOptimize(both.tweens.front()->value);
    PerTween(state);
}
BENCHMARK(BM_TweenValue_WholeFrame)->Unit(benchmark::kMicrosecond);

// The update pass alone: what stepping the tweens costs.
static void BM_TweenValue_UpdatePass(benchmark::State& state) {
    BothSides& both = Shared();
    for (auto _ : state) engine::World::Get().UpdateAll();
    benchmark::DoNotOptimize(both.tweens.front()->value);
    PerTween(state);
}
BENCHMARK(BM_TweenValue_UpdatePass)->Unit(benchmark::kMicrosecond);

// tweeny stepping its 10,000 tweens.
static void BM_Tweeny_Step(benchmark::State& state) {
    BothSides& both = Shared();
    const float dp = static_cast<float>(kFrame) / kDuration;
    float sink = 0;
    for (auto _ : state) {
        for (auto& t : both.yardsticks) {
            sink += t.step(dp);
            if (t.progress() >= 1.0f) t.seek(0.0f);
        }
        benchmark::DoNotOptimize(sink);
    }
    PerTween(state);
}
BENCHMARK(BM_Tweeny_Step)->Unit(benchmark::kMicrosecond);

// The frame loop's own share: the same update pass over 10,000 components whose Update does
// next to nothing (in a world of their own, so it runs after the others). What the tweens
// cost above this is their step.
namespace {
struct Idle : engine::Component {
    float clock = 0;
    void Update() override { clock += engine::Time::frameTime(); }
};
}  // namespace

static void BM_DispatchOnly_UpdatePass(benchmark::State& state) {
    shared.reset();
    ResetEngine();
    for (int i = 0; i < kTweens; ++i) engine::SceneObject::Create("Idle")->AddComponent<Idle>();
    engine::Application::Frame(kFrame);
    for (auto _ : state) engine::World::Get().UpdateAll();
    PerTween(state);
    ResetEngine();
}
BENCHMARK(BM_DispatchOnly_UpdatePass)->Unit(benchmark::kMicrosecond);
