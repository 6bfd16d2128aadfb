#pragma once
// A line of text rendered once with SDL2_ttf into a distance field, then placed as a
// Shape anywhere, at any size, so that text takes outlines, shading and gradients like
// every other shape.

#include <string>
#include <vector>

#include "art/Shape.h"

namespace art {

class GlyphMask {
public:
    // Renders `text` with the font at `fontPath`; Valid() is false when that fails.
    GlyphMask(const std::string& fontPath, const std::string& text, int renderPixels = 192);

    bool Valid() const { return width_ > 0; }
    const std::string& Error() const { return error_; }
    // Ink width divided by ink height.
    float Aspect() const;

    // The ink box centred on `centre`, `inkHeight` design units tall, turned by `radians`.
    // The shape reads this mask, which must outlive it.
    Shape Place(Vec2 centre, float inkHeight, float radians = 0.0f) const;

private:
    float SampleDistance(float x, float y) const;  // render pixels, signed

    int width_ = 0;
    int height_ = 0;
    // Ink box inside the padded field, in render pixels.
    float inkX_ = 0, inkY_ = 0, inkW_ = 0, inkH_ = 0;
    std::vector<float> field_;
    std::string error_;
};

}  // namespace art
