/*
 * Wraps an animator and turns its state changes into onShown and onHidden. Instant changes are
 * reported from Show and Hide, animated ones from Step, so a transition's end is raised in one
 * place only. Enabled and Disabled settle the state without raising either event.
 */
#include "engine/ui/UITransition.h"

#include "engine/SceneObject.h"

namespace engine::ui {

void UITransition::EnsureBound(SceneObject& root, SceneObject* container) {
    if (!animator_.bound()) animator_.Bind(root, container);
}

void UITransition::Show(SceneObject& root, SceneObject* container, const UIAnimation& animation,
                        bool instant) {
    EnsureBound(root, container);
    // Read after binding, which sets the state from the object's activity. Showing an element
    // already at rest therefore raises nothing.
    bool wasVisible = animator_.state() == Visibility::Visible;
    animator_.Show(animation, instant);
    if (!wasVisible && animator_.state() == Visibility::Visible) onShown_.Invoke();
}

void UITransition::Hide(SceneObject& root, SceneObject* container, const UIAnimation& animation,
                        bool instant) {
    EnsureBound(root, container);
    bool wasHidden = animator_.state() == Visibility::Hidden;
    animator_.Hide(animation, instant);
    if (!wasHidden && animator_.state() == Visibility::Hidden) onHidden_.Invoke();
}

bool UITransition::IsVisible(const SceneObject& root) const {
    // An unbound animator reports Hidden by default, which would be wrong for an active object.
    if (!animator_.bound()) return root.IsActive();
    auto s = animator_.state();
    return s == Visibility::Visible || s == Visibility::Showing;
}

void UITransition::Enabled(SceneObject& root, SceneObject* container) {
    EnsureBound(root, container);
    animator_.Activated();
}

UIAnimator::Change UITransition::Step(float seconds) {
    UIAnimator::Change change = animator_.Step(seconds);
    if (change == UIAnimator::Change::Shown) onShown_.Invoke();
    if (change == UIAnimator::Change::Hidden) onHidden_.Invoke();
    return change;
}

}  // namespace engine::ui
