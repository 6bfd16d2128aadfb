#pragma once
// FreeType's memory, from free lists of blocks kept for reuse. Rendering a glyph allocates its
// bitmap and its hinting instructions and frees them again, and each size keeps its last glyph's
// instructions; with this, a glyph rendered once its block sizes have been seen reaches no malloc.
// Blocks of a size class are taken from malloc a slab of several at a time, as every font size holds
// some, and each slab of a class is twice as large as the one before, up to 256 KiB. Blocks above the largest
// class come from malloc directly. One library's memory, used on the thread that uses the library (no
// locking).
#include <array>
#include <cstddef>
#include <memory>

typedef struct FT_MemoryRec_* FT_Memory;

namespace engine::sdl {

class FreeTypeMemory {
public:
    FreeTypeMemory();
    // Frees the kept blocks. The library using it must have been done (FT_Done_Library) first.
    ~FreeTypeMemory();
    FreeTypeMemory(const FreeTypeMemory&) = delete;
    FreeTypeMemory& operator=(const FreeTypeMemory&) = delete;

    // For FT_New_Library.
    FT_Memory memory() const { return record_.get(); }

    // As malloc, realloc and free, for blocks of this memory only. Reallocate keeps the data up to the
    // smaller size; a null block is allocated, a zero size frees and gives null.
    void* Allocate(std::size_t size);
    void* Reallocate(void* block, std::size_t size);
    void Release(void* block);

    // Blocks handed out and not given back, and calls to malloc so far (slabs and large blocks).
    std::size_t liveBlocks() const { return live_; }
    std::size_t systemAllocations() const { return fromSystem_; }

private:
    static constexpr int kClasses = 15;  // 16 bytes to 256 KiB, doubling

    struct FreeBlock {
        FreeBlock* next;
    };
    struct alignas(16) Slab {
        Slab* next;
    };
    // Takes a slab of class c's blocks from malloc onto its free list; false when malloc fails.
    bool AddSlab(int c);

    std::unique_ptr<FT_MemoryRec_> record_;
    std::array<FreeBlock*, kClasses> free_{};
    std::array<int, kClasses> slabsOf_{};
    Slab* slabs_ = nullptr;
    std::size_t live_ = 0, fromSystem_ = 0;
};

}  // namespace engine::sdl
