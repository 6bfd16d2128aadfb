#include "app/Game.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/DesktopLaunch.h"
#include "app/GameContent.h"
#include "app/MatchRunner.h"
#include "app/ScriptedTour.h"
#include "app/Services.h"
#include "engine/Application.h"
#include "engine/Configuration.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "screens/AssetBundleLoaderScene.h"
#include "wallet/WalletExampleScene.h"
#include "wallet/ZindlesEditor.h"
#include "webview/WebViewFactory.h"

namespace app {

namespace {

void LoadConfiguration(const Options& o) {
    // Later files override earlier ones; environment variables override all.
    if (const char* data = std::getenv("BASTROW_DATA_DIR"))
        engine::Configuration::LoadFile(std::string(data) + "/local.conf");
    if (!o.config.empty() && !engine::Configuration::LoadFile(o.config))
        engine::Log::Warning("Configuration file " + o.config + " could not be read");
    engine::Application::SetIdentifier(engine::Configuration::Get("app.identifier", "com.velloran.bastrow"));
}

// "shots/last.png" -> "shots/last": the tour's screenshots sit beside the closing one.
std::string ScreenshotStem(const std::string& screenshot) {
    if (screenshot.empty()) return {};
    std::string stem = screenshot;
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0) stem.resize(stem.size() - 4);
    return stem;
}

}  // namespace

int RunGame(const Options& o) {
    webview::WebViewFactory::PrepareProcess();  // before any thread starts
    if (o.report) engine::Log::SetConsoleEnabled(false);
    LoadConfiguration(o);
    auto start = std::chrono::steady_clock::now();
    // A windowed game is the one the desktop's links reach; headless runs stay out of it.
    if (!o.headless) {
        switch (BeginDesktopLaunch(o.url)) {
            case DesktopLaunch::HandedOver:
                std::cout << "bastrow: the link went to the game that is already running\n";
                return 0;
            case DesktopLaunch::Refused:
                std::cerr << "bastrow: the game is already running and did not take the link (it is not "
                             "one of the game's own)\n";
                return 2;
            case DesktopLaunch::Start:
                break;
        }
    }

    RegisterGameContent();
    RegisterWalletExample();
    Velloran::Bastrow::RegisterAssetBundleLoader();
    ZindlesSDK::ZindlesEditor::SetDevelopmentHost(o.dev);
    if (!engine::SceneManager::HasScene("Empty"))
        engine::SceneManager::Register("Empty", [](engine::Scene&) {});
    // A run opens on the start-up scene: the wallet client, the bridge and the main menu.
    std::string first =
        o.scene.empty() ? (engine::SceneManager::HasScene("Start") ? "Start" : "Empty") : o.scene;
    // A scripted player that starts at the main menu plays the whole game, not one innings.
    std::unique_ptr<ScriptedTour> tour;
    Options runnerOptions = o;
    if (first == "Start" && !o.autoplay.empty()) {
        tour = std::make_unique<ScriptedTour>(AutoplayStyle(o), static_cast<std::uint32_t>(o.seed),
                                              &std::cout, ScreenshotStem(o.screenshot));
        runnerOptions.autoplay.clear();
        // Nobody is there to approve a payment page: the transfer approves itself unless the
        // configuration says otherwise.
        if (!engine::Configuration::Has("wallet.use_autoapproval"))
            engine::Configuration::Set("wallet.use_autoapproval", "true");
    }
    if (!engine::SceneManager::LoadSceneNow(first)) {
        std::cerr << "bastrow: no scene named \"" << first << "\"\n";
        return 2;
    }

    MatchRunner runner(runnerOptions);
    if (tour) {
        tour->Install();
        runner.SetFinished([&tour] { return tour->finished(); });
    }
    runner.OpenBackends();
    // Headless frames run unpaced, so each one waits briefly for the services' answers.
    Services services(/*waitForNetwork=*/!runner.windowed());
    if (o.dev) {
        // The developer signs in with a token from the wallet's page, pasted into the panel.
        if (runner.windowed()) {
            ZindlesSDK::ZindlesEditor::Open();
        } else {
            engine::Log::Warning("--dev: the development sign-in panel needs the window");
        }
    }

    int code = runner.Run();
    if (!runner.SaveScreenshot() && code == 0) code = 1;

    if (tour && !tour->failure().empty()) {
        std::cerr << "bastrow: the scripted game stopped: " << tour->failure() << "\n";
        if (code == 0) code = 3;
    }
    if (o.report && tour) {
        std::printf("{\"tour\":%s,\"events\":%s}\n", tour->ReportJson().c_str(),
                    services.ReportedEventsJson().c_str());
        std::fflush(stdout);
    } else if (o.report && !runner.PrintReport()) {
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("{\"frames\":%ld,\"scene\":\"%s\",\"elapsed_ms\":%.1f,\"events\":%s}\n",
                    engine::Time::frameCount(), engine::SceneManager::GetActiveScene().name().c_str(), ms,
                    services.ReportedEventsJson().c_str());
        std::fflush(stdout);
    }
    // Routines still waiting for an answer end with their objects before the process does.
    engine::World::Get().Reset();
    // Closing checkpoints the settings into their file and leaves no WAL behind.
    engine::Settings::Close();
    EndDesktopLaunch();
    return code;
}

}  // namespace app
