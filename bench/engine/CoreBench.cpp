// Frame loop, routine and event costs.
#include <benchmark/benchmark.h>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Measures the engine's frame loop, its routine scheduler and its events separately, each with
// trivial handlers so that the dispatch dominates. The frame and routine benchmarks fill the
// global World and therefore call Reset before and after, so that one run's objects do not slow
// the next. The event benchmark uses only local state.
struct Counter : Component {
    int n = 0;
    void Update() override { ++n; }
};

// The routine never finishes, so every scheduler step finds it waiting again.
struct Looper : Component {
    long resumes = 0;
    Routine Loop() {
        for (;;) {
            co_await NextFrame{};
            ++resumes;
        }
    }
};

void Reset() {
    World::Get().Reset();
    Application::ClearHooks();
    Time::Reset();
}

}  // namespace

// A whole frame with 1,000 components that each have an Update.
static void BM_EmptyFrame1000Components(benchmark::State& state) {
    Reset();
    for (int i = 0; i < 1000; ++i) SceneObject::Create("C")->AddComponent<Counter>();
    // An untimed frame first, which keeps one-off first-frame work out of the result.
    Application::Frame(1.0 / 60);
    for (auto _ : state) Application::Frame(1.0 / 60);
    Reset();
}
BENCHMARK(BM_EmptyFrame1000Components);

// One routine resume: the scheduler step over n routines waiting a frame, per routine.
static void BM_RoutineResume(benchmark::State& state) {
    Reset();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* l = SceneObject::Create("L")->AddComponent<Looper>();
        l->StartRoutine(l->Loop());
    }
    for (auto _ : state) Scheduler::Step();
    state.SetItemsProcessed(state.iterations() * n);
    // Inverting the rate gives seconds per resume: a million resumes in 0.05 s come to 5e-8,
    // printed as 50n.
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Reset();
}
BENCHMARK(BM_RoutineResume)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000);

static void BM_EventRaise10Subscribers(benchmark::State& state) {
    Event<int> e;
    int sum = 0;
    for (int i = 0; i < 10; ++i) e.SubscribeUntilCleared([&sum](int v) { sum += v; });
    for (auto _ : state) {
        e.Raise(1);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EventRaise10Subscribers);
