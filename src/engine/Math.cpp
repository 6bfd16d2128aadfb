/*
 * Converts between Euler angles in degrees and quaternions, and composes and applies rotations.
 */
#include "engine/Math.h"

namespace engine {

// Quaternions use half angles, hence the 0.5 factor. In the product the rightmost factor acts
// first, which gives the order z, x, y.
Quaternion Quaternion::Euler(Vector3 d) {
    float hx = d.x * Mathf::Deg2Rad * 0.5f, hy = d.y * Mathf::Deg2Rad * 0.5f,
          hz = d.z * Mathf::Deg2Rad * 0.5f;
    Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
    Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

// The order of operands matters: a * b rotates by b first, then by a.
Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = q v q^-1, expanded.
    float tx = 2 * (y * v.z - z * v.y), ty = 2 * (z * v.x - x * v.z), tz = 2 * (x * v.y - y * v.x);
    return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz),
            v.z + w * tz + (x * ty - y * tx)};
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    float sinx = 2 * (w * x - y * z);
    // Rounding can push the value just past 1, where asin would return NaN.
    sinx = Mathf::Clamp(sinx, -1, 1);
    float ex, ey, ez;
    // With x at 90 or -90 degrees, y and z turn about the same axis, so z is set to 0 and y takes
    // the combined turn: (90, 30, 10) comes back as about (90, 20, 0).
    if (std::fabs(sinx) > 0.99999f) {
        ex = std::copysign(90.0f, sinx);
        ey = std::atan2(2 * (x * z - w * y), 1 - 2 * (y * y + z * z)) * Mathf::Rad2Deg * -1.0f;
        ez = 0;
    } else {
        ex = std::asin(sinx) * Mathf::Rad2Deg;
        ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)) * Mathf::Rad2Deg;
        ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z)) * Mathf::Rad2Deg;
    }
    return {Mathf::Repeat360(ex), Mathf::Repeat360(ey), Mathf::Repeat360(ez)};
}

}  // namespace engine
