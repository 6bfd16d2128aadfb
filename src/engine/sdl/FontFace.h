#pragma once
// One font file at one pixel size, set up as SDL_ttf sets a font (72 dpi, normal hinting). Each size has a
// face of its own: resizing a FreeType face re-runs the font's hinting set-up and allocates, which a growing
// pop-up did every frame.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_SizeRec_* FT_Size;

namespace engine::sdl {

// A rendered glyph's coverage, one byte a pixel; left and top place it against the pen
// position on the baseline (top counts up); advance moves the pen on (26.6 fixed point).
struct GlyphBitmap {
    const std::uint8_t* pixels = nullptr;
    int pitch = 0, width = 0, rows = 0, left = 0, top = 0, advance = 0;
};

class FontFace {
public:
    // face: the font, which must outlive this. bold and italic are drawn by slanting and
    // thickening the outlines, as SDL_ttf does for a font without them.
    // A value, so that a table of faces is one block: opening a size mid-game allocates nothing.
    static std::optional<FontFace> Open(FT_Face face, int pixelSize, bool bold, bool italic);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    FontFace(FontFace&& other) noexcept;
    FontFace& operator=(FontFace&& other) noexcept;

    int size() const { return size_; }
    // Line metrics in pixels, as SDL_ttf reports them.
    int ascent() const { return ascent_; }
    int height() const { return height_; }
    int lineSkip() const { return lineSkip_; }

    // The glyphs of UTF-8 text, left to right, into out (reused: no allocation once it has
    // grown). A character the font lacks gets its missing-glyph box, as SDL_ttf draws it.
    // No kerning: SDL_ttf as built here (HarfBuzz, no script set) applies none to our fonts,
    // and text keeps the look it had.
    void Shape(std::string_view text, std::vector<std::uint32_t>& out);
    // Renders one glyph; the bitmap stays valid until the next call. False when it cannot be.
    bool Render(std::uint32_t glyphIndex, GlyphBitmap& out);

private:
    FontFace() = default;

    FT_Face face_ = nullptr;
    FT_Size sizeObject_ = nullptr;
    int size_ = 0, ascent_ = 0, height_ = 0, lineSkip_ = 0;
    int boldStrength_ = 0;  // 26.6; 0 when not made bold
    bool italic_ = false;
};

}  // namespace engine::sdl
