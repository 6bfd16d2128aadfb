#pragma once
// How a run of the game is driven: a window (or none, headless), sound, the scripted player,
// how many frames, the innings report and the closing screenshot.
#include <cstdint>
#include <functional>
#include <memory>

#include "app/CommandLine.h"

namespace engine::sdl {
class AudioDeviceOpener;
class Window;
}  // namespace engine::sdl

namespace app {

class ScriptedBatsman;
class WebViewPlacement;

class MatchRunner {
public:
    // Frames a headless innings may take at most (30 minutes of play), and the longest wait
    // for the next ball before the run counts as stalled.
    static constexpr long kMaxInningsFrames = 60L * 60 * 30;
    static constexpr long kStallFrames = 60L * 60;
    // The window's smallest size, for either shape.
    static constexpr int kMinimumWindowWidth = 600, kMinimumWindowHeight = 600;

    explicit MatchRunner(const Options& options);
    ~MatchRunner();
    MatchRunner(const MatchRunner&) = delete;
    MatchRunner& operator=(const MatchRunner&) = delete;

    // Opens the window unless headless, and the sound device once the first frame is shown;
    // without a display it says so and carries on headless (and silent).
    void OpenBackends();
    bool windowed() const { return window_ != nullptr; }

    // Runs the frames the options ask for and returns the exit code: 0, or 3 when a scripted
    // innings stalled (no ball bowled for a minute of play).
    int Run();
    // Another scripted player (the whole-game tour) decides when the run is over.
    void SetFinished(std::function<bool()> finished) { finished_ = std::move(finished); }

    // With --autoplay: prints the innings report line and returns true.
    bool PrintReport();
    // With --screenshot: draws the last frame off-screen into the file.
    bool SaveScreenshot();

private:
    bool InningsOver();

    Options options_;
    std::unique_ptr<engine::sdl::Window> window_;
    std::unique_ptr<engine::sdl::AudioDeviceOpener> audio_;  // gone before the window (and SDL)
    std::unique_ptr<WebViewPlacement> pages_;
    std::unique_ptr<ScriptedBatsman> batsman_;
    std::function<bool()> finished_;
    int lastBalls_ = 0;
    long lastBallFrame_ = 0;
    bool stalled_ = false;
    std::uint64_t audioHook_ = 0;
};

}  // namespace app
