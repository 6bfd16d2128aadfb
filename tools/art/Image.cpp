/*
 * Stores, blends and converts pictures whose colour channels are already multiplied by alpha. That
 * lets all four channels follow one source-over rule, source + destination * (1 - source alpha),
 * in Blend, Composite and CompositeScaled. Straight colours are multiplied on the way in by Blend,
 * Fill and FromRgba8, and divided back on the way out by At and ToRgba8. Drawing is clipped to the
 * picture, whereas Pixel does no range check, so each loop here clips before calling it.
 */
#include "art/Image.h"

#include <algorithm>
#include <cmath>

#include "art/Vec.h"

namespace art {

Image::Image(int width, int height)
    : width_(width), height_(height), data_(static_cast<std::size_t>(width) * height * 4, 0.0f) {}

Colour Image::At(int x, int y) const {
    const float* p = Pixel(x, y);
    // A fully transparent pixel has no colour to recover, and dividing by its alpha would fail.
    if (p[3] <= 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

void Image::Blend(int x, int y, Colour c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    float a = Saturate(c.a * coverage);
    if (a <= 0.0f) return;
    float* p = Pixel(x, y);
    // Red at alpha 0.5 over opaque white gives red 0.5 + 0.5 = 1, green and blue 0 + 0.5, and
    // alpha 0.5 + 0.5 = 1.
    float k = 1.0f - a;
    p[0] = c.r * a + p[0] * k;
    p[1] = c.g * a + p[1] * k;
    p[2] = c.b * a + p[2] * k;
    p[3] = a + p[3] * k;
}

// Replaces what was there instead of blending over it, so a transparent colour clears the picture.
void Image::Fill(Colour c) {
    for (std::size_t i = 0; i < data_.size(); i += 4) {
        data_[i] = c.r * c.a;
        data_[i + 1] = c.g * c.a;
        data_[i + 2] = c.b * c.a;
        data_[i + 3] = c.a;
    }
}

void Image::Composite(const Image& src, int dx, int dy, float opacity) {
    for (int y = 0; y < src.height_; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= height_) continue;
        for (int x = 0; x < src.width_; ++x) {
            int tx = x + dx;
            if (tx < 0 || tx >= width_) continue;
            const float* s = src.Pixel(x, y);
            // Opacity scales the colour channels as well as alpha, because they already contain
            // alpha: 0.8 at opacity 0.5 leaves 0.4, and the destination keeps 0.6.
            float a = s[3] * opacity;
            if (a <= 0.0f) continue;
            float* p = Pixel(tx, ty);
            float k = 1.0f - a;
            p[0] = s[0] * opacity + p[0] * k;
            p[1] = s[1] * opacity + p[1] * k;
            p[2] = s[2] * opacity + p[2] * k;
            p[3] = a + p[3] * k;
        }
    }
}

void Image::CompositeScaled(const Image& src, float ox, float oy, float scale, float opacity) {
    if (src.Empty() || scale <= 0.0f) return;
    // The target rectangle is rounded outwards to take in partly covered pixels, then clipped to
    // this picture.
    int x0 = std::max(0, static_cast<int>(std::floor(ox)));
    int y0 = std::max(0, static_cast<int>(std::floor(oy)));
    int x1 = std::min(width_, static_cast<int>(std::ceil(ox + src.width_ * scale)));
    int y1 = std::min(height_, static_cast<int>(std::ceil(oy + src.height_ * scale)));
    // Reads beyond the source count as transparent, so its borders fade out instead of repeating
    // the edge pixels.
    auto sample = [&](int sx, int sy, int c) -> float {
        if (sx < 0 || sy < 0 || sx >= src.width_ || sy >= src.height_) return 0.0f;
        return src.Pixel(sx, sy)[c];
    };
    for (int y = y0; y < y1; ++y) {
        // Converts a destination pixel centre to a source index. At scale 2 and oy = 0, row 0 maps
        // to 0.25 - 0.5 = -0.25, so iy is -1 and ty 0.75: three quarters of source row 0 and one
        // quarter of nothing.
        float fy = (y + 0.5f - oy) / scale - 0.5f;
        // floor and not a plain cast, which would round -0.25 up to 0 and make ty negative.
        int iy = static_cast<int>(std::floor(fy));
        float ty = fy - iy;
        for (int x = x0; x < x1; ++x) {
            float fx = (x + 0.5f - ox) / scale - 0.5f;
            int ix = static_cast<int>(std::floor(fx));
            float tx = fx - ix;
            float s[4];
            for (int c = 0; c < 4; ++c) {
                float top = Mix(sample(ix, iy, c), sample(ix + 1, iy, c), tx);
                float bottom = Mix(sample(ix, iy + 1, c), sample(ix + 1, iy + 1, c), tx);
                // Mixing premultiplied values weights each neighbour's colour by its alpha, so
                // transparent neighbours add no dark fringe.
                s[c] = Mix(top, bottom, ty) * opacity;
            }
            if (s[3] <= 0.0f) continue;
            float* p = Pixel(x, y);
            float k = 1.0f - s[3];
            for (int c = 0; c < 4; ++c) p[c] = s[c] + p[c] * k;
        }
    }
}

Image Image::FlippedHorizontally() const {
    Image out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) std::copy_n(Pixel(x, y), 4, out.Pixel(width_ - 1 - x, y));
    return out;
}

// The result has the size asked for, with negative sizes taken as 0; parts of the rectangle
// outside this picture stay transparent.
Image Image::Cropped(PixelRect r) const {
    Image out(std::max(0, r.width), std::max(0, r.height));
    for (int y = 0; y < out.height_; ++y) {
        int sy = y + r.y;
        if (sy < 0 || sy >= height_) continue;
        for (int x = 0; x < out.width_; ++x) {
            int sx = x + r.x;
            if (sx < 0 || sx >= width_) continue;
            std::copy_n(Pixel(sx, sy), 4, out.Pixel(x, y));
        }
    }
    return out;
}

PixelRect Image::OpaqueBounds(float threshold) const {
    int minX = width_, minY = height_, maxX = -1, maxY = -1;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (Pixel(x, y)[3] > threshold) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) return {};
    // The maxima are inclusive, hence the + 1: columns 3 to 5 give a width of 3.
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

std::vector<std::uint8_t> Image::ToRgba8() const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) * height_ * 4);
    auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(Saturate(v) * 255.0f)); };
    for (std::size_t i = 0, n = out.size(); i < n; i += 4) {
        float a = Saturate(data_[i + 3]);
        std::uint8_t a8 = q(a);
        // Tests the rounded alpha: 0.001 becomes 0 in 8 bits, so the pixel is written as four
        // zeros and the division by a tiny alpha is skipped.
        if (a8 == 0) {
            out[i] = out[i + 1] = out[i + 2] = out[i + 3] = 0;
            continue;
        }
        // A stored 0.25 at alpha 0.5 is straight 0.5, which rounds from 127.5 to 128.
        out[i] = q(data_[i] / a);
        out[i + 1] = q(data_[i + 1] / a);
        out[i + 2] = q(data_[i + 2] / a);
        out[i + 3] = a8;
    }
    return out;
}

// `rgba` must hold width * height * 4 bytes with no gaps between rows.
Image Image::FromRgba8(int width, int height, const std::uint8_t* rgba) {
    Image out(width, height);
    for (std::size_t i = 0, n = out.data_.size(); i < n; i += 4) {
        float a = rgba[i + 3] / 255.0f;
        out.data_[i] = rgba[i] / 255.0f * a;
        out.data_[i + 1] = rgba[i + 1] / 255.0f * a;
        out.data_[i + 2] = rgba[i + 2] / 255.0f * a;
        out.data_[i + 3] = a;
    }
    return out;
}

}  // namespace art
