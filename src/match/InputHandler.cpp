#include "match/InputHandler.h"

#include "engine/ui/ClickArea.h"

namespace Velloran::Bastrow {

// The element it sits on reports the clicks.
void InputHandler::Awake() {
    if (auto* area = GetComponent<engine::ui::ClickArea>()) listener_ = area->onClick().AddListener([this] { OnPointerClick(); });
}

void InputHandler::OnDestroy() {
    if (auto* area = GetComponent<engine::ui::ClickArea>()) area->onClick().RemoveListener(listener_);
}

}  // namespace Velloran::Bastrow
