#pragma once
// The animated coming and going of one element and the events that report its ends: what a
// navigation view and a popup share. The animator binds on first use, so a container set up
// after construction (by the scene) is the one that moves.
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

class UITransition {
public:
    using Visibility = UIAnimator::State;

    // Raise onShown / onHidden when an instant change ends the transition at once.
    void Show(SceneObject& root, SceneObject* container, const UIAnimation& animation, bool instant);
    void Hide(SceneObject& root, SceneObject* container, const UIAnimation& animation, bool instant);
    Visibility state() const { return animator_.state(); }
    // Shown or on its way in; before the first use, the object's own activity says.
    bool IsVisible(const SceneObject& root) const;

    // The owner's OnEnabled / OnDisabled.
    void Enabled(SceneObject& root, SceneObject* container);
    void Disabled() { animator_.Deactivated(); }
    // Advances by unscaled seconds and raises the event of a transition that has just ended.
    UIAnimator::Change Step(float seconds);

    UIEvent<>& onShown() { return onShown_; }
    UIEvent<>& onHidden() { return onHidden_; }

private:
    void EnsureBound(SceneObject& root, SceneObject* container);

    UIAnimator animator_;
    UIEvent<> onShown_;
    UIEvent<> onHidden_;
};

}  // namespace engine::ui
