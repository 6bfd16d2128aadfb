#include "engine/ui/UIView.h"

#include "engine/Archive.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine::ui {

void UIView::Serialize(Archive& a) {
    a.Field("viewName", viewName);
    a.Field("container", container);
    a.Field("showAnimation", showAnimation);
    a.Field("hideAnimation", hideAnimation);
}

void UIView::EnsureBound() {
    if (!animator_.bound()) animator_.Bind(gameObject(), container);
}

void UIView::Show(bool instantAction) {
    EnsureBound();
    bool wasVisible = animator_.state() == Visibility::Visible;
    animator_.Show(showAnimation, instantAction);
    if (!wasVisible && animator_.state() == Visibility::Visible) onShown_.Invoke();
}

void UIView::Hide(bool instantAction) {
    EnsureBound();
    bool wasHidden = animator_.state() == Visibility::Hidden;
    animator_.Hide(hideAnimation, instantAction);
    if (!wasHidden && animator_.state() == Visibility::Hidden) onHidden_.Invoke();
}

bool UIView::IsVisible() const {
    if (!animator_.bound()) return gameObject().activeSelf();
    auto s = animator_.state();
    return s == Visibility::Visible || s == Visibility::Showing;
}

void UIView::OnEnable() {
    EnsureBound();
    animator_.Activated();
}

void UIView::OnDisable() {
    // Deactivated by somebody else (a parent, a scene change): hidden at rest.
    animator_.Deactivated();
}

void UIView::Update() {
    switch (animator_.Step(Time::unscaledDeltaTime())) {
        case UIAnimator::Change::Shown:
            onShown_.Invoke();
            break;
        case UIAnimator::Change::Hidden:
            onHidden_.Invoke();
            break;
        case UIAnimator::Change::None:
            break;
    }
}

}  // namespace engine::ui
