#pragma once
// Runs an AnimatorController on its object: advances each layer's state by the scaled frame
// time, takes transitions on triggers, integers and exit times, poses the object and its
// descendants from the current clips and fires the clips' events. Nothing moves and no
// event fires while the time scale is 0.
//
// Each update, layer by layer (later layers pose over earlier ones): the transitions are
// tried against the parameters as they are now; the state's time advances and every event
// whose time was crossed fires once (an event at 0 fires when the state is entered, one at
// the clip's length when it gets there); the clip poses the object and its descendants; a
// clip that ended without looping tries its transitions again and otherwise returns to the
// default state. Properties the new state does not animate keep their last values.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateInfo.h"

namespace engine {

class Archive;

class Animator : public Component {
public:
    // An unlinked controller is linked on a copy. Restarts every layer in its default state
    // and sets every parameter to its default.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;  // 0 for an unknown parameter

    // Starts the named state from its beginning: on the given layer, or with -1 on the first
    // layer that has it. The state is current at once; its pose and events follow in the
    // next update.
    void Play(std::string_view stateName, int layer = -1);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
    int GetLayerIndex(std::string_view layerName) const;  // -1 when there is none
    // The current state's name on the named layer; empty when there is no such layer.
    std::string_view GetCurrentStateName(std::string_view layerName) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }

    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed < 0 ? 0 : speed; }

    // Scene fields: "controller" (a file name in assets/animations, without ".json"), "speed".
    void Serialize(Archive& a) override;
    // The sprites its clips show.
    void PrepareAssets(AssetPreparer& preparer) const override;
    // Enabled again, it starts over in the default states; integers keep their values.
    void OnEnabled() override;
    void Update() override;

private:
    struct LayerState {
        int state = -1;
        float time = 0;
        int loops = 0;
        bool entering = true;         // events at time 0 still to fire
        std::vector<int> spriteKeys;  // last sprite key applied per curve
    };

    void Advance(float dt);
    bool StepLayer(std::size_t layer, float dt);  // false when an event ended the update
    bool FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom);
    bool TryTransitions(std::size_t layer);
    bool Holds(const AnimatorStateTransition& t, std::size_t layer) const;
    void Enter(std::size_t layer, int state);
    void RestartLayers();
    bool ApplyLayer(std::size_t layer);  // false when a curve switched the animator off
    void ApplyCurve(const AnimationCurve& curve, float time, int& spriteKey);
    float NormalizedTime(std::size_t layer) const;
    const AnimatorState* StateOf(std::size_t layer) const;
    int ParameterIndex(std::string_view name, AnimatorControllerParameterType type, const char* op) const;
    bool Running() const { return IsEnabledInScene() && !IsDestroyed(); }
    void WarnOnce(const std::string& message);

    std::shared_ptr<const AnimatorController> controller_;
    std::string controllerName_;
    std::vector<LayerState> layers_;
    std::vector<int> parameters_;
    std::vector<std::string> warned_;
    std::uint64_t entries_ = 0;  // counts state entries, so an event can tell it was overtaken
    float speed_ = 1;
};

}  // namespace engine
