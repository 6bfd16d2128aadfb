#include "engine/sdl/FreeTypeMemory.h"

#include <ft2build.h>
#include FT_SYSTEM_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace engine::sdl {

namespace {
constexpr std::size_t kSmallest = 16;
constexpr std::size_t kSlabBytes = 64 * 1024;  // a class's first slab; each next one twice as large
constexpr std::size_t kLargestSlab = 256 * 1024;
constexpr std::size_t kReadyUpTo = 16 * 1024;  // classes given a slab from the start
constexpr std::uint32_t kLarge = ~0u;          // from malloc, freed to it

// Before each block: its size class, or kLarge and its size. 16 bytes keep the block as aligned as
// malloc's.
struct alignas(16) Header {
    std::uint32_t sizeClass;
    std::size_t size;
};
static_assert(sizeof(Header) == 16);

std::size_t ClassSize(int c) {
    return kSmallest << c;
}

int ClassFor(std::size_t size) {
    int c = 0;
    while (ClassSize(c) < size) ++c;
    return c;
}

Header* HeaderOf(void* block) {
    return static_cast<Header*>(block) - 1;
}

std::size_t Capacity(const Header& h) {
    return h.sizeClass == kLarge ? h.size : ClassSize(static_cast<int>(h.sizeClass));
}

FreeTypeMemory& Of(FT_Memory m) {
    return *static_cast<FreeTypeMemory*>(m->user);
}
}  // namespace

FreeTypeMemory::FreeTypeMemory() : record_(std::make_unique<FT_MemoryRec_>()) {
    record_->user = this;
    record_->alloc = [](FT_Memory m, long size) { return Of(m).Allocate(static_cast<std::size_t>(size)); };
    record_->free = [](FT_Memory m, void* block) { Of(m).Release(block); };
    record_->realloc = [](FT_Memory m, long, long size, void* block) {
        return Of(m).Reallocate(block, static_cast<std::size_t>(size));
    };
    // Every font size holds blocks of these classes (its hinting state, its last glyph's instructions):
    // made now, the first sizes and glyphs of a game find them ready.
    for (int c = 0; ClassSize(c) <= kReadyUpTo; ++c) AddSlab(c);
}

FreeTypeMemory::~FreeTypeMemory() {
    while (slabs_) {
        Slab* s = slabs_;
        slabs_ = s->next;
        std::free(s);
    }
}

bool FreeTypeMemory::AddSlab(int c) {
    const std::size_t stride = sizeof(Header) + ClassSize(c);
    const std::size_t bytes = std::min(kSlabBytes << slabsOf_[static_cast<std::size_t>(c)], kLargestSlab);
    const std::size_t count = std::max<std::size_t>(1, bytes / stride);
    auto* slab = static_cast<Slab*>(std::malloc(sizeof(Slab) + count * stride));
    if (!slab) return false;
    ++fromSystem_;
    if (bytes < kLargestSlab) ++slabsOf_[static_cast<std::size_t>(c)];
    slab->next = slabs_;
    slabs_ = slab;
    auto* at = reinterpret_cast<std::uint8_t*>(slab + 1);
    for (std::size_t i = 0; i < count; ++i, at += stride) {
        auto* h = reinterpret_cast<Header*>(at);
        h->sizeClass = static_cast<std::uint32_t>(c);
        h->size = ClassSize(c);
        auto* b = reinterpret_cast<FreeBlock*>(h + 1);
        b->next = free_[static_cast<std::size_t>(c)];
        free_[static_cast<std::size_t>(c)] = b;
    }
    return true;
}

void* FreeTypeMemory::Allocate(std::size_t size) {
    if (size > ClassSize(kClasses - 1)) {
        auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (!h) return nullptr;
        h->sizeClass = kLarge;
        h->size = size;
        ++fromSystem_;
        ++live_;
        return h + 1;
    }
    const int c = ClassFor(size);
    FreeBlock*& head = free_[static_cast<std::size_t>(c)];
    if (!head && !AddSlab(c)) return nullptr;
    FreeBlock* b = head;
    head = b->next;
    ++live_;
    return b;
}

void FreeTypeMemory::Release(void* block) {
    if (!block) return;
    Header* h = HeaderOf(block);
    --live_;
    if (h->sizeClass == kLarge) {
        std::free(h);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = free_[h->sizeClass];
    free_[h->sizeClass] = b;
}

void* FreeTypeMemory::Reallocate(void* block, std::size_t size) {
    if (!block) return Allocate(size);
    if (size == 0) {
        Release(block);
        return nullptr;
    }
    const Header& h = *HeaderOf(block);
    const std::size_t capacity = Capacity(h);
    // A block it still fits stays: FreeType shrinks rarely, and the block is kept for reuse either way.
    if (size <= capacity) return block;
    void* moved = Allocate(size);
    if (!moved) return nullptr;  // the old block stays, as realloc leaves it
    std::memcpy(moved, block, std::min(capacity, size));
    Release(block);
    return moved;
}

}  // namespace engine::sdl
