#pragma once
#include <string_view>

namespace engine {

// What a layer of an Animator is playing. The names point into the controller, which the
// Animator keeps alive; don't hold an info across a controller change.
struct AnimatorStateInfo {
    std::string_view name;  // empty when the layer plays nothing
    std::string_view layerName;
    float normalizedTime = 0;  // whole loops plus the fraction of the current one
    float length = 0;          // of the clip, in seconds
    float speed = 1;
    bool loop = false;

    // The state's own name, or "Layer.State".
    bool IsName(std::string_view stateName) const {
        if (name.empty()) return false;
        if (stateName == name) return true;
        return stateName.size() == layerName.size() + 1 + name.size() &&
               stateName.substr(0, layerName.size()) == layerName && stateName[layerName.size()] == '.' &&
               stateName.substr(layerName.size() + 1) == name;
    }
};

}  // namespace engine
