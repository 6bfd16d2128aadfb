/*
 * Re-checks the list on enabling and after each update, switching the object's Graphic to match.
 */
#include "engine/ui/EmptyListHint.h"

#include "engine/Archive.h"
#include "engine/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

void EmptyListHint::Serialize(Archive& a) {
    a.Field("list", list);
}

bool EmptyListHint::ListIsEmpty() const {
    if (!list) return true;
    for (const Transform* child : list->transform().children()) {
        const SceneObject& g = child->sceneObject();
        if (g.IsActive() && !g.IsDestroyed()) return false;
    }
    return true;
}

void EmptyListHint::Refresh() {
    // Only the Graphic is switched, so this component keeps running and can show the hint again.
    if (Graphic* g = Get<Graphic>()) g->SetEnabled(ListIsEmpty());
}

void EmptyListHint::OnEnabled() {
    Refresh();
}

void EmptyListHint::AfterUpdate() {
    Refresh();
}

}  // namespace engine::ui
