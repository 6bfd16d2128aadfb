/*
 * Turns queued events into the state that the per-frame queries read. The Queue methods filter or
 * adjust their arguments and append to one shared State, and the queries see no change until
 * BeginFrame runs. BeginFrame first drops what belonged to the previous frame, then applies the
 * waiting events in arrival order. Injected input takes the same path, so a press and its release
 * land in the same frame.
 */
#include "engine/Input.h"

#include <algorithm>
#include <bitset>

namespace engine {

namespace {

constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
constexpr int kButtons = 3;

// One record serves all event types: type decides which of the other fields count, and the rest
// keep their defaults.
struct Queued {
    enum class Type : std::uint8_t { Key, MouseMove, MouseButton, Touch, Text };
    Type type = Type::Key;
    KeyCode key = KeyCode::None;
    bool down = false;
    int id = 0;  // mouse button or finger
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    std::string text;
};

struct State {
    // held lasts from frame to frame, while down and up mark changes within the current frame and
    // are cleared by BeginFrame. The mouse arrays follow the same split.
    std::bitset<kKeys> held, down, up;
    bool mouseHeld[kButtons] = {}, mouseDown[kButtons] = {}, mouseUp[kButtons] = {};
    Vector2 mouse;
    std::vector<Touch> touches;
    std::string text;
    std::vector<PointerEvent> pointer;
    // New events go to queue, and applying holds the batch that BeginFrame is working through.
    std::vector<Queued> queue, applying;
};

State& S() {
    static State s;
    return s;
}

std::size_t Index(KeyCode k) {
    return static_cast<std::size_t>(k);
}
// Excludes both None and Count, which keeps the index inside the bitsets. Callers test this before
// they index.
bool ValidKey(KeyCode k) {
    return k > KeyCode::None && k < KeyCode::Count;
}
bool ValidButton(int b) {
    return b >= 0 && b < kButtons;
}

// Keeps at most one entry per finger and records each accepted change as a pointer event. A tap
// whose Began and Ended arrive together leaves one touch in phase Ended but two pointer events,
// Down and then Up, so no press is lost to readers of the event list.
void ApplyTouch(State& s, const Queued& q) {
    auto it =
        std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == q.id; });
    if (it == s.touches.end()) {
        if (q.phase != TouchPhase::Began) return;  // a move or release of a finger never pressed
        s.touches.push_back({q.id, q.position, TouchPhase::Began});
        s.pointer.push_back({PointerEvent::Type::Down, q.id, q.position});
        return;
    }
    it->position = q.position;
    bool released = it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled;
    if (q.phase == TouchPhase::Began && released) {  // a second tap of the finger in one frame
        it->phase = TouchPhase::Began;
        s.pointer.push_back({PointerEvent::Type::Down, q.id, q.position});
        return;
    }
    // A lifted finger stays listed until the next BeginFrame; until then, further moves and
    // releases for it are ignored.
    if (released) return;
    switch (q.phase) {
        case TouchPhase::Began:  // pressed again without a release: treat as a move
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // A finger pressed in this frame keeps phase Began even if it also moves, so code that
            // looks only at the phase still sees the press.
            if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            s.pointer.push_back({PointerEvent::Type::Move, q.id, q.position});
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            it->phase = q.phase;
            s.pointer.push_back({PointerEvent::Type::Up, q.id, q.position});
            break;
    }
}

}  // namespace

// Reports the state after the frame's last event. A key pressed and released within one frame
// gives false here, while GetKeyDown and GetKeyUp both give true.
bool Input::GetKey(KeyCode k) {
    return ValidKey(k) && S().held[Index(k)];
}
bool Input::GetKeyDown(KeyCode k) {
    return ValidKey(k) && S().down[Index(k)];
}
bool Input::GetKeyUp(KeyCode k) {
    return ValidKey(k) && S().up[Index(k)];
}
Vector2 Input::mousePosition() {
    return S().mouse;
}
bool Input::GetMouseButton(int b) {
    return ValidButton(b) && S().mouseHeld[b];
}
bool Input::GetMouseButtonDown(int b) {
    return ValidButton(b) && S().mouseDown[b];
}
bool Input::GetMouseButtonUp(int b) {
    return ValidButton(b) && S().mouseUp[b];
}
int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}
Touch Input::GetTouch(int i) {
    const auto& t = S().touches;
    // An index out of range yields a default Touch, which has finger id 0 and phase Began, so
    // check touchCount first to tell it from a real one.
    return i >= 0 && i < static_cast<int>(t.size()) ? t[static_cast<std::size_t>(i)] : Touch{};
}
const std::string& Input::inputString() {
    return S().text;
}
// The reference is to shared storage that the next BeginFrame or Reset empties; copy the events to
// keep them longer.
const std::vector<PointerEvent>& Input::pointerEvents() {
    return S().pointer;
}

