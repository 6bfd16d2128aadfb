// Text laid out from the glyph atlas must put its pixels where SDL_ttf's own rendering of the
// same text puts them: the block's size, each line's place and every glyph's coverage.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/sdl/TextCache.h"

using namespace engine;

namespace {

// One parameter set. gtest finds PrintTo by argument-dependent lookup, so a failing case shows its
// text and settings instead of raw bytes.
struct LayoutCase {
    const char* text;
    int size;
    FontStyle style;
    TextAlignment align;
    int wrap;  // pixels; 0: none
    friend void PrintTo(const LayoutCase& c, std::ostream* os) {
        *os << '"' << c.text << "\" " << c.size << "px style " << static_cast<int>(c.style) << " align "
            << static_cast<int>(c.align) << " wrap " << c.wrap;
    }
};

// Any value other than Center and Right falls through to left alignment.
int TtfAlign(TextAlignment a) {
    return a == TextAlignment::Center
               ? TTF_WRAPPED_ALIGN_CENTER
               : (a == TextAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_LEFT);
}

class TextLayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0); }
    static void TearDownTestSuite() { TTF_Quit(); }
};

TEST_P(TextLayoutTest, PixelsLandWhereSdlTtfPutsThem) {
    const LayoutCase& c = GetParam();
    // The same font name and style go to Layout below; the pixels can only match if both sides
    // draw from one font file.
    const std::string file = sdl::TextCache::ResolveFont("", c.style);
    // At a size text is rasterised at, so both draw the same glyphs.
    ASSERT_EQ(sdl::TextCache::RenderSize(static_cast<float>(c.size)), c.size);
    TTF_Font* font = TTF_OpenFont(file.c_str(), c.size);
    ASSERT_NE(font, nullptr);
    TTF_SetFontWrappedAlign(font, TtfAlign(c.align));
    // The wrapped call serves the unwrapped cases too: with a length of 0 it breaks only at
    // newlines, which "one\ntwo lines" relies on.
    SDL_Surface* want = TTF_RenderUTF8_Blended_Wrapped(font, c.text, SDL_Color{255, 255, 255, 255},
                                                       static_cast<Uint32>(c.wrap));
    ASSERT_NE(want, nullptr);
    // The loops below read each pixel as a 32-bit word with alpha in its top byte, so the format
    // is pinned first.
    ASSERT_EQ(want->format->format, SDL_PIXELFORMAT_ARGB8888);

    sdl::TextCache cache(nullptr);
    const sdl::TextLayout* l =
        cache.Layout(c.text, "", static_cast<float>(c.size), c.style, c.align, static_cast<float>(c.wrap));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->size(), c.size);
    EXPECT_EQ(l->width(), want->w);
    EXPECT_EQ(l->height(), want->h);
    // The surface's usable area is taken from the layout, not from got->w and got->h. Unlike want
    // and mine, it is not freed by this test.
    SDL_Surface* got = cache.Compose(*l);
    ASSERT_NE(got, nullptr);
    int differing = 0, worst = 0;
    // The smaller extent keeps the reads inside both images when the size checks above have
    // failed, since EXPECT lets the test go on.
    const int w = std::min(want->w, l->width()), h = std::min(want->h, l->height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pitch counts bytes, so row y starts at word y * pitch / 4: with a pitch of 640, row
            // 2 starts at word 320. Alpha alone is compared, because in white text it carries the
            // coverage.
            const auto a =
                static_cast<int>(static_cast<const Uint32*>(want->pixels)[y * want->pitch / 4 + x] >> 24);
            const auto b =
                static_cast<int>(static_cast<const Uint32*>(got->pixels)[y * got->pitch / 4 + x] >> 24);
            if (a != b) ++differing;
            worst = std::max(worst, std::abs(a - b));
        }
    EXPECT_EQ(differing, 0) << "worst difference " << worst;
    // TEXT_DUMP is a path prefix for the two images. Every failing case writes the same two names,
    // so run a single case when dumping.
    if (differing && std::getenv("TEXT_DUMP")) {
        SDL_SaveBMP(want, (std::string(std::getenv("TEXT_DUMP")) + "-want.bmp").c_str());
        SDL_Surface* mine =
            SDL_CreateRGBSurfaceWithFormat(0, l->width(), l->height(), 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect r{0, 0, l->width(), l->height()};
        // Without blending the pixels are copied as they are; blended onto the zeroed target,
        // their colours would be scaled down by their alpha.
        SDL_SetSurfaceBlendMode(got, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(got, &r, mine, nullptr);
        SDL_SaveBMP(mine, (std::string(std::getenv("TEXT_DUMP")) + "-got.bmp").c_str());
        SDL_FreeSurface(mine);
    }
    SDL_FreeSurface(want);
    TTF_CloseFont(font);
}

constexpr auto N = FontStyle::Normal;
constexpr auto B = FontStyle::Bold;
constexpr auto L = TextAlignment::Left;
constexpr auto C = TextAlignment::Center;
constexpr auto R = TextAlignment::Right;

// Each size must be one that RenderSize returns unchanged, or the case stops at its first
// assertion. The strings cover a lone space, multi-byte UTF-8, explicit newlines, wrapping under
// all three alignments, and newlines combined with wrapping.
INSTANTIATE_TEST_SUITE_P(
    Strings, TextLayoutTest,
    ::testing::Values(LayoutCase{"HELLO", 60, N, L, 0}, LayoutCase{"4 RUNS!", 104, B, C, 0},
                      LayoutCase{"AVAWAY To", 32, N, L, 0}, LayoutCase{"123/4 (7.2)", 18, B, R, 0},
                      LayoutCase{"j,g;fy", 13, N, L, 0}, LayoutCase{" ", 20, N, L, 0},
                      LayoutCase{"Caf\xc3\xa9 \xe2\x80\xa6", 24, N, L, 0},
                      LayoutCase{"no glyph \xf0\x9f\x8f\x8f here", 24, N, L, 0},
                      LayoutCase{"one\ntwo lines", 20, N, C, 0}, LayoutCase{"right\nedge", 20, B, R, 0},
                      LayoutCase{"Wrapped at the last space that fits the width", 20, N, L, 160},
                      LayoutCase{"Wrapped at the last space that fits the width", 20, N, C, 160},
                      LayoutCase{"Wrapped at the last space that fits the width", 22, B, R, 200},
                      LayoutCase{"Averyveryverylongword breaks mid word", 16, N, L, 90},
                      LayoutCase{"Lines\nand wrapping together in one text", 18, N, C, 150}));

}  // namespace

