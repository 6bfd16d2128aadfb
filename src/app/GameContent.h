#pragma once
// What the game's scenes are made of, made known before the first scene loads.
#include <string>

namespace app {

// Component types of every module, the scene files in the assets' scenes folder, the
// sound pack's clips (assets/audio/audio.json) and the menus' screen graph
// (assets/ui/navigation.json). Safe to call again.
void RegisterGameContent();

// Registers each clip of a sound pack manifest under its name; returns how many (0 when the
// manifest cannot be read).
int RegisterSoundPack(const std::string& manifestPath);

}  // namespace app
