#pragma once
// Shapes as signed distance functions in design units (negative inside), with bounds.
// Coverage-based anti-aliasing reads the distance at each pixel centre.

#include <functional>
#include <vector>

#include "art/Vec.h"

namespace art {

class Shape {
public:
    using Sdf = std::function<float(Vec2)>;

    Shape() = default;
    Shape(Sdf sdf, Rect bounds) : sdf_(std::move(sdf)), bounds_(bounds) {}

    float Distance(Vec2 p) const { return sdf_ ? sdf_(p) : 1e30f; }
    // A box outside which the distance is positive.
    const Rect& Bounds() const { return bounds_; }
    bool Valid() const { return static_cast<bool>(sdf_); }

    // The shape grown (d > 0) or shrunk (d < 0) by d; grown corners become round.
    Shape Inflated(float d) const;
    Shape Translated(Vec2 v) const;

    static Shape Circle(Vec2 centre, float radius);
    // Ellipse with semi-axes rx, ry turned by `radians`; distance is a close estimate near the edge.
    static Shape Ellipse(Vec2 centre, float rx, float ry, float radians = 0.0f);
    // Rectangle with half extents, turned by `radians`, with rounded corners of `radius`.
    static Shape Box(Vec2 centre, Vec2 half, float radians = 0.0f, float radius = 0.0f);
    static Shape Capsule(Vec2 a, Vec2 b, float radius);
    // Capsule whose radius changes from ra at a to rb at b (exact for the convex hull of two discs).
    static Shape TaperedCapsule(Vec2 a, float ra, Vec2 b, float rb);
    // Simple polygon (either winding), corners rounded by `radius` (which also grows it).
    static Shape Polygon(std::vector<Vec2> points, float radius = 0.0f);
    // Half-plane of points p with Dot(p - origin, normal) <= 0.
    static Shape HalfPlane(Vec2 origin, Vec2 normal);

    static Shape Union(const Shape& a, const Shape& b);
    static Shape Intersect(const Shape& a, const Shape& b);
    // a without b.
    static Shape Subtract(const Shape& a, const Shape& b);
    // A band of width `width` centred on the outline of `s`.
    static Shape Outline(const Shape& s, float width);

private:
    Sdf sdf_;
    art::Rect bounds_;
};

}  // namespace art
