/*
 * Supplies the vector, colour, rectangle and rotation values along with the scalar helpers in
 * Mathf. The types are plain structs without shared state, and their operators return new values,
 * apart from the compound assignments on Vector3. Interpolation comes in clamped and unclamped
 * forms, and angle results are normalised through Repeat360.
 */
#pragma once
// Small value types for positions, colours and angles. World units, degrees.
#include <algorithm>
#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Compares components exactly, with no tolerance for rounding.
    constexpr bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Deliberately usable as an implicit conversion: a Vector2 can be passed where a Vector3 is
    // expected and lands at z = 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // The divisor must not be zero if the result is to stay finite.
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;
    // Avoids the square root, which is enough for comparing lengths, provided the limit is squared
    // too.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Limits t to 0 to 1, so the result never runs past either end; t = 1.5 gives b.
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return LerpUnclamped(a, b, t);
    }
    // A t outside 0 to 1 extrapolates: from 0 to 10, t = 1.5 gives 15.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    // Moves towards target by at most maxDelta, landing exactly on it when within reach.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float sq = d.sqrMagnitude();
        // Equal points return here, which also keeps the division below away from zero. The sign
        // test is needed because squaring would hide a negative maxDelta, which instead moves away
        // from the target.
        if (sq == 0 || (maxDelta >= 0 && sq <= maxDelta * maxDelta)) return target;
        float dist = std::sqrt(sq);
        // From the origin towards (3, 4, 0) the distance is 5, so a maxDelta of 2 gives (1.2, 1.6,
        // 0).
        return current + d / dist * maxDelta;
    }
    // Positions are equal when their squared distance is below 1e-10.
    static constexpr bool Approximately(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
};

struct Color {
    // A default colour is opaque white, not transparent or black.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Alpha is blended along with the other channels, and t is limited to 0 to 1.
    static constexpr Color Lerp(Color x, Color y, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // All four edges count as inside, so a point on the shared edge of two touching rectangles is
    // in both. A negative width or height contains nothing.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

// Rotation kept as a unit quaternion; Euler angles are applied z, then x, then y.
struct Quaternion {
    // The defaults form the identity rotation.
    float x = 0, y = 0, z = 0, w = 1;
    static Quaternion Euler(Vector3 degrees);
    Vector3 eulerAngles() const;  // each in [0, 360)
    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(Vector3 v) const;
    // Negating the vector part inverts the rotation only while the quaternion has unit length.
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
};

namespace Mathf {
inline constexpr float Deg2Rad = 0.017453292f;
inline constexpr float Rad2Deg = 57.29578f;
inline constexpr float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// Expects lo to be no greater than hi. A NaN fails both comparisons and is returned unchanged.
inline constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Angle in [0, 360).
inline float Repeat360(float deg) {
    // fmod keeps the sign of its input: 450 becomes 90, while -90 stays -90 and is lifted to 270
    // by the next step.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative such as -0.000001 plus 360 rounds to exactly 360 in a float, so it is
    // brought back to 0 to keep the upper bound exclusive.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace Mathf

}  // namespace engine
