/*
 * Forwards routed clicks to the listeners and leaves the event system's records when disabled.
 */
#include "engine/ui/ClickArea.h"

#include "engine/ui/EventSystem.h"

namespace engine::ui {

void ClickArea::OnPointerClick(const PointerEventData&) {
    if (IsEnabledInScene()) onClick_.Invoke();
}

void ClickArea::OnDisabled() {
    EventSystem::Forget(this);
}

}  // namespace engine::ui
