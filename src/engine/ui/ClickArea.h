#pragma once
// An invisible element that reports every click or tap on the area it covers (stretch it over
// the canvas for a full-screen tap source). Elements drawn over it take their own clicks.
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

class ClickArea : public Graphic, public IPointerClickHandler {
public:
    ClickArea() : Graphic(Color::clear()) {}
    using ClickEvent = UIEvent<>;
    ClickEvent& onClick() { return onClick_; }

    void OnPointerClick(const PointerEventData& data) override;
    void OnDisabled() override;
    // Draws nothing.
    void Collect(RenderList&, const Rect&, float, float) override {}

private:
    ClickEvent onClick_;
};

}  // namespace engine::ui
