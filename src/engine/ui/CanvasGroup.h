#pragma once
// Fades and locks a whole subtree of UI: alpha multiplies, interactable and blocksRaycasts
// combine with every group above (unless ignoreParentGroups).
#include "engine/Component.h"

namespace engine {
class Archive;
}

namespace engine::ui {

class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

    // The combined state of the groups enabled on an object and its ancestors.
    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State Combined(const SceneObject& object);
    // Folds this group (when enabled) into the state inherited from above.
    State Apply(State inherited) const;

    void Serialize(Archive& a) override;

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine::ui
