/*
 * Keeps a process-wide table of clips by name, filled by Register or by the first Find that meets
 * a sound file. Callers get plain pointers, while the table owns the clips.
 */
#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <map>
#include <memory>

#include "engine/Assets.h"
#include "engine/Log.h"

namespace engine {

namespace {
// The transparent std::less<> lets find take a string_view without building a string.
std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& Clips() {
    static std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
    return clips;
}
}  // namespace

const AudioClip* AudioClip::Register(std::string name, std::string_view file) {
    auto& slot = Clips()[name];
    slot = std::make_unique<AudioClip>(std::move(name), Assets::Path(file));
    return slot.get();
}

const AudioClip* AudioClip::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    if (auto it = Clips().find(name); it != Clips().end()) return it->second.get();
    // Names come from scene files, which may arrive in a downloaded bundle: they stay inside
    // the sounds folder.
    if (name.front() == '/' || name.find("..") != std::string_view::npos ||
        name.find('\\') != std::string_view::npos) {
        Log::Warning("Sound name \"" + std::string(name) + "\" is not a file name in sounds/");
        return nullptr;
    }
    // The .ogg is tried first and wins when both exist. With the error_code overload, a failed
    // file check counts as no file instead of throwing.
    for (const char* ext : {".ogg", ".wav"}) {
        std::string rel = "sounds/" + std::string(name) + ext;
        std::error_code ec;
        if (std::filesystem::is_regular_file(Assets::Path(rel), ec)) return Register(std::string(name), rel);
    }
    // A miss is not remembered, so asking again checks the disk and warns again.
    Log::Warning("No sound \"" + std::string(name) + "\" in " + Assets::Path("sounds"));
    return nullptr;
}

void AudioClip::Clear() {
    Clips().clear();
}

}  // namespace engine
