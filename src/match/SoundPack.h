#pragma once
// The match's sound pack: assets/audio/audio.json names every clip and its file.
#include <string>

namespace Velloran::Bastrow {

class SoundPack {
public:
    // Registers each clip of the manifest under its name, its file beside the manifest, so
    // that AudioManager and AudioSource find them by name. Returns how many (0 when the
    // manifest cannot be read). File names with a folder in them are refused.
    static int Register(const std::string& manifestPath);
    // The game's own pack in the assets folder.
    static int RegisterDefault();
};

}  // namespace Velloran::Bastrow
