#pragma once
// Straight-alpha RGBA colour with components in [0, 1] (sRGB values, blended as they stand).

#include <cstdint>
#include <string_view>

namespace art {

struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    // "#rrggbb" or "#rrggbbaa"; anything else gives opaque magenta so that a typo shows.
    static Colour Hex(std::string_view hex);
    static Colour Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);

    Colour WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Multiplies the colour towards black (f < 1) keeping alpha.
    Colour Darker(float f) const;
    // Moves the colour towards white by t in [0, 1].
    Colour Lighter(float t) const;
    bool operator==(const Colour&) const = default;
};

// Component-wise interpolation of straight colours.
Colour MixColour(Colour a, Colour b, float t);

}  // namespace art
