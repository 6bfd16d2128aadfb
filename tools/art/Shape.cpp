/*
 * Builds each shape as a distance function paired with a bounding box. Primitives capture their
 * precomputed numbers, and operations such as Union or Inflated capture copies of their operands'
 * functions, so the operands may go away afterwards. Those operands need to be Valid(), since the
 * combined function calls theirs directly. A new shape must supply a box that holds every point
 * with a negative distance.
 */
#include "art/Shape.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace art {

Shape Shape::Inflated(float d) const {
    Sdf inner = sdf_;
    // Subtracting d moves the zero contour outwards by d. For a shrunk shape the old box is kept,
    // which is larger than needed but still holds it.
    return Shape([inner, d](Vec2 p) { return inner(p) - d; }, bounds_.Inflated(std::max(0.0f, d)));
}

Shape Shape::Translated(Vec2 v) const {
    Sdf inner = sdf_;
    art::Rect b = bounds_;
    if (!b.Empty()) {
        b.min += v;
        b.max += v;
    }
    return Shape([inner, v](Vec2 p) { return inner(p - v); }, b);
}

Shape Shape::Circle(Vec2 c, float r) {
    return Shape([c, r](Vec2 p) { return Length(p - c) - r; }, art::Rect::Around(c, r));
}

Shape Shape::Ellipse(Vec2 c, float rx, float ry, float radians) {
    float cs = std::cos(radians), sn = std::sin(radians);
    // A square of the longer semi-axis holds the ellipse at any rotation.
    float m = std::max(rx, ry);
    return Shape(
        [=](Vec2 p) {
            Vec2 d = p - c;
            Vec2 q{d.x * cs + d.y * sn, -d.x * sn + d.y * cs};
            // f / |grad f| for f = |q / r| - 1: first-order distance, exact on the axes.
            float k0 = Length(Vec2{q.x / rx, q.y / ry});
            // At the centre k0 and k1 both go to 0, so the depth to the nearest side is returned
            // instead of 0 / 0.
            if (k0 <= 1e-6f) return -std::min(rx, ry);
            float k1 = Length(Vec2{q.x / (rx * rx), q.y / (ry * ry)});
            // At q = (3, 0) with rx = 2, k0 is 1.5 and k1 is 0.75, giving 1.5 * 0.5 / 0.75 = 1.
            return k0 * (k0 - 1.0f) / k1;
        },
        art::Rect::Around(c, m));
}

