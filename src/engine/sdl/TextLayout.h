#pragma once
// Where each glyph of a text goes, laid out as SDL_ttf lays out a rendered text: hinted
// advances, lines ended at newlines and, when wrapping, at the last space that keeps a
// line within the width, each line aligned in the block. The buffers are kept between texts, so laying out a
// text allocates nothing once they have grown.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/TextMesh.h"
#include "engine/sdl/FontFace.h"

namespace engine::sdl {

class GlyphAtlas;

struct PlacedGlyph {
    std::uint32_t index = 0;
    int x = 0, y = 0;  // its image's top-left corner in the text block
};

class TextLayout {
public:
    // With room for the texts a game shows (a few lines, a few hundred glyphs), so a longer text than
    // any before does not grow the buffers mid-game.
    TextLayout();

    // wrap: the widest a line may be, in pixels; 0 for no wrapping (newlines still end lines).
    void Build(FontFace& face, std::uint32_t faceId, GlyphAtlas& atlas, std::string_view text,
               TextAlignment align, int wrap);

    // The text block, in pixels at the face's size (what SDL_ttf's surface would measure).
    int width() const { return width_; }
    int height() const { return height_; }
    int size() const { return size_; }
    std::uint32_t faceId() const { return faceId_; }
    const std::vector<PlacedGlyph>& glyphs() const { return glyphs_; }

private:
    struct Line {
        std::string_view text;
        int width = 0, height = 0, xstart = 0, ystart = 0;
        std::size_t first = 0, count = 0;  // its glyphs in glyphs_
    };
    // Shapes and places one line's glyphs at the end of glyphs_; returns the number of glyphs
    // from the start that fit within limit pixels (limit 0: all).
    std::size_t Place(FontFace& face, GlyphAtlas& atlas, Line& line, int limit);

    std::vector<std::uint32_t> shaped_;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<Line> lines_;
    int width_ = 0, height_ = 0, size_ = 0;
    std::uint32_t faceId_ = 0;
};

}  // namespace engine::sdl
