#pragma once
// An axis-aligned image copy cut down to the part that lands on the output, with the source
// rectangle mapped back to match, before SDL sees it. Without this SDL's software renderer
// scales a copy reaching past the output into a temporary surface the size of the whole
// destination, every frame (tens of megabytes for a zoomed background).
#include <optional>

#include "engine/Math.h"

namespace engine::sdl {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

struct ClippedCopy {
    PixelRect source;  // the whole image pixels that cover target
    PixelRect span;    // where source lands at the copy's scale: target, or a little past it
    PixelRect target;  // the output pixels covered, inside the output
    Rect exact;        // span before rounding to whole output pixels
    bool cut() const { return !(span == target); }
};

// source: the image region in pixels; target: where the whole region would be drawn, in output
// pixels (SDL drops the fractions of a destination rectangle). Nothing when no pixel of the
// output is covered. A copy wholly on the output comes back unchanged; a cut one keeps whole
// source pixels, so drawing source into span and showing only target shows the same pixels as
// the whole copy would.
std::optional<ClippedCopy> ClipCopy(const Rect& source, const Rect& target, int outputWidth,
                                    int outputHeight);

}  // namespace engine::sdl
