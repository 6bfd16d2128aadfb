#pragma once
// Glyph images for every face and size in a few large pages, each glyph rendered once and
// then drawn from its page. When every page is full the page used longest ago is emptied and
// its glyphs are rendered again on their next use, so the pages never grow without bound.
#include <cstdint>
#include <vector>

#include "engine/sdl/CopyClip.h"
#include "engine/sdl/GlyphTable.h"

namespace engine::sdl {

class FontFace;

class GlyphAtlas {
public:
    explicit GlyphAtlas(int pageSize = 1024, int maxPages = 8);

    // The glyph's image, rendered with face on first use; faceId names the face and size.
    // Null when it cannot be rendered or is bigger than a page. Valid until the next Get.
    const AtlasGlyph* Get(FontFace& face, std::uint32_t faceId, std::uint32_t glyphIndex);
    // Counts frames, which tell the page used longest ago.
    void EndFrame() { ++frame_; }
    void Clear();

    int pageSize() const { return pageSize_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // A page's coverage, pageSize x pageSize bytes, one a pixel.
    const std::uint8_t* pixels(int page) const {
        return pages_[static_cast<std::size_t>(page)].pixels.data();
    }
    // The part of a page changed since the last TakeChanged (empty when none), for a texture
    // that mirrors it.
    PixelRect TakeChanged(int page);
    std::size_t glyphCount() const { return glyphs_.size(); }
    // Slots of the glyph table; they grow only when it fills.
    std::size_t glyphSlots() const { return glyphs_.slots(); }
    // Glyphs rendered so far, and pages emptied to make room.
    std::uint64_t rendered() const { return rendered_; }
    std::uint64_t evictions() const { return evictions_; }

private:
    struct Shelf {
        int y = 0, h = 0, x = 0;
    };
    struct Page {
        std::vector<std::uint8_t> pixels;
        std::vector<Shelf> shelves;
        int bottom = 0;  // first row below the shelves
        std::uint64_t lastUsed = 0;
        PixelRect changed;
    };

    // Finds room for a w x h image; false when every page is full.
    bool Place(int w, int h, int& page, int& x, int& y);
    static bool PlaceIn(Page& p, int size, int w, int h, int& x, int& y);
    void Evict(int page);

    int pageSize_, maxPages_;
    std::vector<Page> pages_;
    GlyphTable glyphs_;
    std::uint64_t frame_ = 1, rendered_ = 0, evictions_ = 0;
};

}  // namespace engine::sdl
