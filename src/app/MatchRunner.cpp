#include "app/MatchRunner.h"

#include <cstdio>
#include <iostream>

#include "app/DesktopLaunch.h"
#include "app/ScriptedBatsman.h"
#include "app/WebViewPlacement.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/sdl/AudioDeviceOpener.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/sdl/Window.h"

namespace app {

MatchRunner::MatchRunner(const Options& options) : options_(options) {
    if (!options_.autoplay.empty()) {
        batsman_ = std::make_unique<ScriptedBatsman>(AutoplayStyle(options_),
                                                     static_cast<std::uint32_t>(options_.seed), &std::cout);
        batsman_->SetMaxBalls(options_.maxBalls);
        batsman_->Install();
    }
}

MatchRunner::~MatchRunner() {
    engine::Application::RemoveHook(audioHook_);
}

void MatchRunner::OpenBackends() {
    if (options_.headless) return;  // silent, undrawn: the silent audio backend stays
    if (engine::sdl::SdlPlatform::Init() && engine::sdl::SdlPlatform::headless()) {
        std::cerr << "bastrow: no display to open a window on; running headless\n";
        options_.headless = true;
        engine::sdl::SdlPlatform::Shutdown();
        return;
    }
    window_ = std::make_unique<engine::sdl::Window>("Bastrow", 1280, 720);
    engine::sdl::SdlPlatform::Shutdown();  // the window holds its own reference
    if (!window_->ok()) {
        std::cerr << "bastrow: the window could not open; running headless\n";
        window_.reset();
        options_.headless = true;
        return;
    }
    // Below this the menus' smallest captions stop being readable.
    window_->SetMinimumSize(kMinimumWindowWidth, kMinimumWindowHeight);
    window_->SetIcon(engine::Assets::Path(kIconAsset));
    window_->InstallHooks();
    pages_ = std::make_unique<WebViewPlacement>(window_->handle());
    // Opening the sound device can take over 100 ms (ALSA probing for a card that is not
    // there): it is asked for once the first frame is on screen, and opens on a thread of its
    // own while the frames go on. Sounds started until then go on in the mixer
    // (AudioBackend::replaced).
    audioHook_ = engine::Application::AddHook(engine::FrameStage::EndOfFrame, [this] {
        if (!audio_)
            audio_ = std::make_unique<engine::sdl::AudioDeviceOpener>(false);
        else if (!audio_->installed())
            audio_->InstallWhenReady();
    });
}

bool MatchRunner::InningsOver() {
    if (finished_) return finished_();
    if (!batsman_) return false;
    if (batsman_->finished()) return true;
    // A ball is due every few seconds once the innings runs; a minute without one means the
    // scene is broken, and the run ends rather than spinning.
    const auto& t = batsman_->tally();
    if (t.balls != lastBalls_) {
        lastBalls_ = t.balls;
        lastBallFrame_ = engine::Time::frameCount();
    } else if (engine::Time::frameCount() - lastBallFrame_ > kStallFrames) {
        stalled_ = true;
        return true;
    }
    return false;
}

int MatchRunner::Run() {
    lastBallFrame_ = engine::Time::frameCount();
    if (window_) {
        // Paced to the screen; a scripted innings or a frame count may end it early.
        const long first = engine::Time::frameCount();
        std::uint64_t stop = engine::Application::AddHook(engine::FrameStage::EndOfFrame, [this, first] {
            bool framesDone = options_.frames >= 0 && engine::Time::frameCount() - first >= options_.frames;
            if (framesDone || InningsOver()) engine::Application::Quit();
        });
        engine::Application::Run();
        engine::Application::RemoveHook(stop);
    } else if (options_.frames >= 0 && (batsman_ || finished_)) {
        // The frame count is a limit: the innings' end or --max-balls may come first.
        engine::Application::RunUntil([this] { return InningsOver(); }, options_.frames, 1.0 / 60.0);
    } else if (options_.frames >= 0) {
        engine::Application::RunHeadless(options_.frames, 1.0 / 60.0);
    } else if (batsman_ || finished_) {
        engine::Application::RunUntil([this] { return InningsOver(); }, kMaxInningsFrames, 1.0 / 60.0);
    } else {
        engine::Application::RunHeadless(60, 1.0 / 60.0);
    }
    if (stalled_) {
        std::cerr << "bastrow: the innings stalled: no ball was bowled for " << kStallFrames / 60
                  << " s of play\n";
        return 3;
    }
    return 0;
}

bool MatchRunner::PrintReport() {
    if (!batsman_) return false;
    std::cout << batsman_->ReportJson() << std::endl;
    return true;
}

bool MatchRunner::SaveScreenshot() {
    if (options_.screenshot.empty()) return true;
    engine::sdl::OffscreenRenderer offscreen(1280, 720);
    if (!offscreen.ok()) {
        std::cerr << "bastrow: no off-screen renderer for the screenshot\n";
        return false;
    }
    offscreen.Render();
    if (!offscreen.SavePng(options_.screenshot)) {
        std::cerr << "bastrow: could not write " << options_.screenshot << "\n";
        return false;
    }
    return true;
}

}  // namespace app
