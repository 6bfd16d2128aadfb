/*
 * Turns the names in an AnimatorController into indices, so that a running animator need not
 * search by string. Link walks layer by layer: the default state first, then the any-state
 * transitions, then each state's own transitions and its onEnter settings. State names are looked
 * up within their own layer, parameter names across the whole controller. A name that fails leaves
 * -1 in its index and a line in the returned list.
 */
#include "engine/animation/AnimatorController.h"

namespace engine {

// With duplicate names the first state wins, so a later one can't be reached by name.
int AnimatorControllerLayer::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> AnimatorController::Link() {
    std::vector<std::string> problems;
    auto where = [&](const AnimatorControllerLayer& layer, std::string_view from) {
        return "layer \"" + layer.name + "\", " + std::string(from) + ": ";
    };
    auto linkTransition = [&](const AnimatorControllerLayer& layer, AnimatorStateTransition& t,
                              const std::string& from) {
        // Overwritten on each run, so linking again after a change also repairs an index that was
        // -1.
        t.destinationIndex = layer.FindState(t.destination);
        if (t.destinationIndex < 0)
            problems.push_back(where(layer, from) + "transition to unknown state \"" + t.destination + "\"");
        if (t.conditions.empty() && !t.hasExitTime && from == "any state")
            problems.push_back(where(layer, from) + "transition to \"" + t.destination +
                               "\" has no condition and no exit time, so it is taken on every update");
        for (auto& c : t.conditions) {
            c.parameterIndex = FindParameter(c.parameter);
            if (c.parameterIndex < 0) {
                problems.push_back(where(layer, from) + "condition on unknown parameter \"" + c.parameter +
                                   "\"");
                continue;
            }
            bool trigger = parameters[static_cast<std::size_t>(c.parameterIndex)].type ==
                           AnimatorControllerParameterType::Trigger;
            // Triggers pair only with If, integers only with the comparisons. A trigger tested
            // with Greater gives true against false, and an integer tested with If gives false
            // against true; both differ and are reported.
            if (trigger != (c.mode == AnimatorConditionMode::If)) {
                problems.push_back(where(layer, from) + "parameter \"" + c.parameter +
                                   (trigger ? "\" is a trigger and takes no comparison"
                                            : "\" is an integer and needs a comparison"));
                c.parameterIndex = -1;
            }
        }
    };
    for (auto& layer : layers) {
        // An empty name picks state 0, or -1 if the layer has no states.
        layer.defaultStateIndex = layer.defaultState.empty() ? (layer.states.empty() ? -1 : 0)
                                                             : layer.FindState(layer.defaultState);
        // A layer without states keeps -1 and is not reported, even if it names a default.
        if (layer.defaultStateIndex < 0 && !layer.states.empty()) {
            problems.push_back("layer \"" + layer.name + "\": unknown default state \"" + layer.defaultState +
                               "\"; the first state is used");
            layer.defaultStateIndex = 0;
        }
        for (auto& t : layer.anyStateTransitions) linkTransition(layer, t, "any state");
        for (auto& s : layer.states) {
            for (auto& t : s.transitions) linkTransition(layer, t, "state \"" + s.name + "\"");
            for (auto& set : s.onEnter) {
                set.parameterIndex = FindParameter(set.parameter);
                // Only integers can be set on entry; a trigger of that name counts as unknown.
                if (set.parameterIndex >= 0 &&
                    parameters[static_cast<std::size_t>(set.parameterIndex)].type !=
                        AnimatorControllerParameterType::Int)
                    set.parameterIndex = -1;
                if (set.parameterIndex < 0)
                    problems.push_back(where(layer, "state \"" + s.name + "\"") + "sets unknown integer \"" +
                                       set.parameter + "\"");
            }
        }
    }
    // Set even when problems were found, since the -1 indices record them.
    linked_ = true;
    return problems;
}

}  // namespace engine
