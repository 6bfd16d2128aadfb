// The "Game" scene's whole frame as the window runs it, off-screen at 1280x720 with SDL's
// software renderer: the simulation (scripted perfect batting, so the innings goes on), the
// draw list and the draw. Reports the frame time's median and 99th percentile and the heap
// allocations per frame counted at the malloc level (SDL and the other C libraries too).
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>

#include "MatchSession.h"
#include "engine/Application.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "support/FrameTimes.h"
#include "support/MallocCounter.h"

namespace {

// Processor time of this thread: the frame's own work, whatever else the machine runs.
double ThreadCpuMs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void BM_GameSceneFrame(benchmark::State& state) {
    bench::MatchSession match;
    engine::sdl::OffscreenRenderer out(1280, 720);
    out.InstallRenderHook();
    // A few seconds more: every texture and text the match shows is loaded once.
    for (int i = 0; i < 600; ++i) engine::Application::Frame(bench::MatchSession::kFrame);
    const long frames = state.range(0);
    bench::FrameTimes times(static_cast<std::size_t>(frames)), cpu(static_cast<std::size_t>(frames));
    double allocations = 0;
    int balls = 0;
    for (auto _ : state) {
        const int ballsBefore = match.batsman->settledBalls();
        const long before = bench::MallocCounter::Count();
        for (long i = 0; i < frames; ++i) {
            const double c0 = ThreadCpuMs();
            auto t0 = std::chrono::steady_clock::now();
            engine::Application::Frame(bench::MatchSession::kFrame);
            auto t1 = std::chrono::steady_clock::now();
            cpu.Add(ThreadCpuMs() - c0);
            times.Add(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        allocations = bench::MallocCounter::Since(before);
        balls = match.batsman->settledBalls() - ballsBefore;
    }
    state.counters["p50_ms"] = times.Percentile(0.5);
    state.counters["p99_ms"] = times.Percentile(0.99);
    state.counters["max_ms"] = times.Max();
    state.counters["cpu_p50_ms"] = cpu.Percentile(0.5);
    state.counters["cpu_p99_ms"] = cpu.Percentile(0.99);
    state.counters["allocs_per_frame"] = allocations < 0 ? -1.0 : allocations / static_cast<double>(frames);
    state.counters["allocs_total"] = allocations;
    state.counters["balls"] = balls;
}
// Two minutes of play: about twenty balls, each with its delivery, shot, pop-up and camera return.
BENCHMARK(BM_GameSceneFrame)->Arg(60 * 60 * 2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
