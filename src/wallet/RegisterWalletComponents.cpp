/*
 * Ties each wallet component type to the string scene files know it by, so changing a string here
 * would leave scenes that use it without a match.
 */
#include "wallet/RegisterWalletComponents.h"

#include "engine/ComponentRegistry.h"
#include "wallet/ModuleManager.h"
#include "wallet/Zindles.h"
#include "wallet/ZindlesInit.h"
#include "wallet/ZindlesWebView.h"

namespace ZindlesSDK {

void RegisterWalletComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<ZindlesInit>("ZindlesInit");
    ComponentRegistry::Register<Zindles>("Zindles");
    ComponentRegistry::Register<ZindlesWebView>("ZindlesWebView");
    ComponentRegistry::Register<ModuleManager>("ModuleManager");
}

}  // namespace ZindlesSDK
