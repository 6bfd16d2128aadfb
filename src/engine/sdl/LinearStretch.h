#pragma once
// Bilinear scaling of an image region onto a whole-pixel rectangle, sampled as SDL's linear
// stretch samples it (16.16 positions from pixel centres, 7-bit weights, rows first, edge
// pixels held), but for any part of that rectangle, so a copy can be made piece by piece
// and the pieces meet without a seam. A few pixels at a time through the vector unit.
#include "engine/sdl/CopyClip.h"

struct SDL_Surface;

namespace engine::sdl {

// source: the image's pixels to scale; target: where all of them land (it may reach past the
// output); part: the pixels of target to make, written into out, whose pixel (0, 0) is at
// outOrigin. image and out are 32-bit surfaces of one format. portable: never the processor's
// wider vector unit (AVX2), which is otherwise used where there is one; both give the same pixels.
void StretchLinear(const SDL_Surface* image, const PixelRect& source, const PixelRect& target,
                   const PixelRect& part, SDL_Surface* out, int outOriginX, int outOriginY,
                   bool portable = false);

}  // namespace engine::sdl
