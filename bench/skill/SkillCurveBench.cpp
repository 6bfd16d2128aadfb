// The skill curve: seeded innings of the scripted human player (perfect timing plus a normally
// distributed error of SIGMA ms) on the generated "Game" scene, per SIGMA. Reports balls and
// runs per innings (median, p10, p90), the share of balls hit perfectly, hit early (the tap
// came late), and the share of innings ended bowled, caught or by the 30-minute cap, and the
// share of perfect shots and the mean perfect window (ms) of the swings played, by ball speed.
//
//   bastrow_skill_bench --benchmark_filter=SkillCurve/20 [--innings=N]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameContent.h"
#include "app/MatchRunner.h"
#include "app/ScriptedBatsman.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioBackend.h"
#include "match/Ball.h"
#include "match/PlayerController.h"

namespace {

int gInnings = 100;

// What one innings leaves behind once its batsman is gone. The arrays are indexed by ball speed, 0
// slow to 2 fast; `ended` may stay null, so test it before comparing.
struct Innings {
    int balls = 0, runs = 0, perfect = 0, early = 0;
    const char* ended = nullptr;
    bool capped = false;
    std::array<int, 3> bySpeed{}, perfectBySpeed{};
    std::array<double, 3> windowSum{};
    std::array<int, 3> windows{};
};

// Plays one innings from a freshly reset engine, so nothing carries over from the innings before
// it. Counts by speed come from the two event subscriptions, the rest from the batsman's tally.
Innings PlayOne(float sigmaMs, std::uint32_t seed) {
    engine::World::Get().Reset();
    engine::Application::ClearHooks();
    engine::Application::ResetQuit();
    engine::Time::Reset();
    Innings out;
    // The speed of the latest delivery: the shot event doesn't say which ball it answers, so the
    // shot handler charges it to this one.
    int speed = 0;
    auto delivery = Velloran::Bastrow::Ball::OnDelivery.Subscribe([&](int, int s) {
        // Keeps the array index in range: a speed of 5 counts as 2, and -1 as 0.
        speed = std::clamp(s, 0, 2);
        ++out.bySpeed[static_cast<std::size_t>(speed)];
    });
    auto shot = Velloran::Bastrow::PlayerController::OnShotStateChanged.Subscribe([&](auto s) {
        if (s == Velloran::Bastrow::ShotState::PerfectShot)
            ++out.perfectBySpeed[static_cast<std::size_t>(speed)];
    });
    {
        // The inner block ends the batsman's life while both handlers are still subscribed.
        app::ScriptedBatsman batsman({app::ScriptedBatsman::Mode::Human, sigmaMs}, seed);
        engine::SceneManager::LoadSceneNow("Game");
        batsman.Install();
        bool over = engine::Application::RunUntil([&] { return batsman.finished(); },
                                                  app::MatchRunner::kMaxInningsFrames, 1.0 / 60.0);
        // A reference into the batsman, so the figures are copied out before the block closes.
        const auto& t = batsman.tally();
        out.balls = t.balls;
        out.runs = t.total;
        out.perfect = t.perfect;
        out.early = t.early;
        out.ended = t.ended;
        // RunUntil gives false when the frame limit came before the batsman finished.
        out.capped = !over;
        for (std::size_t s = 0; s < 3; ++s) {
            out.windowSum[s] = t.windowSum[s];
            out.windows[s] = t.windows[s];
        }
    }
    // Both handlers capture this call's locals by reference. Left subscribed, they would write to
    // a dead stack frame during the next innings.
    Velloran::Bastrow::Ball::OnDelivery.Unsubscribe(delivery);
    Velloran::Bastrow::PlayerController::OnShotStateChanged.Unsubscribe(shot);
    return out;
}

// Interpolates linearly between the two nearest sorted values. For 10, 20, 30, 40 and q = 0.9 the
// position is 2.7, giving 30 * 0.3 + 40 * 0.7 = 37. Takes its own copy, as it sorts; an empty list
// gives 0.
double Quantile(std::vector<int> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    double at = q * static_cast<double>(v.size() - 1);
    auto i = static_cast<std::size_t>(at);
    double f = at - static_cast<double>(i);
    return i + 1 < v.size() ? v[i] * (1 - f) + v[i + 1] * f : v[i];
}

// Set up once around all the benchmarks; PlayOne repeats only the resets that each innings needs.
struct Setup {
    std::filesystem::path dir;
    Setup() {
        dir = std::filesystem::temp_directory_path() / ("bastrow-skill-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::Settings::Open(dir);
        engine::Log::SetConsoleEnabled(false);
        engine::AudioBackend::Install(nullptr);
        app::RegisterGameContent();
    }
    ~Setup() {
        engine::World::Get().Reset();
        engine::Application::ClearHooks();
        // Settings are closed before the folder they were opened on is deleted.
        engine::Settings::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_SkillCurve(benchmark::State& state) {
    const auto sigma = static_cast<float>(state.range(0));
    std::vector<Innings> all;
    for (auto _ : state) {
        all.clear();
        // Seeds run from 1 to N for every SIGMA, so the points of the curve differ in timing error
        // and not in the seeds used.
        for (int i = 1; i <= gInnings; ++i) all.push_back(PlayOne(sigma, static_cast<std::uint32_t>(i)));
    }
    std::vector<int> balls, runs;
    double perfect = 0, early = 0, shots = 0, bowled = 0, caught = 0, capped = 0;
    std::array<double, 3> bySpeed{}, perfectBySpeed{}, windowSum{}, windows{};
    for (const Innings& in : all) {
        balls.push_back(in.balls);
        runs.push_back(in.runs);
        perfect += in.perfect;
        early += in.early;
        shots += in.balls;
        // The null test comes first because strcmp must not be given a null pointer; the bool then
        // adds 0 or 1.
        bowled += in.ended && std::strcmp(in.ended, "bowled") == 0;
        caught += in.ended && std::strcmp(in.ended, "caught") == 0;
        capped += in.capped;
        for (std::size_t s = 0; s < 3; ++s) {
            bySpeed[s] += in.bySpeed[s];
            perfectBySpeed[s] += in.perfectBySpeed[s];
            windowSum[s] += in.windowSum[s];
            windows[s] += in.windows[s];
        }
    }
    // At least 1, since main() keeps gInnings at 1 or more, so the divisions by n below are
    // defined.
    const double n = static_cast<double>(all.size());
    state.counters["innings"] = n;
    state.counters["balls_p10"] = Quantile(balls, 0.1);
    state.counters["balls_med"] = Quantile(balls, 0.5);
    state.counters["balls_p90"] = Quantile(balls, 0.9);
    state.counters["runs_p10"] = Quantile(runs, 0.1);
    state.counters["runs_med"] = Quantile(runs, 0.5);
    state.counters["runs_p90"] = Quantile(runs, 0.9);
    // Perfect and early are shares of balls, while bowled, caught and capped are shares of
    // innings.
    state.counters["perfect"] = shots > 0 ? perfect / shots : 0;
    state.counters["early"] = shots > 0 ? early / shots : 0;
    state.counters["bowled"] = bowled / n;
    state.counters["caught"] = caught / n;
    state.counters["capped"] = capped / n;
    const char* names[3] = {"perfect_slow", "perfect_medium", "perfect_fast"};
    const char* windowNames[3] = {"window_ms_slow", "window_ms_medium", "window_ms_fast"};
    for (std::size_t s = 0; s < 3; ++s) {
        state.counters[names[s]] = bySpeed[s] > 0 ? perfectBySpeed[s] / bySpeed[s] : 0;
        // The sum is in seconds and is divided by its own count of windows, not by deliveries: 0.6
        // over 4 windows gives 150 ms.
        state.counters[windowNames[s]] = windows[s] > 0 ? 1000 * windowSum[s] / windows[s] : 0;
    }
}
// A single iteration already plays the whole series of innings, so repeating it would only
// multiply the run time.
BENCHMARK(BM_SkillCurve)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// --innings=N (before Google Benchmark's own flags) sets how many innings each SIGMA plays.
int main(int argc, char** argv) {
    // Collects the arguments without --innings, which Google Benchmark doesn't know. The program
    // name at index 0 stays in front, where Initialize expects it.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--innings=", 10) == 0)
            gInnings = std::max(1, std::atoi(argv[i] + 10));
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    {
        Setup setup;  // torn down before the engine's own statics go
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
