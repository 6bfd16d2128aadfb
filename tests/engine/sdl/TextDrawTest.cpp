// Text drawn with a GPU renderer (glyph quads from the atlas's textures) must land on the
// pixels the software renderer (one composed image per text) puts it on. Runs where SDL can
// make an accelerated renderer; under Xvfb that is Mesa's OpenGL.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/RenderList.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/sdl/SdlRenderer.h"

using namespace engine;

namespace {

constexpr int kW = 360, kH = 140;

struct DrawCase {
    const char* text;
    float pixelSize;
    float x, y;  // the point the text is placed against
    TextAnchor anchor;
    int tolerance;  // the most any pixel may differ by
    double shift;   // how far apart, in pixels, the ink's centres may be
    const char* name;
    friend void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }
};

void Fill(RenderList& list, const DrawCase& c, const std::string& text, const std::string& font) {
    list.Clear();
    list.SetClearColor(Color::black());
    DrawItem& d = list.Add(DrawItem::Kind::Text);
    d.text = &text;
    d.font = &font;
    d.pixelSize = c.pixelSize;
    d.style = FontStyle::Bold;
    d.anchor = c.anchor;
    d.lineAlignment = TextAlignment::Center;
    d.color = {1, 0.9f, 0.2f, 1};
    d.box = {c.x, c.y, 0, 0};
}

struct Ink {
    double sum = 0, x = 0, y = 0;
    void Add(int px, int py, int v) {
        sum += v;
        x += static_cast<double>(v) * px;
        y += static_cast<double>(v) * py;
    }
    double X() const { return x / sum; }
    double Y() const { return y / sum; }
};

std::vector<std::uint8_t> Red(SDL_Renderer* r) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(kW * kH));
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kW * 4);
    std::vector<std::uint8_t> red(px.size());
    for (std::size_t i = 0; i < px.size(); ++i) red[i] = static_cast<std::uint8_t>((px[i] >> 16) & 0xff);
    return red;
}

class TextDrawTest : public ::testing::TestWithParam<DrawCase> {
protected:
    // Mesa keeps a few blocks for the life of the process, reachable from its libraries'
    // globals; it unloads those libraries at exit, before the leak check, which then reports
    // the blocks. Kept loaded, they stay reachable.
    static void SetUpTestSuite() {
        for (const char* lib :
             {"libGLX_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    }
};

TEST_P(TextDrawTest, AGpuRendererPutsTextOnTheSoftwarePixels) {
    const DrawCase& c = GetParam();
    sdl::OffscreenRenderer soft(kW, kH);
    ASSERT_TRUE(soft.ok());
    SDL_Window* window = SDL_CreateWindow("text", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    SDL_Renderer* gpu = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!gpu) {
        SDL_DestroyWindow(window);
        GTEST_SKIP() << "no accelerated renderer: " << SDL_GetError();
    }
    {
        sdl::SdlRenderer drawer(gpu, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_FALSE(drawer.software());
        const std::string text = c.text, font;
        RenderList list;
        Fill(list, c, text, font);
        soft.backend().Draw(list);
        drawer.Draw(list);
        const std::vector<std::uint8_t> want = Red(soft.backend().renderer()), got = Red(gpu);
        int worst = 0;
        long lit = 0;
        Ink a, b;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * kW + x);
                worst = std::max(worst, std::abs(want[i] - got[i]));
                lit += want[i] > 128;
                a.Add(x, y, want[i]);
                b.Add(x, y, got[i]);
            }
        EXPECT_GT(lit, 100);  // the text is there
        EXPECT_LE(worst, c.tolerance);
        EXPECT_NEAR(b.sum / a.sum, 1.0, 0.03);  // as much ink
        EXPECT_NEAR(b.X(), a.X(), c.shift);     // in the same place
        EXPECT_NEAR(b.Y(), a.Y(), c.shift);
    }
    SDL_DestroyRenderer(gpu);
    SDL_DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextDrawTest,
    // Scaled, the software path stretches the whole text to whole pixels and the GPU scales
    // each glyph: edges may move by up to a pixel, no further.
    ::testing::Values(DrawCase{"4 RUNS!", 40, 20, 30, TextAnchor::UpperLeft, 4, 0.05, "AtItsOwnSize"},
                      DrawCase{"SCORE 124", 22, 180.6f, 70.4f, TextAnchor::MiddleCenter, 4, 0.05,
                               "BetweenPixels"},
                      DrawCase{"SIX!", 57.3f, 180, 70, TextAnchor::MiddleCenter, 255, 1.0, "Scaled"}));

}  // namespace
