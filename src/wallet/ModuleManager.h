#pragma once
#include <string_view>

#include "engine/Component.h"

// Probes for optional modules linked into the game.
class ModuleManager : public engine::Component {
public:
    // True when the PlayFab module's namespace is "Playfab", compared exactly. The module this
    // game links uses the namespace "PlayFab", so the exact comparison answers false.
    static bool IsPlayfabSDKInstalled();

    // Whether a namespace with exactly this name (letter case included) is linked into the
    // game. The build names the namespaces of its optional modules.
    static bool IsNamespaceLoaded(std::string_view name);
};
