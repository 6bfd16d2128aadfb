// Our bilinear scaling against SDL's own linear stretch, with and without the wide vector unit,
// and made in pieces against made whole.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>

#include "engine/sdl/LinearStretch.h"

using engine::sdl::PixelRect;

namespace {

struct Surfaces {
    SDL_Surface* image;
    SDL_Surface* ours;
    SDL_Surface* sdls;
    ~Surfaces() {
        SDL_FreeSurface(image);
        SDL_FreeSurface(ours);
        SDL_FreeSurface(sdls);
    }
};

// Noise: every channel of every pixel independent, so any sampling error shows.
SDL_Surface* Noise(int w, int h, std::uint32_t format, std::uint32_t seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] = format == SDL_PIXELFORMAT_RGB888 ? rng() & 0xffffff : rng();
    }
    return s;
}

int LargestDifference(const SDL_Surface* a, const SDL_Surface* b) {
    int most = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < 4 * a->w; ++x)
            most = std::max(most, std::abs(static_cast<const std::uint8_t*>(a->pixels)[y * a->pitch + x] -
                                           static_cast<const std::uint8_t*>(b->pixels)[y * b->pitch + x]));
    return most;
}

struct SizeCase {
    int sourceW, sourceH, targetW, targetH;
};

const SizeCase kSizes[] = {
    {64, 36, 50, 28},   // a little smaller (the ground, zoomed out)
    {41, 23, 64, 36},   // larger (zoomed in)
    {17, 9, 40, 23},    // odd sizes
    {40, 23, 17, 9},    // much smaller
    {8, 8, 3, 100},     // squeezed one way, stretched the other
    {5, 5, 5, 5},       // one to one
    {2, 2, 9, 9},       // nearly all edge
    {1, 1, 4, 4},       // a single pixel
    {300, 4, 1280, 2},  // a wide row
};

}  // namespace

TEST(LinearStretchTest, SamplesAsSdlsLinearStretchDoes) {
    for (std::uint32_t format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        for (const SizeCase& c : kSizes) {
            Surfaces s{Noise(c.sourceW + 7, c.sourceH + 5, format, 7),
                       SDL_CreateRGBSurfaceWithFormat(0, c.targetW, c.targetH, 32, format),
                       SDL_CreateRGBSurfaceWithFormat(0, c.targetW, c.targetH, 32, format)};
            const PixelRect source{3, 2, c.sourceW, c.sourceH};
            SDL_Rect from{source.x, source.y, source.w, source.h};
            ASSERT_EQ(SDL_SoftStretchLinear(s.image, &from, s.sdls, nullptr), 0) << SDL_GetError();
            engine::sdl::StretchLinear(s.image, source, {0, 0, c.targetW, c.targetH},
                                       {0, 0, c.targetW, c.targetH}, s.ours, 0, 0);
            // SDL's vector path rounds one step differently in places: one level at most.
            EXPECT_LE(LargestDifference(s.ours, s.sdls), 1)
                << c.sourceW << "x" << c.sourceH << " -> " << c.targetW << "x" << c.targetH << " format "
                << std::hex << format;
            // Without the wide vector unit: the very same pixels.
            SDL_FillRect(s.sdls, nullptr, 0);
            engine::sdl::StretchLinear(s.image, source, {0, 0, c.targetW, c.targetH},
                                       {0, 0, c.targetW, c.targetH}, s.sdls, 0, 0, true);
            EXPECT_EQ(LargestDifference(s.ours, s.sdls), 0)
                << "portable " << c.sourceW << "x" << c.sourceH << " -> " << c.targetW << "x" << c.targetH;
        }
    }
}

// A copy placed anywhere (here reaching past the top-left), made in four pieces of any size,
// is the copy made at once: pieces meet without a seam.
TEST(LinearStretchTest, PiecesMakeTheSamePixelsAsTheWhole) {
    for (const SizeCase& c : kSizes) {
        const int w = c.targetW, h = c.targetH;
        Surfaces s{Noise(c.sourceW, c.sourceH, SDL_PIXELFORMAT_ARGB8888, 11),
                   SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888),
                   SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)};
        const PixelRect source{0, 0, c.sourceW, c.sourceH};
        const PixelRect target{-w / 3, -h / 4, w + w / 3, h + h / 4};  // the surface shows its lower right
        engine::sdl::StretchLinear(s.image, source, target, {0, 0, w, h}, s.sdls, 0, 0);
        const int cx = w / 2 + 1, cy = h / 3;
        for (const PixelRect& part :
             {PixelRect{0, 0, w, cy}, PixelRect{0, cy, cx, h - cy}, PixelRect{cx, cy, w - cx, h - cy}})
            engine::sdl::StretchLinear(s.image, source, target, part, s.ours, 0, 0);
        EXPECT_EQ(LargestDifference(s.ours, s.sdls), 0)
            << c.sourceW << "x" << c.sourceH << " -> " << w << "x" << h;
    }
}
