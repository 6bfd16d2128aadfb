#pragma once

namespace Velloran {

// Registers the main menu's bridge component "VexaBridgeUI" for scene files.
void RegisterBridgeUIComponents();

}  // namespace Velloran
