/*
 * Builds colours from hex text or bytes, with channels as floats from 0 to 1, and derives lighter,
 * darker and mixed ones.
 */
#include "art/Colour.h"

#include "art/Vec.h"

namespace art {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Colour Colour::Hex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    // Malformed text gives opaque magenta instead of an error.
    if (hex.size() != 6 && hex.size() != 8) return {1.0f, 0.0f, 1.0f, 1.0f};
    float c[4] = {0, 0, 0, 1};
    // Two digits make one channel: "ff9416" gives 255, 148 and 22, each over 255. With six digits
    // alpha keeps its preset 1.
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return {1.0f, 0.0f, 1.0f, 1.0f};
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}

Colour Colour::Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// The factor is what remains, so 0.85 is only slightly darker, whereas a larger value passed to
// Lighter changes more. Both leave alpha alone.
Colour Colour::Darker(float f) const {
    return {r * f, g * f, b * f, a};
}

Colour Colour::Lighter(float t) const {
    return {Mix(r, 1.0f, t), Mix(g, 1.0f, t), Mix(b, 1.0f, t), a};
}

Colour MixColour(Colour a, Colour b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

}  // namespace art
