#pragma once
// Image files loaded once per renderer, keyed by path. Unreadable files draw as magenta.
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

class TextureCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };

    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of an image file; an empty path gives a plain white one.
    const Entry& Get(const std::string& path);
    std::size_t size() const { return entries_.size(); }
    void Clear();

private:
    Entry MakeSolid(unsigned char r, unsigned char g, unsigned char b);
    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Entry> entries_;
    Entry white_;
};

}  // namespace engine::sdl
