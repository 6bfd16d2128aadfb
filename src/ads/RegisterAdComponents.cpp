/*
 * Makes two ad components and one AdManager method available by name.
 */
#include "ads/RegisterAdComponents.h"

#include "ads/AdManager.h"
#include "ads/AdPlacements.h"
#include "engine/ComponentRegistry.h"

void RegisterAdComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<AdManager>("AdManager");
    // Lookup uses the string, so renaming the C++ method should leave this text unchanged.
    ComponentRegistry::RegisterMethod<AdManager>("AdManager", "DisplayBannerAdsInternal",
                                                 &AdManager::DisplayBannerAdsInternal);
    ComponentRegistry::Register<AdPlacements>("AdPlacements");
}
