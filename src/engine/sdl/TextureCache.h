#pragma once
// Image files loaded once per renderer, keyed by path. Unreadable files draw as magenta.
// Drawing in software, each image also keeps its pixels (and, once drawn mirrored, mirrored
// copies): ARGB8888, or for an image with no transparent pixel drawn onto an XRGB8888 output
// (an X11 window) that format, so that it is copied and scaled onto it without conversion.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/sdl/ImageDecoder.h"
#include "engine/sdl/Picture.h"
#include "engine/sdl/ScaledBackdrop.h"

struct SDL_Renderer;

namespace engine::sdl {

class TextureCache {
public:
    struct Entry {
        Picture picture;
        SDL_Surface* mirrored[3] = {};  // software: flipped in x, in y, in both; made on first use
        // Software: the texture again for copies SDL tints, fades or both (made on first use).
        // SDL's software renderer rebuilds, and allocates, a texture's blit mapping whenever a copy
        // turns its colour or alpha modulation on or off, so each kind of copy has its own.
        SDL_Texture* modulated[3] = {};
        // Software, an opaque image: its filtered scaled copy, kept from frame to frame.
        std::unique_ptr<ScaledBackdrop> stretched;
    };

    // outputFormat: the SDL pixel format drawn into (software); 0 when not drawing in software.
    TextureCache(SDL_Renderer* renderer, std::uint32_t outputFormat);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of an image file; an empty path gives a plain white one.
    Entry& Get(const std::string& path);
    // Loads those of the files not loaded yet, decoding them on up to threads threads; the
    // entries are the ones Get would make. Returns the entries it made.
    std::vector<Entry*> Load(const std::vector<std::string>& paths, int threads);
    // The entry's pixels mirrored as asked (software; the pixels themselves when neither).
    SDL_Surface* Mirrored(Entry& e, bool flipX, bool flipY);
    // The entry's texture for copies tinted and/or faded as asked (software; the texture itself
    // when neither, or when a copy cannot be made).
    SDL_Texture* Modulated(Entry& e, bool tinted, bool faded);
    std::size_t size() const { return entries_.size(); }
    // Image files read so far (unreadable ones too).
    std::uint64_t loads() const { return loads_; }
    void Clear();

private:
    Entry Make(DecodedImage image);
    Entry MakeSolid(unsigned char r, unsigned char g, unsigned char b);
    // Keeps a file's decoded image (magenta when it could not be read).
    Entry& Add(const std::string& path, DecodedImage image);
    static void Free(Entry& e);

    SDL_Renderer* renderer_;
    std::uint32_t outputFormat_;
    std::unordered_map<std::string, Entry> entries_;
    Entry white_;
    std::uint64_t loads_ = 0;
};

}  // namespace engine::sdl
