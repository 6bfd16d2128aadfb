#pragma once
// Animator controllers and their clips as JSON files in assets/animations (the format is
// described in assets/animations/README.md).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"

namespace engine {

class AnimationFile {
public:
    // The controller of assets/animations/<name>.json, read once and then shared; its problems
    // are logged as warnings. Null when the file is missing or not a controller.
    static std::shared_ptr<const AnimatorController> Load(std::string_view name);
    // A linked controller from JSON text. Every problem is added as "<source>: ..."; parts
    // that are wrong are left out. Null when the text is not JSON or not an object.
    static std::shared_ptr<AnimatorController> Parse(std::string_view text, std::string_view source,
                                                     std::vector<std::string>& problems);
    static void ClearCache();
};

}  // namespace engine
