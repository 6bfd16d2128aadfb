/*
 * Brings the process-wide engine state to a known start, loads the scene and steps frames until
 * one ball has settled, so a benchmark begins measuring in mid-innings. The destructor takes it
 * down in order: the batsman first, then the world and hooks, then the settings, and last the
 * directory they were opened on.
 */
#include "MatchSession.h"

#include <unistd.h>

#include <string>

#include "app/GameContent.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioBackend.h"

namespace bench {

MatchSession::MatchSession() {
    // The process id keeps the folders of two runs at the same time apart.
    dir = std::filesystem::temp_directory_path() / ("bastrow-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Settings::Open(dir);
    engine::Log::SetConsoleEnabled(false);
    engine::World::Get().Reset();
    engine::Application::ClearHooks();
    engine::Time::Reset();
    engine::AudioBackend::Install(nullptr);  // silent, as a run without a sound device
    app::RegisterGameContent();
    batsman = std::make_unique<app::ScriptedBatsman>(app::ScriptedBatsman::Mode::Perfect, 1u);
    engine::SceneManager::LoadSceneNow("Game");
    batsman->Install();
    // Through the selection, the countdown, the glide and the whole first ball.
    engine::Application::RunUntil([&] { return batsman->settledBalls() >= 1; }, 60 * 60 * 5, kFrame);
}

MatchSession::~MatchSession() {
    batsman.reset();
    engine::World::Get().Reset();
    engine::Application::ClearHooks();
    engine::Settings::Close();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir, ec);
}

}  // namespace bench
