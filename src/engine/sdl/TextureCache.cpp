/*
 * Makes and owns the textures and surfaces drawn for image paths. Get answers from entries_ or
 * decodes the file, and Load decodes many at once; both pass the result to Add, which stores an
 * entry even for a bad file, so that file is not read again until Clear. Make builds the texture
 * and, when outputFormat_ is not 0, keeps the surface from which Mirrored and Modulated fill their
 * slots on demand.
 */
#include "engine/sdl/TextureCache.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Log.h"

namespace engine::sdl {

namespace {

SDL_Surface* Mirror(SDL_Surface* s, bool flipX, bool flipY) {
    SDL_Surface* m = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, s->format->format);
    if (!m) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Rows are found by pitch, in bytes, as they may be padded; pixels are copied as 32-bit
        // values, so s must use four bytes per pixel.
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                           (flipY ? s->h - 1 - y : y) * s->pitch);
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(m->pixels) + y * m->pitch);
        for (int x = 0; x < s->w; ++x) to[x] = from[flipX ? s->w - 1 - x : x];
    }
    SDL_UnlockSurface(s);
    return m;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::uint32_t outputFormat)
    : renderer_(renderer), outputFormat_(outputFormat) {}

TextureCache::~TextureCache() {
    Clear();
}

// Each pointer is tested, so a half-made entry can be freed too. The reset at the end also drops
// stretched and makes a second call harmless.
void TextureCache::Free(Entry& e) {
    if (e.picture.texture) SDL_DestroyTexture(e.picture.texture);
    if (e.picture.pixels) SDL_FreeSurface(e.picture.pixels);
    for (SDL_Surface* m : e.mirrored)
        if (m) SDL_FreeSurface(m);
    for (SDL_Texture* t : e.modulated)
        if (t) SDL_DestroyTexture(t);
    e = Entry{};
}

void TextureCache::Clear() {
    for (auto& [path, e] : entries_) Free(e);
    entries_.clear();
    Free(white_);
}

// Takes the image's surface, kept as the pixels when drawing in software.
TextureCache::Entry TextureCache::Make(DecodedImage image) {
    Entry e;
    Picture& p = e.picture;
    SDL_Surface* pixels = image.pixels;
    p.width = pixels->w;
    p.height = pixels->h;
    p.opaque = image.opaque;
    // SDL copies the pixels into the texture, so the surface can be freed below when it is not
    // kept.
    p.texture = SDL_CreateTextureFromSurface(renderer_, pixels);
    if (p.texture) SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    if (outputFormat_ != 0) {
        p.pixels = pixels;
    } else {
        SDL_FreeSurface(pixels);
    }
    return e;
}

TextureCache::Entry TextureCache::MakeSolid(unsigned char r, unsigned char g, unsigned char b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return {};
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    Entry e = Make(ImageDecoder::FromArgb(s, outputFormat_));
    e.picture.smooth = false;  // one colour: filtering changes nothing
    return e;
}

TextureCache::Entry& TextureCache::Get(const std::string& path) {
    if (path.empty()) {
        // White lives outside entries_ and is made without Add, so it counts in neither size() nor
        // loads().
        if (!white_.picture.texture) white_ = MakeSolid(255, 255, 255);
        return white_;
    }
    if (auto it = entries_.find(path); it != entries_.end()) return it->second;
    return Add(path, ImageDecoder::Decode(path, outputFormat_));
}

std::vector<TextureCache::Entry*> TextureCache::Load(const std::vector<std::string>& paths, int threads) {
    std::vector<std::string> wanted;
    // Leaves out empty paths, files already held and repeats, so each file is decoded once and Add
    // never meets a path it has.
    for (const std::string& p : paths)
        if (!p.empty() && !entries_.count(p) && std::find(wanted.begin(), wanted.end(), p) == wanted.end())
            wanted.push_back(p);
    std::vector<Entry*> made;
    made.reserve(wanted.size());
    ImageDecoder::DecodeAll(wanted, outputFormat_, threads, [&](std::size_t i, DecodedImage image) {
        made.push_back(&Add(wanted[i], std::move(image)));
    });
    return made;
}

TextureCache::Entry& TextureCache::Add(const std::string& path, DecodedImage image) {
    ++loads_;
    Entry e;
    // Taken out before image is moved into Make, as the message is still needed afterwards.
    std::string error = std::move(image.error);
    if (image.pixels) {
        e = Make(std::move(image));
        if (!e.picture.texture) error = SDL_GetError();
    }
    // Reached without pixels or when the texture failed; in the second case Free gives back the
    // pixels Make may have kept.
    if (!e.picture.texture) {
        Log::Warning("Image " + path + " could not be loaded: " + error);
        Free(e);
        e = MakeSolid(255, 0, 255);
    }
    // An unordered_map does not move its elements as it grows, so the references and pointers
    // handed out last until Clear.
    return entries_.emplace(path, std::move(e)).first->second;
}

SDL_Surface* TextureCache::Mirrored(Entry& e, bool flipX, bool flipY) {
    if (!e.picture.pixels || (!flipX && !flipY)) return e.picture.pixels;
    // Flipped in x is slot 0, in y slot 1, in both slot 2; the return above keeps the index from
    // becoming -1.
    SDL_Surface*& m = e.mirrored[(flipX ? 1 : 0) + (flipY ? 2 : 0) - 1];
    if (!m) m = Mirror(e.picture.pixels, flipX, flipY);
    return m;
}

SDL_Texture* TextureCache::Modulated(Entry& e, bool tinted, bool faded) {
    if (!e.picture.pixels || (!tinted && !faded)) return e.picture.texture;
    SDL_Texture*& t = e.modulated[(tinted ? 1 : 0) + (faded ? 2 : 0) - 1];
    if (!t) t = SDL_CreateTextureFromSurface(renderer_, e.picture.pixels);
    // After a failure the slot stays null, so the copy is tried again on the next call.
    return t ? t : e.picture.texture;
}

}  // namespace engine::sdl
