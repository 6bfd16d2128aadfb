#pragma once
// Writes every sound effect (one WAV per PLAYSFX id), the music (Ogg Vorbis) and
// audio.json, which maps clip names to files.

#include <string>

namespace sounds {

inline constexpr const char* kMusicFile = "Music.ogg";

std::string AudioManifestJson();
bool WriteAudio(const std::string& dir, std::string* error);

}  // namespace sounds
