/*
 * Supplies the vector, scalar and box arithmetic that the shapes, paints and images are built on,
 * all on plain values. Vector and scalar functions that need no square root or trigonometry are
 * constexpr. Rect starts out inverted, which means empty, and grows through Add.
 */
#pragma once
// Small 2D/3D vector maths for the asset generators.

#include <cmath>

namespace art {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xv, float yv) : x(xv), y(yv) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
};

constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}
constexpr float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
// Positive when b lies counter-clockwise of a, with y up: (1, 0) and (0, 1) give 1. The size is
// the area of the parallelogram they span.
constexpr float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
inline float Length(Vec2 v) {
    return std::sqrt(Dot(v, v));
}
// A zero vector comes back as zero instead of NaN, so the result is not always of unit length.
inline Vec2 Normalize(Vec2 v) {
    float l = Length(v);
    return l > 0.0f ? v / l : Vec2{0.0f, 0.0f};
}
// A quarter turn counter-clockwise with y up: (1, 0) becomes (0, 1).
constexpr Vec2 Perp(Vec2 v) {
    return {-v.y, v.x};
}
// t is not clamped; values outside [0, 1] run on past a or b.
constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}
// Rotates counter-clockwise by `radians`.
inline Vec2 Rotate(Vec2 v, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
inline Vec2 FromAngle(float radians) {
    return {std::cos(radians), std::sin(radians)};
}

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xv, float yv, float zv) : x(xv), y(yv), z(zv) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
};

constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
constexpr float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Perpendicular to both inputs; x cross y gives z, and swapping the arguments flips the sign.
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 v) {
    return std::sqrt(Dot(v, v));
}
// Zero stays zero here too, as in the 2D form.
inline Vec3 Normalize(Vec3 v) {
    float l = Length(v);
    return l > 0.0f ? v / l : Vec3{0.0f, 0.0f, 0.0f};
}
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

constexpr float kPi = 3.14159265358979f;
constexpr float Radians(float degrees) {
    return degrees * kPi / 180.0f;
}
// Needs lo <= hi. A NaN fails both comparisons and is returned unchanged.
constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Saturate(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
// Not clamped, like Lerp: Mix(2, 6, 0.25) is 3, and t = 2 gives 10.
constexpr float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}
// e0 and e1 must differ; with e0 above e1 the curve falls instead of rising. SmoothStep(0, 4, 1)
// has t = 0.25 and gives 0.0625 * 2.5 = 0.15625.
constexpr float SmoothStep(float e0, float e1, float v) {
    float t = Saturate((v - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// Axis-aligned box; empty when min > max.
struct Rect {
    // Inverted extremes, so that the first point added sets both corners.
    Vec2 min{1e30f, 1e30f};
    Vec2 max{-1e30f, -1e30f};

    // A box around one point has zero size but is not empty.
    bool Empty() const { return min.x > max.x || min.y > max.y; }
    void Add(Vec2 p) {
        if (p.x < min.x) min.x = p.x;
        if (p.y < min.y) min.y = p.y;
        if (p.x > max.x) max.x = p.x;
        if (p.y > max.y) max.y = p.y;
    }
    void Add(const Rect& b) {
        // Without this, the extremes of an empty box would be added as points and blow this one up
        // to 1e30 on every side.
        if (b.Empty()) return;
        Add(b.min);
        Add(b.max);
    }
    Rect Inflated(float d) const {
        // An empty box stays as it is. A negative d can also make a box empty: 0 to 4 with d = -3
        // becomes 3 to 1.
        if (Empty()) return *this;
        return Rect{{min.x - d, min.y - d}, {max.x + d, max.y + d}};
    }
    // A square with sides of 2r; a negative r gives an empty box.
    static Rect Around(Vec2 c, float r) { return Rect{{c.x - r, c.y - r}, {c.x + r, c.y + r}}; }
};

}  // namespace art
