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

void UIView::Show(bool instantAction) { transition_.Show(gameObject(), container, showAnimation, instantAction); }

void UIView::Hide(bool instantAction) { transition_.Hide(gameObject(), container, hideAnimation, instantAction); }

bool UIView::IsVisible() const { return transition_.IsVisible(gameObject()); }

void UIView::OnEnable() { transition_.Enabled(gameObject(), container); }

void UIView::OnDisable() {
    // Deactivated by somebody else (a parent, a scene change): hidden at rest.
    transition_.Disabled();
}

void UIView::Update() { transition_.Step(Time::unscaledDeltaTime()); }

}  // namespace engine::ui
