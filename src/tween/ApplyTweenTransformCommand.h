#pragma once
// Runs a TweenTransforms editing command on a tween of a loaded scene, for the scene tool:
// no scene editor runs here to press the one-shot CopyTransformTo / SetTransformTo buttons.
//
//   command: "CopyTransformTo=StartingVector" | "CopyTransformTo=EndingVector" |
//   "CopyTransformTo=DefaultVector"
//          | "SetTransformTo=StartingVector"  | "SetTransformTo=EndingVector"  |
//          "SetTransformTo=DefaultVector"
//
// The tween is the tweenIndex-th TweenTransforms (in component order) on the first object of
// the scene named objectName. Copy commands change the tween's vectors; set commands change
// the object's transform. Returns false, with the reason in *error, when nothing was applied.
#include <string>
#include <string_view>

namespace engine {
class Scene;
}

namespace Velloran::Bastrow {

bool ApplyTweenTransformCommand(engine::Scene& scene, std::string_view objectName, std::string_view command,
                                std::string* error = nullptr, int tweenIndex = 0);

}  // namespace Velloran::Bastrow
