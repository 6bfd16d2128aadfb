#pragma once
// What fills a shape: a solid colour or a gradient over design space.

#include <functional>
#include <vector>

#include "art/Colour.h"
#include "art/Vec.h"

namespace art {

struct GradientStop {
    float at = 0.0f;
    Colour colour;
};

class Paint {
public:
    Paint(Colour solid);  // NOLINT: a colour is the common paint
    explicit Paint(std::function<Colour(Vec2)> fn) : fn_(std::move(fn)) {}

    Colour At(Vec2 p) const { return fn_ ? fn_(p) : solid_; }

    // Colour runs from the first stop at `from` to the last at `to`, clamped beyond.
    static Paint Linear(Vec2 from, Vec2 to, std::vector<GradientStop> stops);
    static Paint Linear(Vec2 from, Colour a, Vec2 to, Colour b);
    static Paint Radial(Vec2 centre, float radius, std::vector<GradientStop> stops);

private:
    Colour solid_;
    std::function<Colour(Vec2)> fn_;
};

// The colour at t of stops sorted by `at`.
Colour SampleStops(const std::vector<GradientStop>& stops, float t);

}  // namespace art
