// FreeType's memory pool: blocks keep their data through reallocation, every block goes back, a freed
// block is reused, and FreeType rendering glyphs once its block sizes have been seen takes nothing
// more from malloc.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/sdl/FontFace.h"
#include "engine/sdl/FreeTypeMemory.h"
#include "engine/sdl/TextCache.h"

using namespace engine;
using engine::sdl::FreeTypeMemory;

namespace {

enum class Op { Allocate, Reallocate, Release };
struct Step {
    Op op;
    int block;  // which of the case's blocks
    std::size_t size;
};
struct PoolCase {
    const char* name;
    std::vector<Step> steps;
    std::size_t largeEachRun;  // blocks above the classes, taken from malloc on every run
    friend void PrintTo(const PoolCase& c, std::ostream* os) { *os << c.name; }
};

constexpr std::size_t kLargeSize = 300 * 1024;

std::uint8_t Pattern(int block, std::size_t i) {
    return static_cast<std::uint8_t>(block * 37 + i * 11 + (i >> 8));
}

bool Holds(const void* p, int block, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i)
        if (b[i] != Pattern(block, i)) return false;
    return true;
}

void Fill(void* p, int block, std::size_t n) {
    auto* b = static_cast<std::uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i) b[i] = Pattern(block, i);
}

// Runs the steps; every block's data must survive, every pointer be aligned as malloc's.
void RunSteps(FreeTypeMemory& pool, const PoolCase& c) {
    std::vector<void*> blocks(4, nullptr);
    std::vector<std::size_t> sizes(4, 0);
    for (const Step& s : c.steps) {
        void*& p = blocks[static_cast<std::size_t>(s.block)];
        std::size_t& size = sizes[static_cast<std::size_t>(s.block)];
        if (s.op == Op::Release) {
            ASSERT_TRUE(p == nullptr || Holds(p, s.block, size));
            pool.Release(p);
            p = nullptr;
            size = 0;
            continue;
        }
        if (s.op == Op::Allocate) {
            ASSERT_EQ(p, nullptr);
            p = pool.Allocate(s.size);
        } else {
            p = pool.Reallocate(p, s.size);
            // Kept up to the smaller size.
            if (p) {
                ASSERT_TRUE(Holds(p, s.block, std::min(size, s.size)));
            }
        }
        if (s.size == 0 && s.op == Op::Reallocate) {
            EXPECT_EQ(p, nullptr);  // reallocated to nothing: freed
        } else {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
        }
        size = p ? s.size : 0;
        if (p) Fill(p, s.block, size);
    }
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        ASSERT_TRUE(blocks[b] == nullptr || Holds(blocks[b], static_cast<int>(b), sizes[b]));
        pool.Release(blocks[b]);
    }
}

class FreeTypeMemoryTest : public ::testing::TestWithParam<PoolCase> {};

TEST_P(FreeTypeMemoryTest, KeepsDataGivesEverythingBackAndReusesBlocks) {
    const PoolCase& c = GetParam();
    FreeTypeMemory pool;
    RunSteps(pool, c);
    if (HasFatalFailure()) return;
    EXPECT_EQ(pool.liveBlocks(), 0u);
    const std::size_t first = pool.systemAllocations();
    // The same again is served from the kept blocks.
    RunSteps(pool, c);
    if (HasFatalFailure()) return;
    EXPECT_EQ(pool.liveBlocks(), 0u);
    EXPECT_EQ(pool.systemAllocations(), first + c.largeEachRun);
}

const auto A = Op::Allocate;
const auto R = Op::Reallocate;
const auto F = Op::Release;

