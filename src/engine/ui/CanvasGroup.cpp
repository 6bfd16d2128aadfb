/*
 * Computes how faded and locked an object's UI is by recursing to the topmost ancestor first, then
 * folding in each group on the way back down.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/Archive.h"
#include "engine/SceneObject.h"

namespace engine::ui {

CanvasGroup::State CanvasGroup::Apply(State inherited) const {
    if (!enabled()) return inherited;
    // Starts afresh from this group's own values, discarding what the ancestors contributed.
    if (ignoreParentGroups_) return {alpha_, interactable_, blocksRaycasts_};
    return {inherited.alpha * alpha_, inherited.interactable && interactable_,
            inherited.blocksRaycasts && blocksRaycasts_};
}

CanvasGroup::State CanvasGroup::Combined(const SceneObject& object) {
    const Transform* parent = object.transform().parent();
    State s = parent ? Combined(parent->sceneObject()) : State{};
    for (const auto& c : object.components())
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) s = g->Apply(s);
    return s;
}

void CanvasGroup::Serialize(Archive& a) {
    a.Field("alpha", alpha_);
    a.Field("interactable", interactable_);
    a.Field("blocksRaycasts", blocksRaycasts_);
    a.Field("ignoreParentGroups", ignoreParentGroups_);
    // Field writes alpha_ directly, so a loaded value such as 1.5 is clamped to 1 here.
    if (a.IsReading()) SetAlpha(alpha_);
}

}  // namespace engine::ui
