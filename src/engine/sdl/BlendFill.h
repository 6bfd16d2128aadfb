#pragma once
// A rectangle of one colour blended over a 32-bit surface, with the same arithmetic as SDL's
// software blend fill (so the pixels are the same), several pixels at a time. SDL's own fill
// works a pixel at a time and costs ~2 ms for a dimming panel over a 1280x720 output.
#include <cstdint>

#include "engine/sdl/CopyClip.h"

struct SDL_Surface;

namespace engine::sdl {

struct FillColor {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// rect is cut to the surface. False (nothing drawn) when the surface is not ARGB8888 or
// XRGB8888.
bool BlendFill(SDL_Surface* surface, const PixelRect& rect, FillColor color);

}  // namespace engine::sdl
