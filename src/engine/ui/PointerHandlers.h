#pragma once
// What the EventSystem calls on the components of the element under a pointer. The nearest
// object (the hit one or an ancestor) with a handler of the kind receives the event.
#include "engine/Math.h"

namespace engine::ui {

struct PointerEventData {
    int pointerId = -1;     // -1 the mouse, otherwise a touch finger
    Vector2 position;       // screen pixels
    Vector2 pressPosition;  // where the press began
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

// A press and a release over the same handler.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

}  // namespace engine::ui
