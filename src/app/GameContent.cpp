#include "app/GameContent.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "bridge/RegisterBridgeComponents.h"
#include "bridge/RegisterBridgeUIComponents.h"
#include "engine/Assets.h"
#include "engine/EngineComponents.h"
#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Navigation.h"
#include "match/RegisterMatchComponents.h"
#include "screens/RegisterScreenComponents.h"
#include "tween/RegisterTweenComponents.h"
#include "wallet/RegisterWalletComponents.h"

namespace app {

int RegisterSoundPack(const std::string& manifestPath) {
    std::ifstream in(manifestPath);
    if (!in) {
        engine::Log::Warning("Sound pack " + manifestPath + " cannot be read");
        return 0;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.contains("clips") || !root["clips"].is_object()) {
        engine::Log::Warning("Sound pack " + manifestPath + " has no clips");
        return 0;
    }
    // The clips' files sit beside the manifest.
    std::string folder = manifestPath.substr(0, manifestPath.find_last_of('/') + 1);
    int n = 0;
    for (auto it = root["clips"].begin(); it != root["clips"].end(); ++it) {
        if (!it->is_string()) continue;
        std::string file = it->get<std::string>();
        if (file.empty() || file.find('/') != std::string::npos || file.find("..") != std::string::npos) continue;
        engine::AudioClip::Register(it.key(), folder + file);
        ++n;
    }
    return n;
}

void RegisterGameContent() {
    engine::RegisterEngineComponents();
    Velloran::Bastrow::RegisterTweenComponents();
    Velloran::Bastrow::RegisterMatchComponents();
    Velloran::Bastrow::RegisterScreenComponents();
    // The start-up scene places the wallet client, the bridge and the main menu.
    ZindlesSDK::RegisterWalletComponents();
    Velloran::RegisterBridgeComponents();
    Velloran::RegisterBridgeUIComponents();
    RegisterSoundPack(engine::Assets::Path("audio/audio.json"));
    engine::SceneFile::RegisterAll();
    engine::ui::Navigation::LoadGraph(engine::Assets::Path("ui/navigation.json"));
}

}  // namespace app