INSTANTIATE_TEST_SUITE_P(
    Sequences, FreeTypeMemoryTest,
    ::testing::Values(
        PoolCase{"growing", {{A, 0, 10}, {R, 0, 17}, {R, 0, 100}, {R, 0, 5000}, {R, 0, 70000}, {F, 0, 0}}, 0},
        PoolCase{"shrinking", {{A, 0, 60000}, {R, 0, 3000}, {R, 0, 1}, {R, 0, 40}, {F, 0, 0}}, 0},
        PoolCase{"null is allocated", {{R, 0, 24}, {R, 1, 9000}, {F, 1, 0}, {R, 0, 64}, {F, 0, 0}}, 0},
        PoolCase{"zero size frees", {{A, 0, 200}, {R, 0, 0}, {A, 1, 0}, {R, 1, 0}, {A, 0, 1}}, 0},
        PoolCase{"freeing null", {{F, 0, 0}, {A, 0, 33}, {F, 0, 0}, {F, 0, 0}}, 0},
        PoolCase{"same size twice at once",
                 {{A, 0, 500}, {A, 1, 500}, {A, 2, 500}, {F, 1, 0}, {A, 1, 400}, {R, 2, 512}},
                 0},
        PoolCase{"into and out of malloc's sizes",
                 {{A, 0, 100},
                  {R, 0, kLargeSize},
                  {R, 0, kLargeSize * 2},
                  {R, 0, 4096},
                  {A, 1, kLargeSize},
                  {R, 1, kLargeSize - 1000},
                  {F, 1, 0}},
                 3}),
    [](const ::testing::TestParamInfo<PoolCase>& info) {
        std::string n;
        for (const char* p = info.param.name; *p; ++p)
            n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

TEST(FreeTypeMemoryReuseTest, AFreedBlockIsTheNextOneOfItsSize) {
    FreeTypeMemory pool;
    for (std::size_t size : {std::size_t{1}, std::size_t{16}, std::size_t{17}, std::size_t{1000},
                             std::size_t{70000}, std::size_t{256 * 1024}}) {
        SCOPED_TRACE(size);
        void* p = pool.Allocate(size);
        ASSERT_NE(p, nullptr);
        const std::size_t taken = pool.systemAllocations();
        pool.Release(p);
        EXPECT_EQ(pool.Allocate(size), p);
        EXPECT_EQ(pool.Reallocate(p, (size + 1) / 2), p);  // a smaller size stays where it is
        void* other = pool.Allocate(size);                 // a second block of its size
        EXPECT_NE(other, p);
        pool.Release(other);
        pool.Release(p);
        EXPECT_EQ(pool.liveBlocks(), 0u);
        EXPECT_LE(pool.systemAllocations(), taken + 1);
    }
}

// Every font size holds blocks of the same few sizes: they come in slabs that grow, so many of them
// take few calls to malloc.
TEST(FreeTypeMemoryReuseTest, ManyBlocksOfOneSizeComeInFewSlabs) {
    FreeTypeMemory pool;
    const std::size_t ready = pool.systemAllocations();  // the slabs it starts with
    std::vector<void*> blocks;
    for (int i = 0; i < 60; ++i) {
        blocks.push_back(pool.Allocate(16000));
        ASSERT_NE(blocks.back(), nullptr);
        Fill(blocks.back(), i, 16000);
    }
    EXPECT_LE(pool.systemAllocations() - ready, 6u);  // 3, 7 and then 15 blocks a slab
    for (int i = 0; i < 60; ++i) {
        EXPECT_TRUE(Holds(blocks[static_cast<std::size_t>(i)], i, 16000)) << i;
        pool.Release(blocks[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(pool.liveBlocks(), 0u);
}

// A FreeType library on the pool: once glyphs of a size have been rendered, rendering others no
// larger takes nothing from malloc, and everything is given back when the library is done.
TEST(FreeTypeMemoryLibraryTest, RenderingGlyphsReusesTheBlocksOfEarlierOnes) {
    FreeTypeMemory pool;
    FT_Library library = nullptr;
    ASSERT_EQ(FT_New_Library(pool.memory(), &library), 0);
    FT_Add_Default_Modules(library);
    std::ifstream in(sdl::TextCache::ResolveFont("", FontStyle::Normal), std::ios::binary);
    std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(data.empty());
    FT_Face font = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()), 0, &font), 0);
    {
        auto big = sdl::FontFace::Open(font, 40, false, false);
        auto small = sdl::FontFace::Open(font, 24, true, true);  // drawn bold and slanted
        ASSERT_TRUE(big && small);
        std::vector<std::uint32_t> glyphs;
        big->Shape("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789@%&", glyphs);
        sdl::GlyphBitmap b;
        // An opened size has its hinting set up: its first glyph holds only its bitmap and instructions.
        const std::size_t opened = pool.liveBlocks();
        ASSERT_TRUE(big->Render(glyphs[0], b));
        EXPECT_LE(pool.liveBlocks(), opened + 2);
        for (std::uint32_t g : glyphs) ASSERT_TRUE(big->Render(g, b));
        ASSERT_TRUE(small->Render(glyphs[0], b));
        const std::size_t warm = pool.systemAllocations();
        EXPECT_GT(warm, 0u);
        int inked = 0;
        for (std::uint32_t g : glyphs) {
            ASSERT_TRUE(small->Render(g, b));
            inked += b.width * b.rows > 0 ? 1 : 0;
        }
        EXPECT_EQ(inked, static_cast<int>(glyphs.size()));
        EXPECT_EQ(pool.systemAllocations(), warm);
    }
    FT_Done_Face(font);
    FT_Done_Library(library);
    EXPECT_EQ(pool.liveBlocks(), 0u);
}

}  // namespace
