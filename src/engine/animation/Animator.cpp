/*
 * Plays an AnimatorController on a scene object: each update moves every layer through its states,
 * fires clip events and writes curve values to the object and its descendants. Advance steps the
 * layers in order; a step tries transitions, moves the time on, fires the events passed and then
 * applies the curves. The controller is shared and read-only, while parameter values and each
 * layer's state, time and loop count live here, matched to it by index. Event handlers can call
 * back into this object, so the steps return false when the rest of the update must be given up.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Archive.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/animation/AnimationFile.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/AssetPreparer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
// More whole loops than this in one update only repeat the same events.
constexpr int kMaxLoopsPerUpdate = 64;
}  // namespace

// An unlinked controller lacks the indexes that playback uses. It is linked in a private copy, as
// the one passed in is const and may be shared. Null removes the current controller and its
// layers.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    if (controller && !controller->linked()) {
        auto copy = std::make_shared<AnimatorController>(*controller);
        for (const auto& p : copy->Link()) Log::Warning("Animator controller \"" + copy->name + "\": " + p);
        controller = std::move(copy);
    }
    controller_ = std::move(controller);
    controllerName_ = controller_ ? controller_->name : std::string();
    // Parameters and layers must both be in place before RestartLayers, because entering a state
    // writes parameters and indexes the layers.
    parameters_.clear();
    if (controller_)
        for (const auto& p : controller_->parameters)
            parameters_.push_back(p.type == AnimatorControllerParameterType::Int ? p.defaultInt : 0);
    // Every layer gets a fresh state, so nothing from the previous controller's playback carries
    // over.
    layers_.assign(controller_ ? controller_->layers.size() : 0, LayerState{});
    RestartLayers();
}

void Animator::RestartLayers() {
    if (!controller_) return;
    for (std::size_t i = 0; i < layers_.size(); ++i) Enter(i, controller_->layers[i].defaultStateIndex);
}

// Enabling starts the layers over from their default states. Triggers left from before are cleared
// so they cannot cause a transition now, while integers keep their values unless a state's onEnter
// sets them.
void Animator::OnEnabled() {
    if (!controller_) return;
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (controller_->parameters[i].type == AnimatorControllerParameterType::Trigger) parameters_[i] = 0;
    RestartLayers();
}

void Animator::Update() {
    Advance(Time::frameTime());
}

void Animator::Serialize(Archive& a) {
    // Works on a copy of the name, so that after reading, the new name can be compared with the
    // current one.
    std::string name = controllerName_;
    a.Field("controller", name);
    a.Field("speed", speed_);
    if (!a.IsReading()) return;
    speed_ = std::max(speed_, 0.0f);
    // Reading back the same name leaves playback running instead of restarting it, and an empty
    // name keeps the current controller.
    if (name.empty() || name == controllerName_) return;
    if (auto c = AnimationFile::Load(name))
        SetController(std::move(c));
    else
        controllerName_ = name;  // kept so that writing the scene back loses nothing
}

// Common lookup for the parameter methods. An unknown name and a wrong type both give a warning
// and -1, upon which setters do nothing and GetInteger returns 0. The op text names the calling
// method in the warning.
int Animator::ParameterIndex(std::string_view name, AnimatorControllerParameterType type,
                             const char* op) const {
    int i = controller_ ? controller_->FindParameter(name) : -1;
    if (i < 0 || controller_->parameters[static_cast<std::size_t>(i)].type != type) {
        Log::Warning(std::string("Animator on \"") + sceneObject().name() + "\": " + op + " on " +
                     (i < 0 ? "unknown parameter \"" : "parameter of another type \"") + std::string(name) +
                     "\"");
        return -1;
    }
    return i;
}

void Animator::SetTrigger(std::string_view name) {
    int i = ParameterIndex(name, AnimatorControllerParameterType::Trigger, "SetTrigger");
    // The trigger stays set until a transition that tests it is taken, ResetTrigger is called or
    // the animator is enabled again. Setting it twice before then counts once.
    if (i >= 0) parameters_[static_cast<std::size_t>(i)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    int i = ParameterIndex(name, AnimatorControllerParameterType::Trigger, "ResetTrigger");
    if (i >= 0) parameters_[static_cast<std::size_t>(i)] = 0;
}

void Animator::SetInteger(std::string_view name, int value) {
    int i = ParameterIndex(name, AnimatorControllerParameterType::Int, "SetInteger");
    if (i >= 0) parameters_[static_cast<std::size_t>(i)] = value;
}

int Animator::GetInteger(std::string_view name) const {
    int i = ParameterIndex(name, AnimatorControllerParameterType::Int, "GetInteger");
    return i >= 0 ? parameters_[static_cast<std::size_t>(i)] : 0;
}

// Jumps straight to a state, past all transitions and conditions. A negative layer searches the
// layers in order and uses the first that has the state; otherwise just that layer is searched.
// Playing the current state restarts it.
void Animator::Play(std::string_view stateName, int layer) {
    if (controller_) {
        for (std::size_t i = 0; i < layers_.size(); ++i) {
            if (layer >= 0 && static_cast<std::size_t>(layer) != i) continue;
            int s = controller_->layers[i].FindState(stateName);
            if (s >= 0) {
                Enter(i, s);
                return;
            }
        }
    }
    Log::Warning("Animator on \"" + sceneObject().name() + "\": no state \"" + std::string(stateName) +
                 "\" to play");
}

// Null covers no controller, a layer out of range and a layer with no current state. The pointer
// leads into the controller, so it must not be kept beyond it.
const AnimatorState* Animator::StateOf(std::size_t layer) const {
    if (!controller_ || layer >= layers_.size() || layers_[layer].state < 0) return nullptr;
    return &controller_->layers[layer].states[static_cast<std::size_t>(layers_[layer].state)];
}

float Animator::NormalizedTime(std::size_t layer) const {
    const AnimatorState* s = StateOf(layer);
    if (!s) return 0;
    const LayerState& ls = layers_[layer];
    float len = s->clip ? s->clip->length : 0;
    // With a length of 2, one finished loop and time 0.5 the result is 1.25. A state without a
    // clip, or with a clip of no length, counts as finished at 1, so an exit time of up to 1 does
    // not hold it back.
    return len > 0 ? static_cast<float>(ls.loops) + ls.time / len : 1.0f;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
    AnimatorStateInfo info;
    if (layerIndex < 0 || static_cast<std::size_t>(layerIndex) >= layers_.size()) return info;
    auto li = static_cast<std::size_t>(layerIndex);
    info.layerName = controller_->layers[li].name;
    if (const AnimatorState* s = StateOf(li)) {
        info.name = s->name;
        info.length = s->clip ? s->clip->length : 0;
        info.speed = s->speed;
        info.loop = s->loop;
        info.normalizedTime = NormalizedTime(li);
    }
    return info;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    if (!controller_) return -1;
    for (std::size_t i = 0; i < controller_->layers.size(); ++i)
        if (controller_->layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

std::string_view Animator::GetCurrentStateName(std::string_view layerName) const {
    return GetCurrentAnimatorStateInfo(GetLayerIndex(layerName)).name;
}

// Every change of state goes through here, from transitions, Play and restarts. The entry count
// rises even when the same state is entered again, which is how FireEvents notices that a handler
// changed the playback under it.
void Animator::Enter(std::size_t layer, int state) {
    LayerState& ls = layers_[layer];
    ls.state = state;
    ls.time = 0;
    ls.loops = 0;
    ls.entering = true;
    ++entries_;
    const AnimatorState* s = StateOf(layer);
    // One slot per curve of the new clip; -1 matches no key, so the first sample always sets the
    // sprite.
    ls.spriteKeys.assign(s && s->clip ? s->clip->curves.size() : 0, -1);
    if (!s) return;
    // These values are in place before the next transition test, so they can steer where the new
    // state leads.
    for (const auto& set : s->onEnter)
        if (set.parameterIndex >= 0) parameters_[static_cast<std::size_t>(set.parameterIndex)] = set.value;
}

// All conditions must hold, and a transition with none depends only on its exit time. An
// unresolved target or parameter makes it fail, which also keeps negative indexes away from the
// lookups.
bool Animator::Holds(const AnimatorStateTransition& t, std::size_t layer) const {
    if (t.destinationIndex < 0) return false;
    for (const auto& c : t.conditions) {
        if (c.parameterIndex < 0) return false;
        int v = parameters_[static_cast<std::size_t>(c.parameterIndex)];
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v != 0;
                break;
            case AnimatorConditionMode::Equals:
                ok = v == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v != c.threshold;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.threshold;
                break;
        }
        if (!ok) return false;
    }
    // The time includes finished loops, so an exit time of 1.5 on a looping clip is reached
    // halfway through the second pass and stays reached.
    return !t.hasExitTime || NormalizedTime(layer) >= t.exitTime;
}

// Takes at most one transition per call. The any-state list goes before the state's own, and in
// both the first that holds wins, so the order in the file is the priority.
bool Animator::TryTransitions(std::size_t layer) {
    const AnimatorControllerLayer& def = controller_->layers[layer];
    const LayerState& ls = layers_[layer];
    const AnimatorStateTransition* taken = nullptr;
    for (const auto& t : def.anyStateTransitions) {
        // Without this an any-state transition whose condition stays true would restart its target
        // on every update.
        if (t.destinationIndex == ls.state && !t.canTransitionToSelf) continue;
        if (Holds(t, layer)) {
            taken = &t;
            break;
        }
    }
    if (!taken)
        if (const AnimatorState* s = StateOf(layer))
            for (const auto& t : s->transitions)
                if (Holds(t, layer)) {
                    taken = &t;
                    break;
                }
    if (!taken) return false;
    // Only the transition taken uses up its triggers; those tested by the others stay set.
    // Clearing comes before Enter, so that a value set by the new state's onEnter survives.
    for (const auto& c : taken->conditions)
        if (c.mode == AnimatorConditionMode::If) parameters_[static_cast<std::size_t>(c.parameterIndex)] = 0;
    Enter(layer, taken->destinationIndex);
    return true;
}

void Animator::WarnOnce(const std::string& message) {
    // The full text is the key, so the same trouble on another clip or child is still reported
    // once.
    if (std::find(warned_.begin(), warned_.end(), message) != warned_.end()) return;
    warned_.push_back(message);
    Log::Warning(message);
}

// Fires the events after from up to and including to, and those at from itself only when asked.
// Steps from 0 to 0.1 and 0.1 to 0.2 thus fire an event at 0.1 once, in the first. False means the
// caller must stop working on this layer.
bool Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom) {
    if (clip.events.empty()) return true;
    const std::uint64_t entries = entries_;
    for (const auto& e : clip.events) {
        // Events are sorted by time, so none of the later ones can be due.
        if (e.time > to) break;
        if (e.time < from || (e.time == from && !includeFrom)) continue;
        if (ComponentRegistry::Invoke(sceneObject(), e.functionName) == 0)
            WarnOnce("Animation event \"" + e.functionName + "\" of clip \"" + clip.name + "\" on \"" +
                     sceneObject().name() + "\" has no receiver");
        // The handler may have played another state, or disabled or deactivated us.
        if (entries_ != entries || !Running()) return false;
    }
    return true;
}

// Advances one layer by dt seconds, already scaled by the animator's speed. Transitions are tried
// first, so a trigger set since the last update takes effect before time moves, and the new state
// plays in this same step.
bool Animator::StepLayer(std::size_t layer, float dt) {
    TryTransitions(layer);
    const AnimatorState* s = StateOf(layer);
    if (!s) return true;
    LayerState& ls = layers_[layer];
    const float len = s->clip ? std::max(s->clip->length, 0.0f) : 0.0f;
    const float d = dt * std::max(s->speed, 0.0f);
    float from = ls.time;
    // Only the first step after entry includes its starting time. That fires an event at 0 once,
    // and not again when a later step starts from the same point.
    bool includeFrom = ls.entering;
    ls.entering = false;

    if (!s->loop || len <= 0) {
        // The time stops at the end: from 0.9 with a step of 0.3 and a length of 1 gives 1.
        // Without a clip the length is 0, so the state ends in its first step.
        float to = std::min(from + d, len);
        ls.time = to;
        if (s->clip && !FireEvents(*s->clip, from, to, includeFrom)) return false;
        if (!ApplyLayer(layer)) return false;
        // A finished state first gets another chance at its transitions, as an exit time may only
        // now be reached. If none holds, the layer falls back to its default state; the default
        // state itself stays on its last frame.
        if (to >= len && !TryTransitions(layer) && ls.state != controller_->layers[layer].defaultStateIndex)
            Enter(layer, controller_->layers[layer].defaultStateIndex);
        return true;
    }

    float t = from + d;
    // With length 1, time 0.8 and a step of 1.5, t starts at 2.3. The passes fire events up to 1,
    // then from 0 to 1, and the rest from 0 to 0.3 follows after the loop, with two loops counted.
    for (int loops = 0; t >= len; ++loops) {
        // Events up to and including the end, then the next cycle from its start.
        if (!FireEvents(*s->clip, from, len, includeFrom)) return false;
        t -= len;
        ++ls.loops;
        from = 0;
        includeFrom = true;
        // Cuts what remains to less than one cycle, which ends the loop. The cycles dropped here
        // fire no events and are not added to the loop count.
        if (loops == kMaxLoopsPerUpdate) t = std::fmod(t, len);
    }
    ls.time = t;
    // If a handler changed the state or stopped the animator, the old clip's values must not be
    // written any more.
    return FireEvents(*s->clip, from, t, includeFrom) && ApplyLayer(layer);
}

void Animator::Advance(float dt) {
    // With no time passing nothing happens at all: no transition is tried and a set trigger waits.
    if (!controller_ || dt <= 0 || speed_ <= 0) return;
    const auto keep = controller_;  // an event may replace the controller
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        // The speeds multiply: an animator speed of 2 and a state speed of 0.5 play at normal
        // rate. A false result ends the update for the later layers too.
        if (!StepLayer(i, dt * speed_)) return;
        if (controller_ != keep) return;
    }
}

// Layers are applied in order without blending, so when two drive the same property the later one
// wins. False means that the animator stopped running part way through.
bool Animator::ApplyLayer(std::size_t layer) {
    const AnimatorState* s = StateOf(layer);
    if (!s || !s->clip) return true;
    LayerState& ls = layers_[layer];
    const auto& curves = s->clip->curves;
    for (std::size_t k = 0; k < curves.size(); ++k) {
        ApplyCurve(curves[k], ls.time, ls.spriteKeys[k]);
        if (!Running()) return false;  // an "active" curve switched us off
    }
    return true;
}

void Animator::ApplyCurve(const AnimationCurve& curve, float time, int& spriteKey) {
    if (curve.keys.empty()) return;
    // The path is looked up on every call, so a child added or renamed during play is picked up at
    // once.
    Transform* t = curve.path.empty() ? &transform() : transform().Find(curve.path);
    if (!t) {
        WarnOnce("Animation on \"" + sceneObject().name() + "\": no child \"" + curve.path + "\"");
        return;
    }
    const float v = curve.Evaluate(time);
    // Changes one axis in a copy and leaves the other two as they are, which lets separate curves
    // drive x, y and z.
    auto setAxis = [](Vector3 p, int axis, float value) {
        (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = value;
        return p;
    };
    switch (curve.property) {
        case AnimatedProperty::LocalPositionX:
        case AnimatedProperty::LocalPositionY:
        case AnimatedProperty::LocalPositionZ:
            // The axis is the distance from the X value, so LocalPositionY gives 1. This needs X,
            // Y and Z to stay adjacent and in that order in the enum; the rotation and scale cases
            // rely on the same.
            t->SetLocalPosition(setAxis(
                t->localPosition(),
                static_cast<int>(curve.property) - static_cast<int>(AnimatedProperty::LocalPositionX), v));
            break;
        case AnimatedProperty::LocalEulerAnglesX:
        case AnimatedProperty::LocalEulerAnglesY:
        case AnimatedProperty::LocalEulerAnglesZ:
            t->SetLocalEulerAngles(setAxis(
                t->localEulerAngles(),
                static_cast<int>(curve.property) - static_cast<int>(AnimatedProperty::LocalEulerAnglesX), v));
            break;
        case AnimatedProperty::LocalScaleX:
        case AnimatedProperty::LocalScaleY:
        case AnimatedProperty::LocalScaleZ:
            t->SetLocalScale(setAxis(
                t->localScale(),
                static_cast<int>(curve.property) - static_cast<int>(AnimatedProperty::LocalScaleX), v));
            break;
        case AnimatedProperty::ColliderOffsetX:
        case AnimatedProperty::ColliderOffsetY:
            // An object without a matching collider is passed over without a warning.
            if (auto* c = t->sceneObject().Get<Collider2D>()) {
                Vector2 o = c->offset();
                (curve.property == AnimatedProperty::ColliderOffsetX ? o.x : o.y) = v;
                c->SetOffset(o);
            }
            break;
        case AnimatedProperty::ColliderSizeX:
        case AnimatedProperty::ColliderSizeY:
            if (auto* c = t->sceneObject().Get<BoxCollider2D>()) {
                Vector2 size = c->size();
                (curve.property == AnimatedProperty::ColliderSizeX ? size.x : size.y) = v;
                c->SetSize(size);
            }
            break;
        case AnimatedProperty::Active: {
            bool on = v >= 0.5f;
            // The flag is written only when it differs, so holding a value does not call SetActive
            // on every update.
            if (t->sceneObject().IsActive() != on) t->sceneObject().SetActive(on);
            break;
        }
        case AnimatedProperty::Opacity: {
            SceneObject& g = t->sceneObject();
            // Only the first component found is changed, so on an object with a CanvasGroup the
            // sprite's own alpha stays untouched.
            if (auto* group = g.Get<ui::CanvasGroup>()) {
                group->SetAlpha(v);
            } else if (auto* sprite = g.Get<SpriteRenderer>()) {
                Color c = sprite->color();
                c.a = v;
                sprite->SetColor(c);
            } else if (auto* graphic = g.Get<ui::Graphic>()) {
                Color c = graphic->color();
                c.a = v;
                graphic->SetColor(c);
            }
            break;
        }
        case AnimatedProperty::Sprite: {
            int key = curve.KeyIndexAt(time);
            // While the key stays the same the sprite is not written, so one set by other code
            // remains until the next key. The size test covers curves with fewer names than keys.
            if (key == spriteKey || key < 0 || static_cast<std::size_t>(key) >= curve.sprites.size()) break;
            // Stored before the lookup, so a missing sprite or renderer is not tried again until
            // the key changes or the state is entered anew.
            spriteKey = key;  // looked up only when the key changes
            auto* renderer = t->sceneObject().Get<SpriteRenderer>();
            if (!renderer) break;
            const std::string& name = curve.sprites[static_cast<std::size_t>(key)];
            if (name.empty()) {
                renderer->SetSprite(nullptr);
            } else if (const Sprite* sprite = Sprites::Get(name)) {
                renderer->SetSprite(sprite);
            } else {
                WarnOnce("Animation on \"" + sceneObject().name() + "\": no sprite \"" + name + "\"");
            }
            break;
        }
    }
}

// Goes through the states of all layers, not just the current ones, so sprites that a later
// transition needs are included. A name used by several keys is passed on each time, and empty
// names are skipped as they stand for no sprite.
void Animator::PrepareAssets(AssetPreparer& preparer) const {
    if (!controller_) return;
    for (const AnimatorControllerLayer& layer : controller_->layers)
        for (const AnimatorState& state : layer.states) {
            if (!state.clip) continue;
            for (const AnimationCurve& curve : state.clip->curves)
                if (curve.property == AnimatedProperty::Sprite)
                    for (const std::string& name : curve.sprites)
                        if (!name.empty()) preparer.Sprite(Sprites::Get(name));
        }
}

}  // namespace engine
