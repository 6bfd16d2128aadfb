/*
 * Maps between design units and pixels and paints shapes into the image. Fill and FillSoft each
 * give Raster a function that turns a signed distance into coverage, and Raster blends the paint
 * with it pixel by pixel. The outlined and shaded fills are two plain fills, one over the other.
 */
#include "art/Canvas.h"

#include <algorithm>
#include <cmath>

namespace art {

Canvas::Canvas(int width, int height, float pixelsPerUnit, Vec2 topLeft)
    : image_(width, height), ppu_(pixelsPerUnit), topLeft_(topLeft) {}

Canvas Canvas::Covering(const Rect& area, float ppu) {
    // The small subtraction keeps rounding noise from adding a pixel: 10.0001 still gives 10,
    // while 10.4 gives 11. An empty area still gets one pixel.
    int w = std::max(1, static_cast<int>(std::ceil((area.max.x - area.min.x) * ppu - 1e-3f)));
    int h = std::max(1, static_cast<int>(std::ceil((area.max.y - area.min.y) * ppu - 1e-3f)));
    return Canvas(w, h, ppu, {area.min.x, area.max.y});
}

Vec2 Canvas::ToPixel(Vec2 d) const {
    return {(d.x - topLeft_.x) * ppu_, (topLeft_.y - d.y) * ppu_};
}

Vec2 Canvas::ToDesign(int x, int y) const {
    return {topLeft_.x + (x + 0.5f) / ppu_, topLeft_.y - (y + 0.5f) / ppu_};
}

template <typename CoverageFn>
void Canvas::Raster(const Rect& bounds, const Paint& paint, float opacity, CoverageFn coverage) {
    if (bounds.Empty()) return;
    // y changes direction, so the top left in pixels comes from the smallest x and the largest y.
    Vec2 a = ToPixel({bounds.min.x, bounds.max.y});
    Vec2 b = ToPixel({bounds.max.x, bounds.min.y});
    int x0 = std::max(0, static_cast<int>(std::floor(a.x)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(a.y)) - 1);
    // Clamping to the image leaves the loops empty for a shape wholly outside it.
    int x1 = std::min(image_.Width(), static_cast<int>(std::ceil(b.x)) + 1);
    int y1 = std::min(image_.Height(), static_cast<int>(std::ceil(b.y)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Vec2 p = ToDesign(x, y);
            float c = coverage(p);
            if (c <= 0.0f) continue;
            image_.Blend(x, y, paint.At(p), c * opacity);
        }
    }
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float opacity) {
    // An edge through the pixel's centre gives 0.5, half a pixel inside gives 1 and half a pixel
    // outside gives 0. The extra pixel on the bounds keeps that fade from being cut off.
    float ppu = ppu_;
    Raster(shape.Bounds().Inflated(1.0f / ppu_), paint, opacity,
           [&](Vec2 p) { return Saturate(0.5f - shape.Distance(p) * ppu); });
}

void Canvas::FillSoft(const Shape& shape, const Paint& paint, float softness, float opacity) {
    // The lower limit keeps the fade at least one pixel wide in total, so a softness of 0 still
    // has a smooth edge.
    float s = std::max(softness, 0.5f / ppu_);
    Raster(shape.Bounds().Inflated(s + 1.0f / ppu_), paint, opacity,
           [&](Vec2 p) { return 1.0f - SmoothStep(-s, s, shape.Distance(p)); });
}

void Canvas::FillOutlined(const Shape& shape, const Paint& fill, Colour outline, float width) {
    if (width > 0.0f) Fill(shape.Inflated(width), outline);
    Fill(shape, fill);
}

void Canvas::FillShaded(const Shape& shape, const Paint& base, Colour shade, Vec2 lightOffset) {
    Fill(shape, base);
    Fill(Shape::Subtract(shape, shape.Translated(lightOffset)), shade);
}

}  // namespace art
