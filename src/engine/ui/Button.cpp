/*
 * Turns pointer clicks and direct presses into onClick, through one shared check.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

void Button::Press() {
    if (!IsEnabledInScene() || !IsInteractable()) return;
    onClick_.Invoke();
}

}  // namespace engine::ui
