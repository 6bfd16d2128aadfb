/*
 * Registers component types, then sound clips, then scene files, so that RunGame can afterwards
 * pick its first scene by name and load it.
 */
#include "app/GameContent.h"

#include "ads/RegisterAdComponents.h"
#include "bridge/RegisterBridgeComponents.h"
#include "bridge/RegisterBridgeUIComponents.h"
#include "engine/EngineComponents.h"
#include "engine/scene/SceneFile.h"
#include "match/RegisterMatchComponents.h"
#include "match/SoundPack.h"
#include "screens/RegisterScreenComponents.h"
#include "tween/RegisterTweenComponents.h"
#include "wallet/RegisterWalletComponents.h"

namespace app {

void RegisterGameContent() {
    engine::RegisterEngineComponents();
    Velloran::Bastrow::RegisterTweenComponents();
    Velloran::Bastrow::RegisterMatchComponents();
    Velloran::Bastrow::RegisterScreenComponents();
    ZindlesSDK::RegisterWalletComponents();
    Velloran::RegisterBridgeComponents();
    Velloran::RegisterBridgeUIComponents();
    RegisterAdComponents();
    // Clips first: scene files name them.
    Velloran::Bastrow::SoundPack::RegisterDefault();
    // Must run before RunGame picks its first scene: without a --scene option it asks for "Start",
    // and falls back to "Empty" if no such scene is registered.
    engine::SceneFile::RegisterAll();
}

}  // namespace app
