#include "app/Game.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "engine/Application.h"
#include "engine/Configuration.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"

namespace app {

namespace {

void LoadConfiguration(const Options& o) {
    // Later files override earlier ones; environment variables override all.
    if (const char* data = std::getenv("BASTROW_DATA_DIR")) engine::Configuration::LoadFile(std::string(data) + "/local.conf");
    if (!o.config.empty() && !engine::Configuration::LoadFile(o.config))
        engine::Log::Warning("Configuration file " + o.config + " could not be read");
    engine::Application::SetIdentifier(engine::Configuration::Get("app.identifier", "com.velloran.bastrow"));
}

}  // namespace

int RunGame(const Options& o) {
    if (o.report) engine::Log::SetConsoleEnabled(false);
    LoadConfiguration(o);
    auto start = std::chrono::steady_clock::now();

    engine::SceneManager::Register("Empty", [](engine::Scene&) {});
    std::string first = o.scene.empty() ? "Empty" : o.scene;
    if (!engine::SceneManager::LoadSceneNow(first)) {
        std::cerr << "bastrow: no scene named \"" << first << "\"\n";
        return 2;
    }

    if (!o.headless) {
        std::cerr << "bastrow: the window is not built yet; running headless\n";
    }
    long frames = o.frames >= 0 ? o.frames : 60;
    engine::Application::RunHeadless(frames, 1.0 / 60.0);

    if (o.report) {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("{\"frames\":%ld,\"scene\":\"%s\",\"elapsed_ms\":%.1f}\n", engine::Time::frameCount(),
                    engine::SceneManager::GetActiveScene().name().c_str(), ms);
    }
    return 0;
}

}  // namespace app
