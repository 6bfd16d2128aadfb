#pragma once

namespace engine {

// Makes the engine's own component types known to scene files by name: physics, animation,
// audio, rendering and UI. Safe to call again.
void RegisterEngineComponents();

}  // namespace engine
