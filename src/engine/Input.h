#pragma once
// Input state for the frame: keys, mouse, touches and typed text. A backend (or a test, or
// the scripted player) queues events; BeginFrame applies them at the start of the frame, so
// "down this frame" holds for exactly one frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class KeyCode {
    None,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Delete,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Home,
    End,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;  // screen pixels, top-left origin
    TouchPhase phase = TouchPhase::Began;
};

// One press, move or release of a pointer (mouse button 0 or a finger), in arrival order.
struct PointerEvent {
    enum class Type : std::uint8_t { Down, Move, Up };
    Type type = Type::Down;
    int pointerId = -1;  // -1: the mouse (left button); otherwise a finger id
    Vector2 position;
};

class Input {
public:
    // Per-frame queries.
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    // The back key went down this frame: Escape (the backends report Android back as Escape).
    static bool backPressed() { return GetKeyDown(KeyCode::Escape); }
    static Vector2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::string& inputString();  // text typed this frame (UTF-8)
    // This frame's pointer presses, moves and releases, in order.
    static const std::vector<PointerEvent>& pointerEvents();

    // Queueing, for backends; applied at the next BeginFrame.
    static void QueueKey(KeyCode k, bool down);
    static void QueueMouseMove(Vector2 position);
    static void QueueMouseButton(int button, bool down, Vector2 position);
    static void QueueTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void QueueText(const std::string& utf8);

    // Injection for tests and the scripted player: a press and release in the next frame.
    static void InjectTap(Vector2 screenPoint);    // a touch
    static void InjectClick(Vector2 screenPoint);  // the left mouse button
    static void InjectKey(KeyCode k);              // down and up

    // Applies the queue; called once per frame at the start of the Input stage.
    static void BeginFrame();
    static void Reset();
};

}  // namespace engine
