#pragma once
// Text for the renderer: fonts opened once per file, style and size, their glyphs rendered
// once into a glyph atlas, and each text laid out every frame from those glyphs into buffers
// that are kept, so drawing text allocates nothing once its glyphs have been seen. Glyphs are
// white and tinted when drawn, so colour and alpha changes cost nothing; sizes are rounded
// to a few steps, so a zooming camera or a growing pop-up reuses the glyphs of nearby sizes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/render/TextAnchor.h"
#include "engine/render/TextMesh.h"
#include "engine/sdl/FontFace.h"
#include "engine/sdl/FreeTypeMemory.h"
#include "engine/sdl/GlyphAtlas.h"
#include "engine/sdl/TextLayout.h"

typedef struct FT_LibraryRec_* FT_Library;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine::sdl {

class TextCache {
public:
    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Text laid out at RenderSize(pixelSize); null for empty text or when no font opens.
    // wrapWidth is in screen pixels at pixelSize, 0 for no wrapping. Valid until the next call.
    const TextLayout* Layout(std::string_view text, std::string_view font, float pixelSize, FontStyle style,
                             TextAlignment align, float wrapWidth);
    // A laid-out text as an ARGB8888 image in colour, its alpha the glyphs' coverage times
    // colour's alpha, in the top-left width x height of the surface returned (kept and reused).
    // Null when it cannot be made. Coloured here, it needs no tinting pass after.
    SDL_Surface* Compose(const TextLayout& layout, Color color = Color::white());
    // Draws a laid-out text from the atlas's textures, its block's top-left corner at (x, y)
    // and scaled by scale (drawing with a GPU).
    void DrawGlyphs(const TextLayout& layout, float x, float y, float scale, Color color);
    // Opens the font's file and, for a pixelSize of 1 or more, its face at that size with the
    // glyphs of text, so that drawing it later opens and reads nothing. Returns text laid out
    // (as Layout does), or null.
    const TextLayout* Prepare(std::string_view font, FontStyle style, float pixelSize, std::string_view text);
    // Called once per frame.
    void EndFrame() { atlas_.EndFrame(); }
    void Clear();

    const GlyphAtlas& atlas() const { return atlas_; }
    std::size_t faceCount() const { return faces_.size(); }

    // The size text of pixelSize is rasterised at.
    static int RenderSize(float pixelSize);
    // The font file for a font name (empty: the default font).
    static std::string ResolveFont(std::string_view font, FontStyle style);

private:
    struct Resolved {
        std::string name;
        FontStyle style;
        int file;  // in files_; -1: none could be read
    };
    struct File {
        std::string path;
        std::vector<std::uint8_t> data;
        FT_Face face = nullptr;  // null: it could not be read or opened
    };
    // The face for a font name, style and size (opened on first use); -1 when none opens.
    int FaceFor(std::string_view font, FontStyle style, int size);
    // The file for a font name and style (read on first use); -1 when none could be read.
    int ResolvedFile(std::string_view font, FontStyle style);
    int FileFor(const std::string& path);
    // Brings a page's texture up to date with the atlas.
    SDL_Texture* PageTexture(int page);

    SDL_Renderer* renderer_;
    FreeTypeMemory memory_;  // the library's; outlives it
    FT_Library library_ = nullptr;
    std::vector<Resolved> resolved_;
    std::vector<File> files_;
    // Both made with room for a game's sizes, so that a pop-up growing into a new size opens it
    // without allocating; faceIds_ is sorted by key (file, style, size): the face, or -1.
    std::vector<FontFace> faces_;
    std::vector<std::pair<std::uint64_t, int>> faceIds_;
    GlyphAtlas atlas_;
    TextLayout layout_;
    SDL_Surface* image_ = nullptr;  // Compose's image
    std::vector<SDL_Texture*> pageTextures_;
    std::vector<std::uint32_t> upload_;
};

}  // namespace engine::sdl
