#include "engine/ui/ClickArea.h"

#include "engine/ui/EventSystem.h"

namespace engine::ui {

void ClickArea::OnPointerClick(const PointerEventData&) {
    if (isActiveAndEnabled()) onClick_.Invoke();
}

void ClickArea::OnDisable() {
    EventSystem::Forget(this);
}

}  // namespace engine::ui
