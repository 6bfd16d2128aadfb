#pragma once
// Rendered text kept as textures, so a label is rasterised once and not every frame. Glyphs
// are rendered white and tinted when drawn, so colour and alpha changes cost nothing; sizes
// are rounded to a few steps so a zooming camera does not rasterise every frame. Entries
// unused for a few seconds are dropped.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/render/TextAnchor.h"
#include "engine/render/TextMesh.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

class TextCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;  // ARGB8888, kept when drawing in software
        int width = 0, height = 0;      // pixels at renderSize
        int renderSize = 0;
        std::uint64_t lastUsed = 0;
    };

    // keepPixels: drawing in software, which scales text from its pixels itself.
    TextCache(SDL_Renderer* renderer, bool keepPixels) : renderer_(renderer), keepPixels_(keepPixels) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The text rendered at about pixelSize (see renderSize); null texture for empty text.
    // wrapWidth is in screen pixels at pixelSize, 0 for no wrapping.
    const Entry& Get(std::string_view text, std::string_view font, float pixelSize, FontStyle style,
                     TextAlignment align, float wrapWidth);
    // Drops entries unused since frame (now - keepFrames); called once per frame.
    void EndFrame(std::uint64_t keepFrames = 180);
    std::size_t size() const { return entries_.size(); }
    void Clear();

    // The size text of pixelSize is rasterised at.
    static int RenderSize(float pixelSize);
    // The font file for a font name (empty: the default font).
    static std::string ResolveFont(std::string_view font, FontStyle style);

private:
    struct Key {
        std::string text, font;
        int size, style, align, wrap;
        bool operator==(const Key&) const = default;
    };
    struct KeyView {
        std::string_view text, font;
        int size, style, align, wrap;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& k) const;
        std::size_t operator()(const Key& k) const {
            return (*this)(KeyView{k.text, k.font, k.size, k.style, k.align, k.wrap});
        }
    };
    struct Equal {
        using is_transparent = void;
        static KeyView View(const Key& k) { return {k.text, k.font, k.size, k.style, k.align, k.wrap}; }
        static KeyView View(const KeyView& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            KeyView x = View(a), y = View(b);
            return x.text == y.text && x.font == y.font && x.size == y.size && x.style == y.style &&
                   x.align == y.align && x.wrap == y.wrap;
        }
    };

    TTF_Font* FontFor(const std::string& file, int size, FontStyle style);

    static void Free(Entry& e);

    SDL_Renderer* renderer_;
    bool keepPixels_;
    std::unordered_map<Key, Entry, Hash, Equal> entries_;
    struct Font {
        TTF_Font* font = nullptr;  // null: the file could not be opened
        int size = 0;              // the size it is set to
    };
    std::map<std::pair<std::string, int>, Font> fonts_;
    std::uint64_t frame_ = 0;
    Entry empty_;
};

}  // namespace engine::sdl
