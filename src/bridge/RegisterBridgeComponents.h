#pragma once

namespace Velloran {

// Registers "VexaBridge", "LeaderboardItemUI" and "TestGameOver" (with the operations buttons
// and animation events call) for scene files.
void RegisterBridgeComponents();

}  // namespace Velloran
