// The glyph atlas: a glyph is rendered once and then found; a full atlas grows to its page
// limit and then empties the page used longest ago, rendering those glyphs again when next
// asked for; a glyph bigger than a page is refused; a character the font lacks gets the font's
// missing-glyph box.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/sdl/FontFace.h"
#include "engine/sdl/GlyphAtlas.h"
#include "engine/sdl/TextCache.h"

using namespace engine;
using engine::sdl::AtlasGlyph;
using engine::sdl::FontFace;
using engine::sdl::GlyphAtlas;

namespace {

class GlyphAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(FT_Init_FreeType(&library_), 0);
        std::ifstream in(sdl::TextCache::ResolveFont("", FontStyle::Normal), std::ios::binary);
        data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_FALSE(data_.empty());
        ASSERT_EQ(FT_New_Memory_Face(library_, data_.data(), static_cast<FT_Long>(data_.size()), 0, &font_),
                  0);
    }
    void TearDown() override {
        faces_.clear();
        FT_Done_Face(font_);
        FT_Done_FreeType(library_);
    }
    FontFace& Face(int size) {
        faces_.push_back(FontFace::Open(font_, size, false, false));
        return *faces_.back();
    }
    static std::uint32_t Glyph(FontFace& face, const char* ch) {
        std::vector<std::uint32_t> g;
        face.Shape(ch, g);
        return g.empty() ? 0 : g[0];
    }
    // The glyph's coverage as the face renders it matches what its page holds.
    static bool HoldsItsImage(const GlyphAtlas& atlas, const AtlasGlyph& g, FontFace& face,
                              std::uint32_t index) {
        sdl::GlyphBitmap b;
        if (!face.Render(index, b) || b.width != g.w || b.rows != g.h) return false;
        const std::uint8_t* page = atlas.pixels(g.page);
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                if (page[(g.y + y) * atlas.pageSize() + g.x + x] != b.pixels[y * b.pitch + x]) return false;
        return true;
    }

    FT_Library library_ = nullptr;
    FT_Face font_ = nullptr;
    std::vector<std::uint8_t> data_;
    std::deque<std::optional<FontFace>> faces_;  // references stay valid as faces are added
};

TEST_F(GlyphAtlasTest, AGlyphIsRenderedOnceAndFoundAfterwards) {
    GlyphAtlas atlas(256, 2);
    FontFace& face = Face(24);
    const std::uint32_t a = Glyph(face, "A");
    const AtlasGlyph* first = atlas.Get(face, 0, a);
    ASSERT_NE(first, nullptr);
    const AtlasGlyph copy = *first;
    EXPECT_EQ(atlas.rendered(), 1u);
    for (int i = 0; i < 10; ++i) {
        const AtlasGlyph* again = atlas.Get(face, 0, a);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->page, copy.page);
        EXPECT_EQ(again->x, copy.x);
        EXPECT_EQ(again->y, copy.y);
    }
    EXPECT_EQ(atlas.rendered(), 1u);
    EXPECT_TRUE(HoldsItsImage(atlas, copy, face, a));
    // The same glyph of another face (another size) is a glyph of its own.
    FontFace& bigger = Face(48);
    const AtlasGlyph* big = atlas.Get(bigger, 1, a);
    ASSERT_NE(big, nullptr);
    EXPECT_GT(big->h, copy.h);
    EXPECT_EQ(atlas.rendered(), 2u);
    EXPECT_EQ(atlas.glyphCount(), 2u);
    // A space has an advance but no image.
    const AtlasGlyph* space = atlas.Get(face, 0, Glyph(face, " "));
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->page, -1);
    EXPECT_GT(space->advance, 0);
}

// Two 64 x 64 pages hold a few 30 px glyphs each. Filled, the atlas empties the page used
// longest ago: page 0 when nothing on it has been used since, page 1 when page 0's first glyph
// is used every frame. The glyphs of the emptied page are rendered again when next asked for.
TEST_F(GlyphAtlasTest, AFullAtlasEmptiesThePageUsedLongestAgo) {
    for (const bool keepFirst : {false, true}) {
        SCOPED_TRACE(keepFirst ? "page 0 kept in use" : "nothing kept in use");
        GlyphAtlas atlas(64, 2);
        FontFace& face = Face(30);
        std::vector<std::uint32_t> glyphs;
        for (const char* l : {"A", "B", "C", "D", "E", "F", "G", "H", "K", "M", "N", "O", "P", "Q", "R", "S"})
            glyphs.push_back(Glyph(face, l));
        std::size_t n = 0;
        while (n < glyphs.size() && atlas.pageCount() < 2) {
            ASSERT_NE(atlas.Get(face, 0, glyphs[n++]), nullptr);
            atlas.EndFrame();
        }
        const std::size_t secondPageFirst = n - 1;
        while (n < glyphs.size() && atlas.evictions() == 0) {
            if (keepFirst) {
                ASSERT_NE(atlas.Get(face, 0, glyphs[0]), nullptr);
            }
            ASSERT_NE(atlas.Get(face, 0, glyphs[n++]), nullptr);
            atlas.EndFrame();
        }
        EXPECT_EQ(atlas.pageCount(), 2);  // it never grows past its limit
        ASSERT_EQ(atlas.evictions(), 1u);
        const std::uint32_t gone = keepFirst ? glyphs[secondPageFirst] : glyphs[0];
        const std::uint32_t kept = keepFirst ? glyphs[0] : glyphs[secondPageFirst];
        const std::uint64_t before = atlas.rendered();
        const AtlasGlyph* k = atlas.Get(face, 0, kept);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(atlas.rendered(), before);
        EXPECT_TRUE(HoldsItsImage(atlas, *k, face, kept));
        const AtlasGlyph* back = atlas.Get(face, 0, gone);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(atlas.rendered(), before + 1);
        EXPECT_TRUE(HoldsItsImage(atlas, *back, face, gone));
        // The glyph that made room sits in the emptied page with its own image.
        const AtlasGlyph* last = atlas.Get(face, 0, glyphs[n - 1]);
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(HoldsItsImage(atlas, *last, face, glyphs[n - 1]));
        EXPECT_EQ(atlas.pageCount(), 2);
    }
}

TEST_F(GlyphAtlasTest, AGlyphBiggerThanAPageIsRefused) {
    GlyphAtlas atlas(32, 2);
    FontFace& face = Face(200);
    EXPECT_EQ(atlas.Get(face, 0, Glyph(face, "W")), nullptr);
    EXPECT_EQ(atlas.glyphCount(), 0u);
    FontFace& small = Face(12);
    EXPECT_NE(atlas.Get(small, 1, Glyph(small, "W")), nullptr);  // the atlas still works
}

TEST_F(GlyphAtlasTest, ACharacterTheFontLacksGetsItsMissingGlyphBox) {
    GlyphAtlas atlas(256, 1);
    FontFace& face = Face(24);
    std::vector<std::uint32_t> g;
    face.Shape(
        "a\xf0\x9f\x8f\x8f\xff"
        "b",
        g);  // a cricket bat the font lacks, and a broken byte
    ASSERT_EQ(g.size(), 4u);
    EXPECT_NE(g[0], 0u);
    EXPECT_EQ(g[1], 0u);
    EXPECT_NE(g[3], 0u);
    const AtlasGlyph* box = atlas.Get(face, 0, g[1]);
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->page, 0);
    EXPECT_GT(box->w * box->h, 0);
    EXPECT_TRUE(HoldsItsImage(atlas, *box, face, g[1]));
}

}  // namespace
