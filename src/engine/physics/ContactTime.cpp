/*
 * Samples forward in steps until the shapes touch, then bisects that last step to place the
 * moment.
 */
#include "engine/physics/ContactTime.h"

#include <algorithm>

namespace engine {

bool ContactTime::CircleTouchesBox(Vector2 c, float radius, const Rect& box) {
    // The box's nearest point to the centre: for a box from x 0 to 2, c.x = 3 gives nx = 2 and dx
    // = 1; a centre inside gives distance 0.
    const float nx = std::clamp(c.x, box.x, box.x + box.width);
    const float ny = std::clamp(c.y, box.y, box.y + box.height);
    const float dx = c.x - nx, dy = c.y - ny;
    return dx * dx + dy * dy <= radius * radius;
}

std::optional<double> ContactTime::First(const std::function<Rect(double)>& box,
                                         const std::function<Vector2(double)>& centre, float radius,
                                         double from, double to, double step) {
    // Negated so that a NaN bound also ends here.
    if (!(to >= from)) return std::nullopt;
    auto touching = [&](double t) { return CircleTouchesBox(centre(t), radius, box(t)); };
    if (touching(from)) return from;
    // A zero or negative step would never reach to.
    step = std::max(step, 1e-6);
    double before = from;
    for (double t = from;;) {
        const double next = std::min(t + step, to);
        if (touching(next)) {
            double lo = before, hi = next;  // apart at lo, touching at hi
            // A step of 0.001 takes ten halvings.
            while (hi - lo > 1e-6) {
                const double mid = (lo + hi) / 2;
                (touching(mid) ? hi : lo) = mid;
            }
            return hi;
        }
        if (next >= to) return std::nullopt;
        before = t = next;
    }
}

}  // namespace engine
