// The "Game" scene run headless with the scripted player batting (perfect shots, so the
// innings never ends): how many frames a second the simulation steps, and how many heap
// allocations a frame makes during deliveries once the first ball is done.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "app/GameContent.h"
#include "app/ScriptedBatsman.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioBackend.h"

// Every heap allocation of the program is counted (not under AddressSanitizer, which owns
// the allocator; the figure is then -1).
#if defined(__SANITIZE_ADDRESS__)
#define BASTROW_COUNT_ALLOCATIONS 0
#else
#define BASTROW_COUNT_ALLOCATIONS 1
#endif

namespace {

std::atomic<long> gAllocations{0};

// Sounds go nowhere and nothing is kept: the measure is the match, not a recorder.
class SilentAudio : public engine::AudioBackend {
public:
    std::string_view name() const override { return "silent"; }
    Voice Play(const engine::AudioClip&, float, bool) override { return ++next_; }
    Voice PlayOneShot(const engine::AudioClip&, float) override { return ++next_; }
    void Stop(Voice) override {}
    bool IsPlaying(Voice) const override { return false; }
    void SetVolume(Voice, float) override {}

private:
    Voice next_ = 0;
};

constexpr double kFrame = 1.0 / 60.0;

struct Match {
    std::filesystem::path dir;
    std::unique_ptr<app::ScriptedBatsman> batsman;

    Match() {
        dir = std::filesystem::temp_directory_path() / ("bastrow-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::Settings::Open(dir);
        engine::Log::SetConsoleEnabled(false);
        engine::World::Get().Reset();
        engine::Application::ClearHooks();
        engine::Time::Reset();
        engine::AudioBackend::Install(std::make_unique<SilentAudio>());
        app::RegisterGameContent();
        batsman = std::make_unique<app::ScriptedBatsman>(app::ScriptedBatsman::Mode::Perfect, 1u);
        engine::SceneManager::LoadSceneNow("Game");
        batsman->Install();
        // Through the selection, the countdown, the glide and the whole first ball.
        engine::Application::RunUntil([&] { return batsman->settledBalls() >= 1; }, 60 * 60 * 5, kFrame);
    }
    ~Match() {
        batsman.reset();
        engine::World::Get().Reset();
        engine::Application::ClearHooks();
        engine::Settings::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_HeadlessMatchFrames(benchmark::State& state) {
    Match match;
    for (auto _ : state) engine::Application::Frame(kFrame);
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["balls"] = match.batsman->settledBalls();
}
BENCHMARK(BM_HeadlessMatchFrames)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Twenty balls' worth of frames after the first one: every delivery, shot, zone, pop-up and
// camera return in between.
void BM_AllocationsPerFrame(benchmark::State& state) {
    Match match;
    constexpr long kFrames = 60 * 60 * 2;
    double perFrame = 0;
    long balls = 0;
    for (auto _ : state) {
        const int before = match.batsman->settledBalls();
        const long start = gAllocations.load();
        for (long i = 0; i < kFrames; ++i) engine::Application::Frame(kFrame);
        perFrame = static_cast<double>(gAllocations.load() - start) / kFrames;
        balls = match.batsman->settledBalls() - before;
    }
    state.counters["allocations_per_frame"] = BASTROW_COUNT_ALLOCATIONS ? perFrame : -1;
    state.counters["balls_in_run"] = static_cast<double>(balls);
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

#if BASTROW_COUNT_ALLOCATIONS
// GCC pairs the replacement's malloc and free across inlined callers and calls them mismatched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif
