/*
 * Reads a JSON manifest and registers one audio clip for each usable entry of its "clips" object,
 * keyed by the entry's name. An unreadable file or a missing object logs a warning and gives 0. A
 * bad entry is skipped and the rest still go in.
 */
#include "match/SoundPack.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/audio/AudioClip.h"

namespace Velloran::Bastrow {

int SoundPack::Register(const std::string& manifestPath) {
    std::ifstream in(manifestPath);
    if (!in) {
        engine::Log::Warning("Sound pack " + manifestPath + " cannot be read");
        return 0;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, malformed text gives a discarded value, which the next check turns into
    // 0.
    nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.contains("clips") || !root["clips"].is_object()) {
        engine::Log::Warning("Sound pack " + manifestPath + " has no clips");
        return 0;
    }
    // Keeps the slash: "audio/audio.json" gives "audio/". Without a slash, npos + 1 wraps to 0 and
    // the folder is empty.
    const std::string folder = manifestPath.substr(0, manifestPath.find_last_of('/') + 1);
    int n = 0;
    for (auto it = root["clips"].begin(); it != root["clips"].end(); ++it) {
        if (!it->is_string()) continue;
        const std::string file = it->get<std::string>();
        if (file.empty() || file.find('/') != std::string::npos || file.find('\\') != std::string::npos ||
            file.find("..") != std::string::npos) {
            engine::Log::Warning("Sound pack " + manifestPath + ": \"" + file +
                                 "\" is not a file name; left out");
            continue;
        }
        engine::AudioClip::Register(it.key(), folder + file);
        ++n;
    }
    return n;
}

int SoundPack::RegisterDefault() {
    return Register(engine::Assets::Path("audio/audio.json"));
}

}  // namespace Velloran::Bastrow
