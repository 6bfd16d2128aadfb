/*
 * Keeps rendered glyphs packed in square one-byte-a-pixel pages, so each is rendered again only
 * after its page was evicted or the atlas cleared. Get looks a glyph up, and on a miss renders it,
 * finds room through Place and copies the pixels in. Each page packs glyphs onto shelves, gathers
 * the area written since the last TakeChanged, and remembers when it was last used, which decides
 * the page to evict when all are full.
 */
#include "engine/sdl/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/sdl/FontFace.h"

namespace engine::sdl {

namespace {
constexpr int kPad = 1;  // a clear pixel around each glyph, so filtered drawing never reads a neighbour

// An empty a is ignored, so that a page's first change does not stretch to the origin.
PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

// At least one page, because Place evicts once the limit is reached and needs a page to choose.
GlyphAtlas::GlyphAtlas(int pageSize, int maxPages)
    : pageSize_(pageSize), maxPages_(std::max(1, maxPages)), glyphs_(4096) {
    pages_.reserve(static_cast<std::size_t>(maxPages_));
}

void GlyphAtlas::Clear() {
    pages_.clear();
    glyphs_.Clear();
}

const AtlasGlyph* GlyphAtlas::Get(FontFace& face, std::uint32_t faceId, std::uint32_t glyphIndex) {
    const std::uint64_t key = (static_cast<std::uint64_t>(faceId) << 32) | glyphIndex;
    if (const AtlasGlyph* found = glyphs_.Find(key)) {
        if (found->page >= 0) pages_[static_cast<std::size_t>(found->page)].lastUsed = frame_;
        return found;
    }
    GlyphBitmap b;
    if (!face.Render(glyphIndex, b)) return nullptr;
    ++rendered_;
    AtlasGlyph g;
    g.left = b.left;
    g.top = b.top;
    g.advance = b.advance;
    if (b.width > 0 && b.rows > 0) {
        // The pad lies to the right of and below the glyph; g.w and g.h leave it out.
        if (!Place(b.width + kPad, b.rows + kPad, g.page, g.x, g.y)) return nullptr;
        g.w = b.width;
        g.h = b.rows;
        Page& p = pages_[static_cast<std::size_t>(g.page)];
        for (int row = 0; row < b.rows; ++row)
            std::memcpy(
                p.pixels.data() + static_cast<std::size_t>(g.y + row) * static_cast<std::size_t>(pageSize_) +
                    static_cast<std::size_t>(g.x),
                b.pixels + static_cast<std::ptrdiff_t>(row) * b.pitch, static_cast<std::size_t>(b.width));
        p.lastUsed = frame_;
        p.changed = Union(p.changed, {g.x, g.y, g.w, g.h});
    }
    // Added after Place, so an eviction there cannot remove the new entry.
    return glyphs_.Add(key, g);
}

PixelRect GlyphAtlas::TakeChanged(int page) {
    Page& p = pages_[static_cast<std::size_t>(page)];
    PixelRect r = p.changed;
    p.changed = {};
    return r;
}

bool GlyphAtlas::PlaceIn(Page& p, int size, int w, int h, int& x, int& y) {
    // The lowest shelf it fits on without wasting more than a third of the shelf's height.
    Shelf* best = nullptr;
    // A box 10 high takes shelves 10 to 15 high; at 16, 32 exceeds 30 and the shelf is passed
    // over.
    for (Shelf& s : p.shelves)
        if (s.h >= h && s.h * 2 <= h * 3 && s.x + w <= size && (!best || s.h < best->h)) best = &s;
    if (!best) {
        if (p.bottom + h > size) return false;
        // A shelf keeps the height of its first box. The width needs no check here, as Place has
        // refused boxes wider than a page.
        p.shelves.push_back({p.bottom, h, 0});
        p.bottom += h;
        best = &p.shelves.back();
    }
    x = best->x;
    y = best->y;
    best->x += w;
    return true;
}

bool GlyphAtlas::Place(int w, int h, int& page, int& x, int& y) {
    // Refused before anything is evicted, since even an empty page could not hold it.
    if (w > pageSize_ || h > pageSize_) return false;
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (PlaceIn(pages_[i], pageSize_, w, h, x, y)) {
            page = static_cast<int>(i);
            return true;
        }
    if (static_cast<int>(pages_.size()) < maxPages_) {
        pages_.emplace_back();
        pages_.back().pixels.assign(static_cast<std::size_t>(pageSize_) * static_cast<std::size_t>(pageSize_),
                                    0);
        pages_.back().shelves.reserve(64);
        page = static_cast<int>(pages_.size()) - 1;
    } else {
        auto oldest = std::min_element(pages_.begin(), pages_.end(),
                                       [](const Page& a, const Page& b) { return a.lastUsed < b.lastUsed; });
        page = static_cast<int>(oldest - pages_.begin());
        Evict(page);
    }
    return PlaceIn(pages_[static_cast<std::size_t>(page)], pageSize_, w, h, x, y);
}

void GlyphAtlas::Evict(int page) {
    glyphs_.RemovePage(page);
    Page& p = pages_[static_cast<std::size_t>(page)];
    // Zeroed so that the pads around the next glyphs are clear again.
    std::fill(p.pixels.begin(), p.pixels.end(), 0);
    p.shelves.clear();
    p.bottom = 0;
    // The whole page counts as changed, so that a copy updated from TakeChanged loses the old
    // glyphs too.
    p.changed = {0, 0, pageSize_, pageSize_};
    ++evictions_;
}

}  // namespace engine::sdl
