#pragma once
// An RGBA picture held as premultiplied floats, row 0 at the top.

#include <cstdint>
#include <vector>

#include "art/Colour.h"

namespace art {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

class Image {
public:
    Image() = default;
    Image(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // Premultiplied components of one pixel; four floats.
    float* Pixel(int x, int y) { return &data_[(static_cast<std::size_t>(y) * width_ + x) * 4]; }
    const float* Pixel(int x, int y) const { return &data_[(static_cast<std::size_t>(y) * width_ + x) * 4]; }
    // The straight colour of one pixel.
    Colour At(int x, int y) const;

    // Source-over of `colour` scaled by coverage in [0, 1].
    void Blend(int x, int y, Colour colour, float coverage);
    void Fill(Colour colour);
    // Source-over of `src` with its top-left corner at (dx, dy), scaled by `opacity`.
    void Composite(const Image& src, int dx, int dy, float opacity = 1.0f);
    // Samples `src` bilinearly: each destination pixel (x, y) reads src at
    // ((x + 0.5 - ox) / scale - 0.5, (y + 0.5 - oy) / scale - 0.5).
    void CompositeScaled(const Image& src, float ox, float oy, float scale, float opacity = 1.0f);

    Image FlippedHorizontally() const;
    Image Cropped(PixelRect rect) const;
    // Smallest rectangle holding every pixel whose alpha exceeds `threshold`.
    PixelRect OpaqueBounds(float threshold = 1.0f / 512.0f) const;
    // 8-bit straight RGBA, row by row.
    std::vector<std::uint8_t> ToRgba8() const;
    static Image FromRgba8(int width, int height, const std::uint8_t* rgba);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<float> data_;
};

}  // namespace art
