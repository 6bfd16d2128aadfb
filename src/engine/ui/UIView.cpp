/*
 * Connects a component's lifecycle to the shared transition: Show and Hide start it with the
 * view's own settings, and Update advances it. Activity changes from outside are passed on so that
 * the state follows the object.
 */
#include "engine/ui/UIView.h"

#include "engine/Archive.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace engine::ui {

void UIView::Serialize(Archive& a) {
    a.Field("viewName", viewName);
    a.Field("container", container);
    a.Field("showAnimation", showAnimation);
    a.Field("hideAnimation", hideAnimation);
}

void UIView::Show(bool instantAction) {
    transition_.Show(sceneObject(), container, showAnimation, instantAction);
}

void UIView::Hide(bool instantAction) {
    transition_.Hide(sceneObject(), container, hideAnimation, instantAction);
}

bool UIView::IsVisible() const {
    return transition_.IsVisible(sceneObject());
}

void UIView::OnEnabled() {
    // During the view's own Show the state is already Showing, so this does not cut the animation
    // short.
    transition_.Enabled(sceneObject(), container);
}

void UIView::OnDisabled() {
    // Deactivated by somebody else (a parent, a scene change): hidden at rest.
    transition_.Disabled();
}

void UIView::Update() {
    transition_.Step(Time::unscaledFrameTime());
}

}  // namespace engine::ui
