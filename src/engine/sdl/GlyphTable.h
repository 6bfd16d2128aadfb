#pragma once
// The atlas's glyphs by key, in one open-addressing table (linear probing) with its slots allocated
// up front: finding or adding a glyph allocates nothing until the table has to double, which a node
// per glyph did every time.
#include <cstdint>
#include <vector>

namespace engine::sdl {

struct AtlasGlyph {
    int page = -1;                   // -1: nothing to draw (a space)
    int x = 0, y = 0, w = 0, h = 0;  // in its page
    int left = 0, top = 0;           // from the pen on the baseline; top counts up
    int advance = 0;                 // 26.6 fixed point
};

class GlyphTable {
public:
    // Room for at least `glyphs` before the table first grows.
    explicit GlyphTable(std::size_t glyphs = 2048);

    // The glyph of key, or null. Valid until the table next changes.
    AtlasGlyph* Find(std::uint64_t key);
    // Adds a glyph for a key it does not hold yet; valid until the table next changes.
    AtlasGlyph* Add(std::uint64_t key, const AtlasGlyph& glyph);
    // Removes every glyph on the page.
    void RemovePage(int page);
    // Removes every glyph, keeping the slots.
    void Clear();

    std::size_t size() const { return size_; }
    std::size_t slots() const { return slots_.size(); }

private:
    struct Slot {
        std::uint64_t key = kEmpty;
        AtlasGlyph glyph;
    };
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};

    std::size_t Home(std::uint64_t key) const;
    // Empties slot i, moving later slots of its run back so every key stays reachable from its home.
    void EraseAt(std::size_t i);
    void Grow();

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

}  // namespace engine::sdl