void Input::QueueKey(KeyCode k, bool down) {
    if (!ValidKey(k)) return;
    Queued q;
    q.type = Queued::Type::Key;
    q.key = k;
    q.down = down;
    S().queue.push_back(std::move(q));
}

void Input::QueueMouseMove(Vector2 position) {
    Queued q;
    q.type = Queued::Type::MouseMove;
    q.position = position;
    S().queue.push_back(std::move(q));
}

void Input::QueueMouseButton(int button, bool down, Vector2 position) {
    if (!ValidButton(button)) return;
    Queued q;
    q.type = Queued::Type::MouseButton;
    q.id = button;
    q.down = down;
    q.position = position;
    S().queue.push_back(std::move(q));
}

void Input::QueueTouch(int fingerId, TouchPhase phase, Vector2 position) {
    Queued q;
    q.type = Queued::Type::Touch;
    // Any negative id becomes finger 0, so touch events cannot be mistaken for mouse events in the
    // pointer list.
    q.id = fingerId < 0 ? 0 : fingerId;  // -1 is the mouse's pointer id
    q.phase = phase;
    q.position = position;
    S().queue.push_back(std::move(q));
}

void Input::QueueText(const std::string& utf8) {
    if (utf8.empty()) return;
    Queued q;
    q.type = Queued::Type::Text;
    q.text = utf8;
    S().queue.push_back(std::move(q));
}

void Input::InjectTap(Vector2 p) {
    // A finger id that no real finger uses at the same time.
    constexpr int kInjectedFinger = 1000;
    QueueTouch(kInjectedFinger, TouchPhase::Began, p);
    QueueTouch(kInjectedFinger, TouchPhase::Ended, p);
}

void Input::InjectClick(Vector2 p) {
    // The move is queued first because a button event updates the position without emitting a Move
    // of its own.
    QueueMouseMove(p);
    QueueMouseButton(0, true, p);
    QueueMouseButton(0, false, p);
}

void Input::InjectKey(KeyCode k) {
    QueueKey(k, true);
    QueueKey(k, false);
}

// The order matters: per-frame state is cleared before the queue is applied, otherwise the new
// presses and text would be wiped at once.
void Input::BeginFrame() {
    State& s = S();
    s.down.reset();
    s.up.reset();
    for (int b = 0; b < kButtons; ++b) s.mouseDown[b] = s.mouseUp[b] = false;
    s.text.clear();
    s.pointer.clear();
    // Touches that ended last frame go now, having been visible for one frame. The survivors
    // become Stationary until an event in this batch says otherwise.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches) t.phase = TouchPhase::Stationary;

    // Events queued while this frame's are applied wait for the next frame.
    s.applying.swap(s.queue);
    for (const Queued& q : s.applying) {
        switch (q.type) {
            case Queued::Type::Key: {
                std::size_t i = Index(q.key);
                // Only a real change sets a flag, so a repeated down event for a key already held
                // does not count as a new press.
                if (q.down && !s.held[i]) s.down[i] = true;
                if (!q.down && s.held[i]) s.up[i] = true;
                s.held[i] = q.down;
                break;
            }
            case Queued::Type::MouseMove:
                // A report of the same position adds no Move event.
                if (!(s.mouse == q.position)) {
                    s.mouse = q.position;
                    s.pointer.push_back({PointerEvent::Type::Move, -1, q.position});
                }
                break;
            case Queued::Type::MouseButton: {
                s.mouse = q.position;
                int b = q.id;
                // A repeated state still updates the position above but produces no press or
                // release.
                if (q.down == s.mouseHeld[b]) break;
                s.mouseHeld[b] = q.down;
                (q.down ? s.mouseDown : s.mouseUp)[b] = true;
                // The other buttons are visible through the button queries only.
                if (b == 0)
                    s.pointer.push_back(
                        {q.down ? PointerEvent::Type::Down : PointerEvent::Type::Up, -1, q.position});
                break;
            }
            case Queued::Type::Touch:
                ApplyTouch(s, q);
                break;
            case Queued::Type::Text:
                s.text += q.text;
                break;
        }
    }
    // The batch must be emptied, or the next swap would hand these events back to the queue to be
    // applied again later.
    s.applying.clear();
}

// Also discards events still waiting in the queue. Held keys and buttons are dropped without an up
// flag or a pointer release.
void Input::Reset() {
    State& s = S();
    s.held.reset();
    s.down.reset();
    s.up.reset();
    for (int b = 0; b < kButtons; ++b) s.mouseHeld[b] = s.mouseDown[b] = s.mouseUp[b] = false;
    s.mouse = {};
    s.touches.clear();
    s.text.clear();
    s.pointer.clear();
    s.queue.clear();
    s.applying.clear();
}

}  // namespace engine
