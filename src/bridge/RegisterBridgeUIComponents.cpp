/*
 * Makes the menu's bridge component known to the component registry under its type name.
 */
#include "bridge/RegisterBridgeUIComponents.h"

#include "bridge/VexaBridgeUI.h"
#include "engine/ComponentRegistry.h"

namespace Velloran {

void RegisterBridgeUIComponents() {
    engine::ComponentRegistry::Register<VexaBridgeUI>("VexaBridgeUI");
}

}  // namespace Velloran
