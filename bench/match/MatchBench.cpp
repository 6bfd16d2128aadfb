// The "Game" scene run headless with the scripted player batting (perfect shots, so the
// innings never ends): how many frames a second the simulation steps, and how many heap
// allocations (malloc level) a frame makes during deliveries once the first ball is done.
#include <benchmark/benchmark.h>

#include "MatchSession.h"
#include "engine/Application.h"
#include "support/MallocCounter.h"

namespace {

void BM_HeadlessMatchFrames(benchmark::State& state) {
    bench::MatchSession match;
    for (auto _ : state) engine::Application::Frame(bench::MatchSession::kFrame);
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["balls"] = match.batsman->settledBalls();
}
BENCHMARK(BM_HeadlessMatchFrames)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Twenty balls' worth of frames after the first one: every delivery, shot, zone, pop-up and
// camera return in between.
void BM_AllocationsPerFrame(benchmark::State& state) {
    bench::MatchSession match;
    constexpr long kFrames = 60 * 60 * 2;
    double allocations = 0;
    long balls = 0;
    for (auto _ : state) {
        const int before = match.batsman->settledBalls();
        const long start = bench::MallocCounter::Count();
        for (long i = 0; i < kFrames; ++i) engine::Application::Frame(bench::MatchSession::kFrame);
        allocations = bench::MallocCounter::Since(start);
        balls = match.batsman->settledBalls() - before;
    }
    state.counters["allocations_per_frame"] = allocations < 0 ? -1.0 : allocations / kFrames;
    state.counters["balls_in_run"] = static_cast<double>(balls);
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
