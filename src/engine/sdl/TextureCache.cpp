#include "engine/sdl/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Log.h"

namespace engine::sdl {

TextureCache::~TextureCache() {
    Clear();
}

void TextureCache::Clear() {
    for (auto& [path, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    entries_.clear();
    if (white_.texture) SDL_DestroyTexture(white_.texture);
    white_ = {};
}

TextureCache::Entry TextureCache::MakeSolid(unsigned char r, unsigned char g, unsigned char b) {
    Entry e;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return e;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    e.texture = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    e.width = e.height = 4;
    return e;
}

const TextureCache::Entry& TextureCache::Get(const std::string& path) {
    if (path.empty()) {
        if (!white_.texture) white_ = MakeSolid(255, 255, 255);
        return white_;
    }
    if (auto it = entries_.find(path); it != entries_.end()) return it->second;
    Entry e;
    if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
        // The software renderer blends fastest from its own surface format.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (!s) return entries_.emplace(path, MakeSolid(255, 0, 255)).first->second;
        e.texture = SDL_CreateTextureFromSurface(renderer_, s);
        e.width = s->w;
        e.height = s->h;
        SDL_FreeSurface(s);
    }
    if (e.texture) {
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    } else {
        Log::Warning("Image " + path + " could not be loaded: " + IMG_GetError());
        e = MakeSolid(255, 0, 255);
    }
    return entries_.emplace(path, e).first->second;
}

}  // namespace engine::sdl
