#pragma once
// One colour channel (0..1) as the byte SDL takes.
#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine::sdl {

inline Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace engine::sdl
