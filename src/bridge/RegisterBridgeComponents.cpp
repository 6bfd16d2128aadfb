/*
 * Makes three component types known to the component registry by name, together with the methods
 * that can be called by name on two of them. It stores nothing itself.
 */
#include "bridge/RegisterBridgeComponents.h"

#include "bridge/LeaderboardItemUI.h"
#include "bridge/TestGameOver.h"
#include "bridge/VexaBridge.h"
#include "engine/ComponentRegistry.h"

namespace Velloran {

void RegisterBridgeComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<VexaBridge>("VexaBridge");
    // The method strings match the members letter for letter, "Contine" included. Scene files
    // refer to these strings, so a changed spelling here no longer matches what a stored scene
    // holds.
    ComponentRegistry::RegisterMethod<VexaBridge>("VexaBridge", "HomeCallBackInternal",
                                                  &VexaBridge::HomeCallBackInternal);
    ComponentRegistry::RegisterMethod<VexaBridge>("VexaBridge", "ContineWithZindlesInternal",
                                                  &VexaBridge::ContineWithZindlesInternal);
    ComponentRegistry::RegisterMethod<VexaBridge>("VexaBridge", "ContineWithAdsInternal",
                                                  &VexaBridge::ContineWithAdsInternal);
    ComponentRegistry::Register<LeaderboardItemUI>("LeaderboardItemUI");
    ComponentRegistry::Register<TestGameOver>("TestGameOver");
    ComponentRegistry::RegisterMethod<TestGameOver>("TestGameOver", "TestGameOverMethod",
                                                    &TestGameOver::TestGameOverMethod);
}

}  // namespace Velloran
