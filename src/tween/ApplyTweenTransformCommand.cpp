/*
 * Carries out a text command such as CopyTransformTo=EndingVector on one TweenTransforms of a
 * named scene object. The command is split and checked, then the object and the tween are looked
 * up, and only after that is a field set and ApplyEditingCommands called. A failed check returns
 * false, with a message if the caller passed a string for it, and leaves the tween untouched.
 */
#include "tween/ApplyTweenTransformCommand.h"

#include <array>
#include <utility>

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "tween/TweenTransforms.h"

namespace Velloran::Bastrow {

namespace {

// The numbers are cast to both CopyTransforms and SetTransforms, so they must agree with the two
// enums. None may be 0, which marks an unknown name below.
constexpr std::array<std::pair<std::string_view, int>, 3> kTargets{{
    {"StartingVector", 1},
    {"EndingVector", 2},
    {"DefaultVector", 3},
}};

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

bool ApplyTweenTransformCommand(engine::Scene& scene, std::string_view objectName, std::string_view command,
                                std::string* error, int tweenIndex) {
    const auto eq = command.find('=');
    if (eq == std::string_view::npos)
        return Fail(error, "expected CopyTransformTo=<vector> or SetTransformTo=<vector>, got \"" +
                               std::string(command) + "\"");
    // For CopyTransformTo=EndingVector the sign is at position 15: field takes the 15 characters
    // before it, target the rest after it. Spaces are not trimmed, so they make a name unknown.
    const std::string_view field = command.substr(0, eq);
    const std::string_view target = command.substr(eq + 1);
    if (field != "CopyTransformTo" && field != "SetTransformTo")
        return Fail(error, "unknown editing command \"" + std::string(field) +
                               "\" (expected CopyTransformTo or SetTransformTo)");
    int value = 0;
    for (const auto& [name, v] : kTargets)
        if (name == target) value = v;
    if (value == 0)
        return Fail(error, "unknown vector \"" + std::string(target) +
                               "\" (expected StartingVector, EndingVector or DefaultVector)");

    engine::SceneObject* object = scene.Find(std::string(objectName));
    if (!object) return Fail(error, "no object named \"" + std::string(objectName) + "\" in the scene");
    const auto tweens = object->GetAll<TweenTransforms>();
    // tweenIndex counts from 0 among this object's TweenTransforms; with two of them, 0 and 1 are
    // accepted.
    if (tweenIndex < 0 || tweenIndex >= static_cast<int>(tweens.size()))
        return Fail(error, "object \"" + std::string(objectName) + "\" has " + std::to_string(tweens.size()) +
                               " TweenTransforms; index " + std::to_string(tweenIndex) + " does not exist");

    TweenTransforms* tween = tweens[static_cast<std::size_t>(tweenIndex)];
    if (field == "CopyTransformTo")
        tween->CopyTransformTo = static_cast<TweenTransforms::CopyTransforms>(value);
    else
        tween->SetTransformTo = static_cast<TweenTransforms::SetTransforms>(value);
    tween->ApplyEditingCommands();
    return true;
}

}  // namespace Velloran::Bastrow
