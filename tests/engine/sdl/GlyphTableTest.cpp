// The glyph table holds what a map would through adding, finding, emptying pages and clearing, also
// when it grows and when runs of its slots wrap round its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>

#include "engine/sdl/GlyphTable.h"

using engine::sdl::AtlasGlyph;
using engine::sdl::GlyphTable;

namespace {

struct TableCase {
    const char* name;
    std::size_t room;    // glyphs the table starts with room for
    std::uint32_t keys;  // keys drawn from faces 0..3 x glyphs 0..keys-1
    // Pages are drawn from -1 to pages - 2, so a value of 2 gives only -1, for glyphs without an
    // image, and page 0.
    int pages;
    int steps;
};

class GlyphTableTest : public ::testing::TestWithParam<TableCase> {};

// Runs random operations on the table and on a map side by side. The seed is fixed, so a failing
// case can be run again.
TEST_P(GlyphTableTest, HoldsWhatAMapHolds) {
    const TableCase& c = GetParam();
    GlyphTable table(c.room);
    std::unordered_map<std::uint64_t, AtlasGlyph> want;
    std::mt19937 rng(7);
    // Looks up every key that can be drawn, so a removed glyph still found fails as surely as a
    // lost one. A fatal failure in here leaves only the lambda, which is why the loop asks
    // HasFatalFailure afterwards.
    auto check = [&] {
        ASSERT_EQ(table.size(), want.size());
        for (std::uint32_t face = 0; face < 4; ++face)
            for (std::uint32_t g = 0; g < c.keys; ++g) {
                const std::uint64_t key = (std::uint64_t{face} << 32) | g;
                const AtlasGlyph* got = table.Find(key);
                auto it = want.find(key);
                ASSERT_EQ(got != nullptr, it != want.end()) << "face " << face << " glyph " << g;
                if (got) {
                    EXPECT_EQ(got->page, it->second.page);
                    EXPECT_EQ(got->x, it->second.x);
                    EXPECT_EQ(got->advance, it->second.advance);
                }
            }
    };
    for (int step = 0; step < c.steps; ++step) {
        const int what = static_cast<int>(rng() % 100);
        if (what < 2) {
            const int page = static_cast<int>(rng() % static_cast<unsigned>(c.pages)) - 1;
            table.RemovePage(page);
            std::erase_if(want, [&](const auto& kv) { return kv.second.page == page; });
            check();
            if (HasFatalFailure()) return;
        } else if (what == 2 && step % 7 == 0) {
            const std::size_t slots = table.slots();
            table.Clear();
            want.clear();
            EXPECT_EQ(table.slots(), slots);  // its slots are kept
        } else {
            const std::uint64_t key = (std::uint64_t{rng() % 4} << 32) | (rng() % c.keys);
            // Only new keys reach Add. For a repeated one the map's emplace would keep the old
            // glyph, so the two could no longer be compared.
            if (table.Find(key)) continue;
            AtlasGlyph g;
            g.page = static_cast<int>(rng() % static_cast<unsigned>(c.pages)) - 1;  // -1: a space
            g.x = static_cast<int>(rng() % 1000);
            // Tied to the key, so a glyph found under the wrong key is likely to show: face 1
            // glyph 0 gives 966, face 0 glyph 0 gives 0.
            g.advance = static_cast<int>(key % 997);
            const AtlasGlyph* added = table.Add(key, g);
            ASSERT_NE(added, nullptr);
            EXPECT_EQ(added->x, g.x);
            want.emplace(key, g);
        }
    }
    check();
}

// The second case has 4 x 600 = 2400 possible keys and room for 1 glyph at first; the third has
// 240 keys and room for 256.
INSTANTIATE_TEST_SUITE_P(Tables, GlyphTableTest,
                         ::testing::Values(TableCase{"fewKeysManyPages", 64, 40, 9, 4000},
                                           TableCase{"growsFromTiny", 1, 600, 4, 6000},
                                           TableCase{"nearlyFullOnePage", 256, 60, 2, 3000},
                                           TableCase{"large", 2048, 3000, 8, 20000}),
                         [](const ::testing::TestParamInfo<TableCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(GlyphTableSlotsTest, GrowsOnlyWhenItFills) {
    GlyphTable table(100);
    const std::size_t slots = table.slots();
    // At most 7 slots in 10 may be filled: 100 glyphs need at least 143 slots.
    EXPECT_GE(slots * 7, 100u * 10);
    for (std::uint32_t g = 0; g < 100; ++g) table.Add(g, AtlasGlyph{});
    EXPECT_EQ(table.slots(), slots);
    // Empties the table only because a default AtlasGlyph is on page -1.
    table.RemovePage(-1);
    EXPECT_EQ(table.size(), 0u);
    for (std::uint32_t g = 0; g < 1000; ++g) table.Add(g, AtlasGlyph{});
    EXPECT_GT(table.slots(), slots);
    for (std::uint32_t g = 0; g < 1000; ++g) EXPECT_NE(table.Find(g), nullptr);
}

}  // namespace
