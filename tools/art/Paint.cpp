/*
 * Reduces a design point to one number t and lets SampleStops turn it into a colour. The gradient
 * factories wrap that in a function which owns its stops and which At calls.
 */
#include "art/Paint.h"

namespace art {

Paint::Paint(Colour solid) : solid_(solid) {}

Colour SampleStops(const std::vector<GradientStop>& stops, float t) {
    // No stops means fully transparent.
    if (stops.empty()) return {0, 0, 0, 0};
    if (t <= stops.front().at) return stops.front().colour;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].at) {
            float span = stops[i].at - stops[i - 1].at;
            // With stops at 0 and 0.5, t = 0.2 gives 0.4.
            float k = span > 0.0f ? (t - stops[i - 1].at) / span : 1.0f;
            return MixColour(stops[i - 1].colour, stops[i].colour, k);
        }
    }
    return stops.back().colour;
}

Paint Paint::Linear(Vec2 from, Vec2 to, std::vector<GradientStop> stops) {
    Vec2 d = to - from;
    float l2 = Dot(d, d);
    return Paint([from, d, l2, stops = std::move(stops)](Vec2 p) {
        // Dividing by the squared length makes t 1 at `to`; for a direction of (10, 0), an offset
        // of (2.5, 7) gives 25 / 100 = 0.25.
        float t = l2 > 0.0f ? Dot(p - from, d) / l2 : 0.0f;
        return SampleStops(stops, t);
    });
}

Paint Paint::Linear(Vec2 from, Colour a, Vec2 to, Colour b) {
    return Linear(from, to, {{0.0f, a}, {1.0f, b}});
}

Paint Paint::Radial(Vec2 centre, float radius, std::vector<GradientStop> stops) {
    return Paint([centre, radius, stops = std::move(stops)](Vec2 p) {
        return SampleStops(stops, radius > 0.0f ? Length(p - centre) / radius : 0.0f);
    });
}

}  // namespace art
