#include "engine/sdl/GlyphTable.h"

#include <utility>

namespace engine::sdl {

namespace {
// At most 7 in 10 slots used: runs stay short.
constexpr std::size_t kFillTenths = 7;
}  // namespace

GlyphTable::GlyphTable(std::size_t glyphs) {
    std::size_t n = 16;
    while (n * kFillTenths < glyphs * 10) n *= 2;
    slots_.resize(n);
}

std::size_t GlyphTable::Home(std::uint64_t key) const {
    // Fibonacci hashing: keys differ mostly in their low bits (the glyph index) and in the face id.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
}

AtlasGlyph* GlyphTable::Find(std::uint64_t key) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.key == key) return &s.glyph;
        if (s.key == kEmpty) return nullptr;
    }
}

AtlasGlyph* GlyphTable::Add(std::uint64_t key, const AtlasGlyph& glyph) {
    if ((size_ + 1) * 10 > slots_.size() * kFillTenths) Grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Home(key);
    while (slots_[i].key != kEmpty) i = (i + 1) & mask;
    slots_[i] = {key, glyph};
    ++size_;
    return &slots_[i].glyph;
}

void GlyphTable::EraseAt(std::size_t i) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = i;
    for (std::size_t j = (hole + 1) & mask; slots_[j].key != kEmpty; j = (j + 1) & mask) {
        // Slot j may fill the hole when its home is not in (hole, j], the stretch it was probed over.
        const std::size_t home = Home(slots_[j].key);
        const bool homeAfterHole = ((j - home) & mask) < ((j - hole) & mask);
        if (homeAfterHole) continue;
        slots_[hole] = slots_[j];
        hole = j;
    }
    slots_[hole].key = kEmpty;
    --size_;
}

void GlyphTable::RemovePage(int page) {
    // Starting just after an empty slot, no run wraps past the start: a slot moved back by EraseAt
    // comes from ahead in the same run, so it is looked at again and no glyph is missed.
    const std::size_t mask = slots_.size() - 1;
    std::size_t start = 0;
    while (slots_[start].key != kEmpty) ++start;
    for (std::size_t n = 0; n < slots_.size(); ++n) {
        const std::size_t i = (start + 1 + n) & mask;
        while (slots_[i].key != kEmpty && slots_[i].glyph.page == page) EraseAt(i);
    }
}

void GlyphTable::Clear() {
    for (Slot& s : slots_) s.key = kEmpty;
    size_ = 0;
}

void GlyphTable::Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    size_ = 0;
    for (const Slot& s : old)
        if (s.key != kEmpty) Add(s.key, s.glyph);
}

}  // namespace engine::sdl