Shape Shape::Box(Vec2 c, Vec2 half, float radians, float radius) {
    float cs = std::cos(radians), sn = std::sin(radians);
    // The corner radius is taken off the half extents here and given back by the final
    // subtraction, so rounding does not enlarge the box.
    Vec2 h{std::max(0.0f, half.x - radius), std::max(0.0f, half.y - radius)};
    float reach = Length(half);
    return Shape(
        [=](Vec2 p) {
            Vec2 d = p - c;
            Vec2 q{std::abs(d.x * cs + d.y * sn) - h.x, std::abs(-d.x * sn + d.y * cs) - h.y};
            Vec2 o{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
            // The first term measures outside the core and the second, negative, inside it. With q
            // = (3, 4) the nearest point is a corner, at distance 5.
            return Length(o) + std::min(std::max(q.x, q.y), 0.0f) - radius;
        },
        art::Rect::Around(c, reach));
}

Shape Shape::Capsule(Vec2 a, Vec2 b, float r) {
    art::Rect box;
    box.Add(a);
    box.Add(b);
    return Shape(
        [=](Vec2 p) {
            Vec2 pa = p - a, ba = b - a;
            float l2 = Dot(ba, ba);
            // h is the nearest position on the segment, 0 at a and 1 at b; when both points
            // coincide the shape is a disc.
            float h = l2 > 0.0f ? Saturate(Dot(pa, ba) / l2) : 0.0f;
            return Length(pa - ba * h) - r;
        },
        box.Inflated(r));
}

Shape Shape::TaperedCapsule(Vec2 a, float ra, Vec2 b, float rb) {
    art::Rect box = art::Rect::Around(a, ra);
    box.Add(art::Rect::Around(b, rb));
    Vec2 ba = b - a;
    float l = Length(ba);
    if (l <= 1e-6f || std::abs(ra - rb) >= l) {
        // One disc holds the other.
        Vec2 c = ra >= rb ? a : b;
        float r = std::max(ra, rb);
        return Shape([c, r](Vec2 p) { return Length(p - c) - r; }, box);
    }
    Vec2 axis = ba / l;
    // sb and ca are the sine and cosine of the lean of the straight sides against the axis. With
    // ra = 5, rb = 2 and l = 5 they are 0.6 and 0.8.
    float sb = (ra - rb) / l;
    float ca = std::sqrt(1.0f - sb * sb);
    return Shape(
        [=](Vec2 p) {
            Vec2 d = p - a;
            float along = Dot(d, axis);
            float lat = std::abs(Cross(axis, d));
            // Position along the straight side, which is ca * l long. Before its start the disc at
            // a is nearest, past its end the disc at b. In the same example, along = 3 and lat = 4
            // give k = 0 and distance 3.2 + 1.8 - 5 = 0, the point where the side touches the
            // first disc.
            float k = -sb * lat + ca * along;
            if (k < 0.0f) return Length(d) - ra;
            if (k > ca * l) return Length(p - b) - rb;
            return ca * lat + sb * along - ra;
        },
        box);
}

Shape Shape::Polygon(std::vector<Vec2> pts, float radius) {
    art::Rect box;
    for (Vec2 p : pts) box.Add(p);
    box = box.Inflated(std::max(0.0f, radius));
    return Shape(
        [pts = std::move(pts), radius](Vec2 p) {
            std::size_t n = pts.size();
            if (n < 3) return 1e30f;
            // d holds the squared distance until the return, so one root serves all edges.
            float d = Dot(p - pts[0], p - pts[0]);
            bool inside = false;
            // j trails i by one, so the first edge is the closing one from the last point to the
            // first.
            for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
                Vec2 e = pts[j] - pts[i];
                Vec2 w = p - pts[i];
                float l2 = Dot(e, e);
                float h = l2 > 0.0f ? Saturate(Dot(w, e) / l2) : 0.0f;
                Vec2 b = w - e * h;
                d = std::min(d, Dot(b, b));
                // Even-odd test: `inside` flips for each edge that crosses the horizontal line
                // through p on one chosen side of it. Using >= for one end and < for the other
                // counts a vertex shared by two edges once.
                bool c1 = p.y >= pts[i].y, c2 = p.y < pts[j].y;
                float side = e.x * w.y - e.y * w.x;
                if ((c1 && c2 && side > 0.0f) || (!c1 && !c2 && side <= 0.0f)) inside = !inside;
            }
            return (inside ? -std::sqrt(d) : std::sqrt(d)) - radius;
        },
        box);
}

Shape Shape::HalfPlane(Vec2 origin, Vec2 normal) {
    Vec2 n = Normalize(normal);
    // A half-plane has no finite box, so a very large one stands in for it.
    art::Rect big{{-1e6f, -1e6f}, {1e6f, 1e6f}};
    return Shape([origin, n](Vec2 p) { return Dot(p - origin, n); }, big);
}

Shape Shape::Union(const Shape& a, const Shape& b) {
    Sdf sa = a.sdf_, sb = b.sdf_;
    art::Rect box = a.bounds_;
    box.Add(b.bounds_);
    return Shape([sa, sb](Vec2 p) { return std::min(sa(p), sb(p)); }, box);
}

Shape Shape::Intersect(const Shape& a, const Shape& b) {
    Sdf sa = a.sdf_, sb = b.sdf_;
    art::Rect box = a.bounds_;
    // Boxes that do not overlap end with min above max, which Rect treats as empty.
    if (!box.Empty() && !b.bounds_.Empty()) {
        box.min = {std::max(box.min.x, b.bounds_.min.x), std::max(box.min.y, b.bounds_.min.y)};
        box.max = {std::min(box.max.x, b.bounds_.max.x), std::min(box.max.y, b.bounds_.max.y)};
    }
    // Outside a sharp corner this reads less than the true distance: 3 and 4 from two
    // perpendicular edges gives 4, not 5.
    return Shape([sa, sb](Vec2 p) { return std::max(sa(p), sb(p)); }, box);
}

Shape Shape::Subtract(const Shape& a, const Shape& b) {
    Sdf sa = a.sdf_, sb = b.sdf_;
    // Cutting can only remove area, so the box of `a` still holds the result.
    return Shape([sa, sb](Vec2 p) { return std::max(sa(p), -sb(p)); }, a.bounds_);
}

Shape Shape::Outline(const Shape& s, float width) {
    Sdf inner = s.sdf_;
    // Half the width lies on each side of the contour: width 4 covers distances from -2 to 2.
    float h = width * 0.5f;
    return Shape([inner, h](Vec2 p) { return std::abs(inner(p)) - h; }, s.bounds_.Inflated(h));
}

}  // namespace art
