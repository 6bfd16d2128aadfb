#pragma once
// What the game's scenes are made of, made known before the first scene loads.

namespace app {

// Component types of every module, the sound pack's clips (assets/audio/audio.json) and the
// scene files in the assets' scenes folder. Safe to call again.
void RegisterGameContent();

}  // namespace app
