#pragma once
// An image with a design-space window: shapes given in design units (y up) are
// rasterised with coverage anti-aliasing from their signed distances.

#include "art/Image.h"
#include "art/Paint.h"
#include "art/Shape.h"

namespace art {

class Canvas {
public:
    // A canvas of width x height pixels showing design x in [left, left + width / ppu] and
    // y in [top - height / ppu, top].
    Canvas(int width, int height, float pixelsPerUnit, Vec2 topLeft);
    // A canvas covering `area` (design units) at `pixelsPerUnit`, sized up to whole pixels.
    static Canvas Covering(const Rect& area, float pixelsPerUnit);

    Image& Pixels() { return image_; }
    const Image& Pixels() const { return image_; }
    float PixelsPerUnit() const { return ppu_; }
    Vec2 TopLeft() const { return topLeft_; }

    Vec2 ToPixel(Vec2 design) const;
    // Design position of the centre of pixel (x, y).
    Vec2 ToDesign(int x, int y) const;

    void Fill(const Shape& shape, const Paint& paint, float opacity = 1.0f);
    // Fill whose edge fades over `softness` design units on each side (shadows, glows).
    void FillSoft(const Shape& shape, const Paint& paint, float softness, float opacity = 1.0f);
    // Fill with an outline of `outlineWidth` around it (outside the shape).
    void FillOutlined(const Shape& shape, const Paint& fill, Colour outline, float outlineWidth);
    // Flat two-tone fill: `shade` where the shape moved by `lightOffset` no longer covers it.
    void FillShaded(const Shape& shape, const Paint& base, Colour shade, Vec2 lightOffset);

private:
    template <typename CoverageFn>
    void Raster(const Rect& bounds, const Paint& paint, float opacity, CoverageFn coverage);

    Image image_;
    float ppu_;
    Vec2 topLeft_;
};

}  // namespace art
