#include "engine/ui/EmptyListHint.h"

#include "engine/Archive.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

void EmptyListHint::Serialize(Archive& a) {
    a.Field("list", list);
}

bool EmptyListHint::ListIsEmpty() const {
    if (!list) return true;
    for (const Transform* child : list->transform().children()) {
        const GameObject& g = child->gameObject();
        if (g.activeSelf() && !g.IsDestroyed()) return false;
    }
    return true;
}

void EmptyListHint::Refresh() {
    if (Graphic* g = GetComponent<Graphic>()) g->SetEnabled(ListIsEmpty());
}

void EmptyListHint::OnEnable() {
    Refresh();
}

void EmptyListHint::LateUpdate() {
    Refresh();
}

}  // namespace engine::ui
