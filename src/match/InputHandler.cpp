#include "match/InputHandler.h"

#include "engine/ui/ClickArea.h"

namespace Velloran::Bastrow {

// The element it sits on reports the clicks.
void InputHandler::OnCreate() {
    if (auto* area = Get<engine::ui::ClickArea>())
        listener_ = area->onClick().AddListener([this] { OnPointerClick(); });
}

void InputHandler::OnDestroyed() {
    if (auto* area = Get<engine::ui::ClickArea>()) area->onClick().RemoveListener(listener_);
}

}  // namespace Velloran::Bastrow
