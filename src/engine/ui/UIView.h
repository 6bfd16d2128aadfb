#pragma once
// A screen of the navigation graph (a menu, a panel): found by its viewName, shown and hidden
// by the game events of the graph (Navigation) or directly, with an animated transition.
// A hidden view is an inactive object; an active one is shown.
#include <string>

#include "engine/Component.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/UITransition.h"

namespace engine::ui {

class UIView : public Component {
public:
    using Visibility = UIAnimator::State;

    // Scene settings.
    std::string viewName;
    SceneObject* container = nullptr;  // what scales and moves; null: this object
    UIAnimation showAnimation;
    UIAnimation hideAnimation;

    void Show(bool instantAction = false);
    void Hide(bool instantAction = false);
    Visibility visibility() const { return transition_.state(); }
    // Shown or on its way in.
    bool IsVisible() const;

    // Raised when a show or a hide has finished.
    UIEvent<>& onShown() { return transition_.onShown(); }
    UIEvent<>& onHidden() { return transition_.onHidden(); }

    void Serialize(Archive& a) override;
    void OnEnabled() override;
    void OnDisabled() override;
    void Update() override;

private:
    UITransition transition_;
};

}  // namespace engine::ui
