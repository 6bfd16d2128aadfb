#pragma once

namespace Velloran::Bastrow {

// Collision layers of the game scene.
enum class LayerID : int { Player = 9, Stump = 10, Ball = 11, Boundary = 12, ScoreObject = 13 };

}  // namespace Velloran::Bastrow
