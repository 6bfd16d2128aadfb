#pragma once
// The state machine an Animator runs: parameters, and layers of states with clips and the
// transitions between them. Built in code or read from a file (AnimationFile); Link() must
// run before an Animator uses it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace engine {

enum class AnimatorControllerParameterType { Trigger, Int };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Trigger;
    int defaultInt = 0;
};

// If: a trigger is set. The others compare an integer parameter with threshold.
enum class AnimatorConditionMode { If, Equals, NotEqual, Greater, Less };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int threshold = 0;
    int parameterIndex = -1;  // set by Link
};

// Taken when every condition holds and, with an exit time, once the state's normalized time
// has reached exitTime. Taking it consumes the triggers it tested.
struct AnimatorStateTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    bool canTransitionToSelf = false;  // for transitions from any state
    int destinationIndex = -1;         // set by Link
};

// Integer parameters a state sets when it is entered (a swing clearing its request, say).
struct AnimatorIntegerSetting {
    std::string parameter;
    int value = 0;
    int parameterIndex = -1;  // set by Link
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be null: an empty state of length 0
    float speed = 1;
    // A state that does not loop returns to its layer's default state when its clip ends,
    // unless one of its transitions is taken then; the default state itself holds its end.
    bool loop = false;
    std::vector<AnimatorStateTransition> transitions;
    std::vector<AnimatorIntegerSetting> onEnter;
};

struct AnimatorControllerLayer {
    std::string name;
    std::string defaultState;  // the first state when empty
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;  // tried before the state's own
    int defaultStateIndex = -1;                                // set by Link

    int FindState(std::string_view stateName) const;
};

class AnimatorController {
public:
    AnimatorController() = default;
    // A copy is for changing: it needs Link() again (an Animator links an unlinked one itself).
    AnimatorController(const AnimatorController& o)
        : name(o.name), parameters(o.parameters), layers(o.layers) {}
    AnimatorController& operator=(const AnimatorController& o) {
        name = o.name;
        parameters = o.parameters;
        layers = o.layers;
        linked_ = false;
        return *this;
    }

    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;

    // Resolves the names of states and parameters to indices; run it again after a change.
    // Returns what it could not resolve: such a transition is never taken and such a
    // condition never holds.
    std::vector<std::string> Link();
    bool linked() const { return linked_; }

    int FindParameter(std::string_view parameterName) const;

private:
    bool linked_ = false;
};

}  // namespace engine
