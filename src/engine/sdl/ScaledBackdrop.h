#pragma once
// An opaque image scaled with filtering onto the output, kept from frame to frame. While the
// copy stays the same (a still camera) nothing is scaled again; while only its place moves by
// whole pixels (a panning camera, at one zoom) what is kept is moved along and only the newly
// shown edges are scaled. The pixels are those of scaling the whole copy afresh.
#include <cstdint>
#include <memory>

#include "engine/sdl/CopyClip.h"
#include "engine/sdl/ScratchImage.h"
#include "engine/sdl/StretchHelper.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine::sdl {

class ScaledBackdrop {
public:
    // format: the image's pixel format, ARGB8888 or XRGB8888.
    ScaledBackdrop(SDL_Renderer* renderer, std::uint32_t format)
        : scratch_(renderer, ScratchImage::Onto::Replace, format) {}

    // The region source of image (whole pixels) scaled onto target (whole output pixels; it may
    // reach past the output), on an output of outputWidth x outputHeight. helper: the renderer's
    // one helper thread, made here on the first large copy made whole. False when none of it
    // shows or it cannot be drawn.
    bool Draw(SDL_Surface* image, const PixelRect& source, const PixelRect& target, int outputWidth,
              int outputHeight, std::unique_ptr<StretchHelper>& helper);

private:
    ScratchImage scratch_;
    // What the scratch image holds: the part shown of target.
    const SDL_Surface* image_ = nullptr;
    PixelRect source_, target_, shown_;
};

}  // namespace engine::sdl
