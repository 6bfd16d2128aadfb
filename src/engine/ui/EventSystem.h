#pragma once
// Pointer and keyboard routing for the UI. Each frame, after input is read, it hit-tests each
// press and release against the canvases (topmost raycast target; canvas groups that block no
// raycasts or are fully transparent are skipped), sends presses and clicks to the nearest
// handler, and feeds typed text to the focused input field.
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

namespace engine::ui {

class Graphic;
class InputField;

class EventSystem {
public:
    // Adds the Input-stage hook that reads this frame's input and routes it.
    // Backends that pump platform events add their own Input hook before calling this.
    static std::uint64_t Install();
    // Routes this frame's input (after Input::BeginFrame).
    static void Process();

    // The topmost raycast target under a screen point, or null.
    static Graphic* Raycast(Vector2 screenPoint);
    // Every raycast target under the point, topmost first.
    static void RaycastAll(Vector2 screenPoint, std::vector<Graphic*>& out);

    // Is a pointer over / pressing this handler component now?
    static bool IsPointerOver(const Component* handler);
    static bool IsPressing(const Component* handler);

    static InputField* focused();
    static void SetFocused(InputField* field);
    // Drops every reference to a component going away.
    static void Forget(const Component* c);
    static void Reset();
};

}  // namespace engine::ui
