#pragma once

namespace webview {

// The screen edge a view slides in from or out to.
enum class Edge { None, Top, Left, Bottom, Right };

// How a view appears or disappears. With neither a fade nor an edge there is
// nothing to animate, and the change is immediate whatever the duration.
struct Transition {
    bool fade = false;
    Edge edge = Edge::None;
    double duration = 0.4;  // seconds

    bool IsImmediate() const { return !(duration > 0.0) || (!fade && edge == Edge::None); }
};

}  // namespace webview
