/*
 * Renders the effects and the music into one folder and describes them in a JSON manifest. The
 * manifest is built from the same effect table and music constants that WriteAudio renders from,
 * so its file names match what lands on disk.
 */
#include "sounds/AudioPack.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "sounds/MusicTrack.h"
#include "sounds/OggFile.h"
#include "sounds/SoundEffects.h"
#include "sounds/WavFile.h"

namespace sounds {

std::string AudioManifestJson() {
    nlohmann::ordered_json j;
    j["sampleRate"] = kSampleRate;
    j["note"] = "sfx is indexed by the PLAYSFX value; clips maps every clip name to its file";
    nlohmann::ordered_json sfx = nlohmann::ordered_json::array();
    nlohmann::ordered_json clips = nlohmann::ordered_json::object();
    for (const SoundEffect& e : SoundEffects()) {
        std::string file = std::string(e.name) + ".wav";
        sfx.push_back({{"id", e.id}, {"name", e.name}, {"file", file}, {"description", e.description}});
        clips[e.name] = file;
    }
    MusicInfo music = MusicTrackInfo();
    // Effects and music share one map, so an effect that was also called "Music" would lose its
    // entry here.
    clips["Music"] = kMusicFile;
    j["sfx"] = sfx;
    // Rounding to milliseconds hides float noise: 16 bars of 1.6 s are listed as 25.6.
    j["bgm"] = nlohmann::ordered_json::array(
        {{{"id", 0},
          {"name", "MainBGM"},
          {"file", kMusicFile},
          {"loop", true},
          {"bpm", static_cast<double>(music.bpm)},
          {"seconds", std::round(static_cast<double>(music.seconds) * 1000.0) / 1000.0}}});
    j["clips"] = clips;
    return j.dump(2) + "\n";
}

bool WriteAudio(const std::string& dir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        if (error) *error = "cannot create " + dir + ": " + ec.message();
        return false;
    }
    for (const SoundEffect& e : SoundEffects()) {
        if (!WriteWav(dir + "/" + e.name + ".wav", e.make(), kSampleRate, error)) return false;
    }
    if (!WriteOgg(dir + "/" + kMusicFile, RenderMusic(), kSampleRate, 0.35f, "Bastrow main theme", error))
        return false;
    // Reached only when every sound has been written, so a failed sound leaves the manifest
    // untouched, while files written before the failure stay.
    std::ofstream out(dir + "/audio.json", std::ios::binary);
    out << AudioManifestJson();
    if (!out) {
        if (error) *error = "cannot write " + dir + "/audio.json";
        return false;
    }
    return true;
}

}  // namespace sounds
