/*
 * Maps component types and their member functions to string names in engine::ComponentRegistry.
 * The tweens go through one template that gives each the same seven playback calls;
 * TweenTransforms adds two of its own, and TweenSequence, which does not derive from TweenBase, is
 * registered by hand. Scenes and animation events refer to these strings, so renaming one breaks
 * the data that uses it.
 */
#include "tween/RegisterTweenComponents.h"

#include <string>

#include "engine/ComponentRegistry.h"
#include "tween/TweenAlpha.h"
#include "tween/TweenColor.h"
#include "tween/TweenSequence.h"
#include "tween/TweenTransforms.h"
#include "tween/TweenValue.h"
#include "tween/TweenVector.h"

namespace Velloran::Bastrow {

namespace {

using engine::ComponentRegistry;

// T needs the whole TweenBase playback interface; calls it only inherits still resolve through
// &T::. TweenColor also has a two-colour Begin, so the pointer type RegisterMethod expects has to
// select the overload without arguments.
template <class T>
void RegisterTween(const std::string& name) {
    ComponentRegistry::Register<T>(name);
    ComponentRegistry::RegisterMethod<T>(name, "Begin", &T::Begin);
    ComponentRegistry::RegisterMethod<T>(name, "BeginInstantly", &T::BeginInstantly);
    ComponentRegistry::RegisterMethod<T>(name, "SwitchTargets", &T::SwitchTargets);
    ComponentRegistry::RegisterMethod<T>(name, "Pause", &T::Pause);
    ComponentRegistry::RegisterMethod<T>(name, "Stop", &T::Stop);
    ComponentRegistry::RegisterMethod<T>(name, "Resume", &T::Resume);
    ComponentRegistry::RegisterMethod<T>(name, "Reset", &T::Reset);
}

}  // namespace

void RegisterTweenComponents() {
    RegisterTween<TweenValue>("TweenValue");
    RegisterTween<TweenAlpha>("TweenAlpha");
    RegisterTween<TweenColor>("TweenColor");
    RegisterTween<TweenVector>("TweenVector");

    RegisterTween<TweenTransforms>("TweenTransforms");
    ComponentRegistry::RegisterMethod<TweenTransforms>("TweenTransforms", "UpdateTransformProperty",
                                                       &TweenTransforms::UpdateTransformProperty);
    ComponentRegistry::RegisterMethod<TweenTransforms>("TweenTransforms", "RebalanceRotations",
                                                       &TweenTransforms::RebalanceRotations);

    // The group calls have names of their own, so an event naming a single tween's Begin does not
    // match a sequence.
    const std::string seq = "TweenSequence";
    ComponentRegistry::Register<TweenSequence>(seq);
    ComponentRegistry::RegisterMethod<TweenSequence>(seq, "BeginSequence", &TweenSequence::BeginSequence);
    ComponentRegistry::RegisterMethod<TweenSequence>(seq, "StopSequence", &TweenSequence::StopSequence);
    ComponentRegistry::RegisterMethod<TweenSequence>(seq, "ResetSequence", &TweenSequence::ResetSequence);
    ComponentRegistry::RegisterMethod<TweenSequence>(seq, "ResumeSequence", &TweenSequence::ResumeSequence);
    ComponentRegistry::RegisterMethod<TweenSequence>(seq, "ResetAndPlaySequence",
                                                     &TweenSequence::ResetAndPlaySequence);
}

}  // namespace Velloran::Bastrow
