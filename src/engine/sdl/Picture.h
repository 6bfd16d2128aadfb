#pragma once
// An image as the renderer draws it: its texture and, when drawing in software, its pixels
// (ARGB8888, or XRGB8888 when opaque and the output is), which the software paths scale,
// mirror and turn themselves so that SDL never needs a temporary surface for them.
struct SDL_Surface;
struct SDL_Texture;

namespace engine::sdl {

struct Picture {
    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;  // software drawing only
    int width = 0, height = 0;
    bool opaque = false;  // every pixel fully opaque: drawn without blending
    bool smooth = true;   // filtered when scaled; off where filtering shows no difference
};

}  // namespace engine::sdl
