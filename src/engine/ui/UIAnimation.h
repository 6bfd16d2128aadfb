#pragma once
// How a screen or a popup comes and goes: a fade of its canvas group and a scale and a move of
// its container, over unscaled time, so menus animate while the match is paused.
#include "engine/Math.h"

namespace engine {
class Archive;
class SceneObject;
}  // namespace engine

namespace engine::ui {

class CanvasGroup;

// One direction of the transition, described from the hidden end.
struct UIAnimation {
    float duration = 0.25f;  // seconds; 0 switches at once
    bool fade = true;        // alpha runs between 0 and 1
    float scaleFrom = 1;     // the container's scale at the hidden end (1: no scaling)
    Vector2 moveFrom{};      // the container's offset at the hidden end, in canvas units
    void Serialize(Archive& a);
};

// Moves one element between hidden (progress 0) and shown (progress 1). The element's own
// object carries the canvas group that fades; its container scales and moves. Hidden
// elements are inactive objects: Show activates first, a finished Hide deactivates.
class UIAnimator {
public:
    enum class State { Hidden, Showing, Visible, Hiding };

    // Starts from the object's current activity: active is shown, inactive hidden.
    void Bind(SceneObject& root, SceneObject* container);
    void Show(const UIAnimation& animation, bool instant);
    void Hide(const UIAnimation& animation, bool instant);
    enum class Change { None, Shown, Hidden };
    // Advances by unscaled seconds; says when a transition has just ended.
    Change Step(float seconds);
    // The object was activated or deactivated from outside: the element is at rest, shown or
    // hidden. Transitions of its own are left alone.
    void Activated();
    void Deactivated();

    State state() const { return state_; }
    float progress() const { return progress_; }
    bool bound() const { return root_ != nullptr; }

private:
    void Capture();
    void Apply();

    SceneObject* root_ = nullptr;
    SceneObject* container_ = nullptr;
    CanvasGroup* group_ = nullptr;
    UIAnimation current_;
    Vector3 restScale_{1, 1, 1};
    Vector3 restPosition_{};
    State state_ = State::Hidden;
    float progress_ = 0;
    bool captured_ = false;
};

}  // namespace engine::ui
