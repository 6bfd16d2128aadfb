/*
 * Turns a frame's pointer events, typed text and key presses into calls on UI components. The
 * installed hook runs Process, which takes the events in order, updates a record per pointer,
 * hit-tests the canvases and climbs from the hit graphic to a component with the wanted handler.
 * Keyboard input goes to the focused field once the pointers are done. The records and the focus
 * live in one static state that the hover and press queries read, so a component going away has to
 * be taken out of it with Forget.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

namespace {

// Handler pointers below are compared, never followed, unless they came from a hit test of this
// frame: a component going away calls Forget, but a stale address must never be called.
struct Pointer {
    int id = -1;
    bool pressed = false;
    bool seen = false;
    Vector2 position;
    Vector2 pressPosition;
    const Component* pressHandler = nullptr;     // click handler under the press
    const Component* pressSelectable = nullptr;  // selectable under the press
    const Component* overSelectable = nullptr;   // selectable under the pointer now
};

struct State {
    std::vector<Pointer> pointers;
    InputField* focused = nullptr;
    std::vector<Graphic*> hits;
};

State& S() {
    static State s;
    return s;
}

Pointer& PointerFor(int id) {
    for (Pointer& p : S().pointers)
        if (p.id == id) return p;
    // Growing the vector can move its elements, so a Pointer reference must not be kept across a
    // call that may add another id.
    Pointer& p = S().pointers.emplace_back();
    p.id = id;
    return p;
}

struct HitTest : Canvas::Visitor {
    Vector2 point;
    Graphic* top = nullptr;
    std::vector<Graphic*>* all = nullptr;
    void Visit(Graphic& g, const Rect& r, float, const CanvasGroup::State& s) override {
        // A group that blocks no raycasts, or is faded out entirely, lets the pointer through.
        if (!g.raycastTarget() || !s.blocksRaycasts || s.alpha <= 0) return;
        if (!r.Contains(point)) return;
        // Visits come back to front, so each match replaces the one behind it and the last one
        // left is the topmost.
        top = &g;
        if (all) all->push_back(&g);
    }
};

// The nearest component of kind H on the object or its ancestors.
template <class H>
Component* NearestHandler(SceneObject* object) {
    // Climbing the parents lets a hit on a label inside a button reach the button. Disabled and
    // destroyed components are passed over and the search goes on upward; a null object gives
    // null.
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->sceneObject().components())
            if (c->enabled() && !c->IsDestroyed() && dynamic_cast<H*>(c.get())) return c.get();
    return nullptr;
}

SceneObject* ObjectOf(Graphic* g) {
    return g ? &g->sceneObject() : nullptr;
}

PointerEventData DataFor(const Pointer& p) {
    return {p.id, p.position, p.pressPosition};
}

}  // namespace

std::uint64_t EventSystem::Install() {
    // BeginFrame has to run first, since Process consumes the events it makes ready for this
    // frame.
    return Application::AddHook(FrameStage::Input, [] {
        Input::BeginFrame();
        Process();
    });
}

Graphic* EventSystem::Raycast(Vector2 screenPoint) {
    HitTest h;
    h.point = screenPoint;
    Canvas::VisitGraphics(Screen::width(), Screen::height(), h);
    return h.top;
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<Graphic*>& out) {
    out.clear();
    HitTest h;
    h.point = screenPoint;
    h.all = &out;
    Canvas::VisitGraphics(Screen::width(), Screen::height(), h);
    // The walk appended back to front; callers expect the topmost first.
    std::reverse(out.begin(), out.end());
}

void EventSystem::Process() {
    State& s = S();
    for (const PointerEvent& ev : Input::pointerEvents()) {
        Pointer& p = PointerFor(ev.pointerId);
        p.position = ev.position;
        p.seen = true;
        // Each event is hit-tested at its own position, so a press and a release within one frame
        // can find different targets.
        SceneObject* hit = ObjectOf(Raycast(ev.position));
        p.overSelectable = NearestHandler<Selectable>(hit);
        switch (ev.type) {
            case PointerEvent::Type::Move:
                break;
            case PointerEvent::Type::Down: {
                p.pressed = true;
                p.pressPosition = ev.position;
                Component* click = NearestHandler<IPointerClickHandler>(hit);
                p.pressHandler = click;
                p.pressSelectable = p.overSelectable;
                // A press anywhere but on the focused field ends its edit.
                if (s.focused && static_cast<const Component*>(s.focused) != click)
                    s.focused->DeactivateInputField();
                // The interface is unrelated to Component, hence the dynamic_cast; it cannot yield
                // null here because NearestHandler has just tested the same cast.
                if (Component* down = NearestHandler<IPointerDownHandler>(hit))
                    dynamic_cast<IPointerDownHandler*>(down)->OnPointerDown(DataFor(p));
                break;
            }
            case PointerEvent::Type::Up: {
                Component* click = NearestHandler<IPointerClickHandler>(hit);
                // The press is copied out and cleared before the click is sent, so a handler that
                // asks IsPressing already sees this pointer as released.
                bool wasPressed = p.pressed;
                const Component* pressed = p.pressHandler;
                p.pressed = false;
                p.pressHandler = nullptr;
                p.pressSelectable = nullptr;
                if (ev.pointerId != -1) p.overSelectable = nullptr;  // a lifted finger hovers over nothing
                // A click needs the same handler at press and release: pressing A and releasing
                // over B sends nothing, while sliding off A and back still clicks. The remembered
                // pointer is only compared; the call goes through the one just found.
                if (wasPressed && click && click == pressed)
                    dynamic_cast<IPointerClickHandler*>(click)->OnPointerClick(DataFor(p));
                break;
            }
        }
    }
    // Lifted fingers are forgotten; the mouse keeps hovering, over whatever is under it now.
    std::erase_if(s.pointers, [](const Pointer& p) { return p.id != -1 && !p.pressed; });
    // Handlers may have moved, hidden or disabled elements, so hover is worked out again for the
    // pointers that remain, including fingers still held down.
    for (Pointer& p : s.pointers)
        p.overSelectable = NearestHandler<Selectable>(ObjectOf(Raycast(p.position)));

    if (s.focused) {
        // Runs after the pointer events, so a field focused by a click receives text typed in the
        // same frame. Listeners of a text change may move the focus, so each key checks that f
        // still holds it.
        InputField* f = s.focused;
        if (!Input::inputString().empty()) f->AppendText(Input::inputString());
        if (Input::GetKeyDown(KeyCode::Backspace) && S().focused == f) f->Backspace();
        if ((Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Escape)) && S().focused == f)
            f->DeactivateInputField();
    }
}

bool EventSystem::IsPointerOver(const Component* handler) {
    // Without this check a null handler would match any pointer that has no selectable under it.
    if (!handler) return false;
    for (const Pointer& p : S().pointers)
        if (p.overSelectable == handler) return true;
    return false;
}

bool EventSystem::IsPressing(const Component* handler) {
    // Pressing is tied to where the press began, so it stays true when the pointer slides off,
    // until release. Null is refused as in IsPointerOver.
    if (!handler) return false;
    for (const Pointer& p : S().pointers)
        if (p.pressed && p.pressSelectable == handler) return true;
    return false;
}

InputField* EventSystem::focused() {
    return S().focused;
}

void EventSystem::SetFocused(InputField* field) {
    InputField* old = S().focused;
    if (old == field) return;
    // The new focus is stored before either field is called. Both fields call back into the event
    // system, and the equality test above then ends the recursion; the old field also sees it has
    // been replaced and does not clear the new focus.
    S().focused = field;
    if (old) old->DeactivateInputField();
    if (field && !field->isFocused()) field->ActivateInputField();
}

void EventSystem::Forget(const Component* c) {
    for (Pointer& p : S().pointers) {
        if (p.pressHandler == c) p.pressHandler = nullptr;
        if (p.pressSelectable == c) p.pressSelectable = nullptr;
        if (p.overSelectable == c) p.overSelectable = nullptr;
    }
    // Focus is dropped without calling the field, so no onEndEdit comes from here.
    if (S().focused == c) S().focused = nullptr;
}

void EventSystem::Reset() {
    S().pointers.clear();
    S().focused = nullptr;
}

}  // namespace engine::ui
