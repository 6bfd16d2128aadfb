#pragma once
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler {
public:
    using ButtonClickedEvent = UIEvent<>;
    ButtonClickedEvent& onClick() { return onClick_; }

    // Raises onClick when the button is active and interactable.
    void OnPointerClick(const PointerEventData& data) override;
    void Press();  // the same, without a pointer (keyboard, scripted player)

private:
    ButtonClickedEvent onClick_;
};

}  // namespace engine::ui