namespace {

// Composed in a colour, every pixel has that colour and the coverage times its alpha, as
// SDL's blitters modulate a white text: the text needs no tinting pass after.
TEST(TextComposeTest, AColouredTextIsItsCoverageInThatColour) {
    sdl::TextCache cache(nullptr);
    const sdl::TextLayout* l = cache.Layout("Gg 42", "", 30, FontStyle::Normal, TextAlignment::Left, 0);
    ASSERT_NE(l, nullptr);
    const int w = l->width(), h = l->height();
    // The white coverage is copied out before Compose runs again, so the comparison does not
    // depend on the first surface outliving the second call.
    std::vector<Uint32> white(static_cast<std::size_t>(w * h));
    SDL_Surface* s = cache.Compose(*l);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            white[static_cast<std::size_t>(y * w + x)] =
                static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
    // The alpha is the rounding case: 0.5 * 255 is 127.5 and has to become 128.
    const Color c{0.2f, 0.6f, 1.0f, 0.5f};  // 51, 153, 255, 128
    s = cache.Compose(*l, c);
    ASSERT_NE(s, nullptr);
    int covered = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Uint32 p = static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
            const Uint32 cov = white[static_cast<std::size_t>(y * w + x)] >> 24;
            covered += cov > 0;
            // The colour is required even where coverage is 0, and is not multiplied by alpha.
            ASSERT_EQ(p & 0xffffffu, (51u << 16) | (153u << 8) | 255u) << x << "," << y;
            // Integer division truncates: a coverage of 100 gives 12800 / 255, which is 50, and
            // full coverage gives 128.
            ASSERT_EQ(p >> 24, cov * 128 / 255) << x << "," << y;
        }
    // Guards against a blank text, which would pass the checks above with an alpha of 0
    // everywhere.
    EXPECT_GT(covered, 100);
}

}  // namespace
