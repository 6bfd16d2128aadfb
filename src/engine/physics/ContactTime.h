#pragma once
// When a moving circle first touches a moving box. Both are followed as functions of time (a
// trigger reshaped by an animation, a ball on its path), so a touch that began between two
// physics steps is placed at the moment it happened.
#include <functional>
#include <optional>

#include "engine/Math.h"

namespace engine {

struct ContactTime {
    // Whether a circle of the radius centred at c touches the box (edges count).
    static bool CircleTouchesBox(Vector2 c, float radius, const Rect& box);

    // The first moment in [from, to] at which the circle (centre(t), radius) touches box(t);
    // nullopt when they do not touch in that time. The interval is walked in steps of step
    // seconds (a touch shorter than that may be missed) and the step the touch begins in is
    // halved down to a microsecond; a box that jumps gives the moment of the jump.
    static std::optional<double> First(const std::function<Rect(double)>& box,
                                       const std::function<Vector2(double)>& centre, float radius,
                                       double from, double to, double step = 0.001);
};

}  // namespace engine
