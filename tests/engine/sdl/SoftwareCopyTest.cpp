// Copies drawn by the software renderer: cut to the output, mirrored, turned and tinted, each
// must put the right image pixel on every output pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/RenderList.h"
#include "engine/sdl/LinearStretch.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/sdl/SdlRenderer.h"

using namespace engine;

namespace {

// 8 x 8 pixels, each its own colour; with a hole, the image is not opaque and is blended.
std::string WritePattern(const std::string& name, bool hole) {
    auto path = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".png");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            px[y * 8 + x] =
                SDL_MapRGBA(s->format, static_cast<Uint8>(16 + x * 30), static_cast<Uint8>(16 + y * 30), 200,
                            hole && x == 7 && y == 7 ? 0 : 255);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path.string();
}

struct Expect {
    int x, y;    // output pixel
    int sx, sy;  // image pixel it shows
};

// An image with or without transparent pixels, drawn into an output of the off-screen
// renderer's format or of an X11 window's (XRGB8888), where opaque images are kept in the
// output's own format and go through a scratch image of that format.
struct CopyCase {
    bool blended;
    std::uint32_t format;
    const char* name;
    friend void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }
};

class SoftwareCopyTest : public ::testing::TestWithParam<CopyCase> {
protected:
    void SetUp() override { path_ = WritePattern(Blended() ? "copy-sprite" : "copy-opaque", Blended()); }
    static bool Blended() { return GetParam().blended; }
    static std::uint32_t Format() { return GetParam().format; }
    void TearDown() override { std::filesystem::remove(path_); }

    void Draw(sdl::OffscreenRenderer& out, Vector2 center, Vector2 size, float angle, bool flipX, bool flipY,
              Color color = {1, 1, 1, 1}) {
        RenderList list;
        DrawItem& d = list.Add(DrawItem::Kind::Quad);
        d.texture = &path_;
        d.center = center;
        d.size = size;
        d.angle = angle;
        d.flipX = flipX;
        d.flipY = flipY;
        d.color = color;
        out.backend().Draw(list);
    }
    static void Check(const sdl::OffscreenRenderer& out, const Expect& e, float k = 1) {
        std::uint32_t v = out.ReadRgba(e.x, e.y);
        int r = static_cast<int>(v >> 24), g = static_cast<int>((v >> 16) & 0xff),
            b = static_cast<int>((v >> 8) & 0xff);
        EXPECT_NEAR(r, (16 + e.sx * 30) * k, 10) << "at " << e.x << "," << e.y;
        EXPECT_NEAR(g, (16 + e.sy * 30) * k, 10) << "at " << e.x << "," << e.y;
        EXPECT_NEAR(b, 200 * k, 10) << "at " << e.x << "," << e.y;
    }

    std::string path_;
};

}  // namespace

// 8 output pixels per image pixel, reaching past the top-left corner: every cell's middle shows
// its own image pixel, as the uncut copy would.
TEST_P(SoftwareCopyTest, ACopyReachingPastTheOutputShowsTheSamePixels) {
    sdl::OffscreenRenderer out(40, 40, Format());
    ASSERT_TRUE(out.ok());
    ASSERT_TRUE(out.backend().software());
    Draw(out, {-20 + 32, -12 + 32}, {64, 64}, 0, false, false);
    for (int oy = 0; oy < 40; ++oy)
        for (int ox = 0; ox < 40; ++ox)
            if ((ox + 20) % 8 == 4 && (oy + 12) % 8 == 4 &&
                !(Blended() && (ox + 20) / 8 == 7 && (oy + 12) / 8 == 7))
                Check(out, {ox, oy, (ox + 20) / 8, (oy + 12) / 8});
}

TEST_P(SoftwareCopyTest, MirroredCopiesShowTheImageTheOtherWayRound) {
    sdl::OffscreenRenderer out(40, 40, Format());
    const struct { bool flipX, flipY; } cases[] = {{true, false}, {false, true}, {true, true}};
    for (const auto& k : cases) {
        Draw(out, {-20 + 32, -12 + 32}, {64, 64}, 0, k.flipX, k.flipY);
        for (int oy = 0; oy < 40; oy += 8)
            for (int ox = 0; ox < 40; ox += 8) {
                int sx = (ox + 20) / 8, sy = (oy + 12) / 8;
                if (k.flipX) sx = 7 - sx;
                if (k.flipY) sy = 7 - sy;
                if (Blended() && sx == 7 && sy == 7) continue;
                Check(out, {ox, oy, sx, sy});
            }
    }
}

// A quarter turn clockwise: the image's top-left corner is drawn at the top right.
TEST_P(SoftwareCopyTest, TurnedCopiesTurnClockwise) {
    sdl::OffscreenRenderer out(100, 100, Format());
    Draw(out, {50, 50}, {64, 64}, 90, false, false);
    Check(out, {50 + 28, 50 - 28, 0, 0});
    Check(out, {50 - 28, 50 - 28, 0, 7});
    Check(out, {50 + 28, 50 + 28, 7, 0});
    Check(out, {50 + 12, 50 - 4, 3, 2});
    EXPECT_EQ(out.ReadRgba(50 + 40, 50) >> 8, 0u);  // beyond the turned square: background
    // Partly off the output, and mirrored as well.
    Draw(out, {0, 0}, {64, 64}, 90, true, false);
    Check(out, {28, 4, 3, 0});
}

TEST_P(SoftwareCopyTest, TintAndFadeApplyToScaledAndTurnedCopies) {
    sdl::OffscreenRenderer out(40, 40, Format());
    Draw(out, {-20 + 32, -12 + 32}, {64, 64}, 0, false, false, {1, 1, 1, 0.5f});
    Check(out, {0, 0, 2, 1}, 0.5f);
    Draw(out, {20, 20}, {64, 64}, 180, false, false, {0.5f, 0.5f, 0.5f, 1});
    Check(out, {20 + 4, 20 + 4, 3, 3}, 0.5f);
}

// An opaque image keeps its last scaled copy and shows it again while the copy stays the same
// (a still background). After any sequence of copies, the last must look exactly as it does
// drawn alone by a fresh renderer.
TEST_P(SoftwareCopyTest, AfterOtherCopiesACopyShowsWhatItShowsAlone) {
    struct Step {
        Vector2 center, size;
        bool flipX = false;
        Color color{1, 1, 1, 1};
    };
    const Step cut{{-20 + 32, -12 + 32}, {64, 64}};
    const Step moved{{-17 + 32, -12 + 32}, {64, 64}};
    const Step zoomed{{-20 + 36, -12 + 36}, {72, 72}};
    const Step tinted{cut.center, cut.size, false, {0.5f, 0.5f, 0.5f, 1}};
    const Step faded{cut.center, cut.size, false, {1, 1, 1, 0.5f}};
    const Step mirrored{cut.center, cut.size, true};
    const Step inside{{20, 20}, {24, 24}};  // wholly on the output: SDL scales it
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"still", {cut, cut, cut}},
        {"moved", {cut, moved}},
        {"zoomed", {cut, zoomed}},
        {"tinted, then white", {cut, tinted, cut}},
        {"faded, then whole", {cut, faded, cut}},
        {"mirrored between", {cut, mirrored, cut}},
        {"inside between", {cut, inside, cut}},
        {"back to the first", {cut, moved, cut}},
        {"panned, then still", {cut, moved, {{-9 + 32, -4 + 32}, {64, 64}}, {{-9 + 32, -4 + 32}, {64, 64}}}},
        {"panned up and left", {cut, {{-27 + 32, -19 + 32}, {64, 64}}}},
        {"panned by fractions",
         {cut, {{-19.6f + 32, -11.3f + 32}, {64, 64}}, {{-18.9f + 32, -12.8f + 32}, {64, 64}}}},
        {"panned to the image's edge", {cut, {{12 + 32, 9 + 32}, {64, 64}}, {{30 + 32, 20 + 32}, {64, 64}}}},
        {"panned off and back", {cut, {{100, 100}, {64, 64}}, cut}},
        {"panned farther than the output", {cut, {{-20 + 32 + 50, -12 + 32}, {64, 64}}}},
    };
    for (const auto& c : cases) {
        sdl::OffscreenRenderer out(40, 40, Format()), fresh(40, 40, Format());
        for (const Step& st : c.steps) Draw(out, st.center, st.size, 0, st.flipX, false, st.color);
        const Step& last = c.steps.back();
        Draw(fresh, last.center, last.size, 0, last.flipX, false, last.color);
        int differing = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) differing += out.ReadRgba(x, y) != fresh.ReadRgba(x, y);
        EXPECT_EQ(differing, 0) << c.name;
    }
}

// An opaque copy large enough to be made on two threads (its lower half on the helper) shows
// what one thread scaling it whole makes.
TEST(SoftwareLargeCopyTest, ALargeCopyMadeOnTwoThreadsIsTheCopyMadeOnOne) {
    const std::string image = WritePattern("two-threads", false);
    for (std::uint32_t format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        sdl::OffscreenRenderer out(600, 400, format);
        const SDL_Rect target{-37, -21, 901, 603};
        RenderList list;
        DrawItem& d = list.Add(DrawItem::Kind::Quad);
        d.texture = &image;
        d.center = {target.x + target.w * 0.5f, target.y + target.h * 0.5f};
        d.size = {static_cast<float>(target.w), static_cast<float>(target.h)};
        out.backend().Draw(list);
        const sdl::Picture& p = out.backend().textures().Get(image).picture;
        SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 600, 400, 32, p.pixels->format->format);
        sdl::StretchLinear(p.pixels, {0, 0, 8, 8}, {target.x, target.y, target.w, target.h}, {0, 0, 600, 400},
                           one, 0, 0);
        int differing = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 600; ++x) {
                Uint8 r, g, b;
                SDL_GetRGB(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(one->pixels) +
                                                           y * one->pitch)[x],
                           one->format, &r, &g, &b);
                differing += (out.ReadRgba(x, y) >> 8) != ((Uint32{r} << 16) | (Uint32{g} << 8) | b);
            }
        SDL_FreeSurface(one);
        EXPECT_EQ(differing, 0) << std::hex << format;
    }
    std::filesystem::remove(image);
}

// A filtered copy wholly on the output, as SDL itself scales it onto the output (the path
// the renderer took before opaque images kept their scaled copies).
TEST_P(SoftwareCopyTest, AScaledCopyOnTheOutputMatchesSdlsOwnScaling) {
    const struct { SDL_Rect target; } cases[] = {{{0, 0, 40, 40}}, {{3, 5, 29, 17}}, {{10, 2, 5, 33}}};
    for (const auto& c : cases) {
        sdl::OffscreenRenderer ours(40, 40, Format()), sdls(40, 40, Format());
        Draw(ours, {c.target.x + c.target.w * 0.5f, c.target.y + c.target.h * 0.5f},
             {static_cast<float>(c.target.w), static_cast<float>(c.target.h)}, 0, false, false);
        Draw(sdls, {-100, -100}, {1, 1}, 0, false, false);  // clears it, and loads the image
        const sdl::Picture& p = sdls.backend().textures().Get(path_).picture;
        SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(p.texture, Blended() ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_RenderCopy(sdls.backend().renderer(), p.texture, nullptr, &c.target);
        SDL_RenderFlush(sdls.backend().renderer());
        int differing = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) differing += ours.ReadRgba(x, y) != sdls.ReadRgba(x, y);
        EXPECT_EQ(differing, 0) << c.target.x << "," << c.target.y << " " << c.target.w << "x" << c.target.h;
    }
}

INSTANTIATE_TEST_SUITE_P(OpaqueAndBlended, SoftwareCopyTest,
                         ::testing::Values(CopyCase{false, SDL_PIXELFORMAT_ARGB8888, "Opaque"},
                                           CopyCase{true, SDL_PIXELFORMAT_ARGB8888, "Blended"},
                                           CopyCase{false, SDL_PIXELFORMAT_RGB888, "OpaqueOnXrgb"},
                                           CopyCase{true, SDL_PIXELFORMAT_RGB888, "BlendedOnXrgb"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Triangles (a trail) are shaded across from their corners' colours and blended over what is
// drawn; outside them nothing changes.
TEST(SoftwareTrianglesTest, ShadedTrianglesBlendOverTheOutput) {
    sdl::OffscreenRenderer out(40, 40);
    RenderList list;
    list.vertices() = {
        {0, 0, {1, 0, 0, 1}},      {40, 0, {1, 0, 0, 1}},    {0, 40, {1, 0, 0, 1}},
        {40, 40, {0, 0, 1, 0.5f}}, {40, 0, {0, 0, 1, 0.5f}}, {0, 40, {0, 0, 1, 0.5f}},
        {60, 60, {0, 1, 0, 1}},    {80, 60, {0, 1, 0, 1}},   {60, 80, {0, 1, 0, 1}}};  // off the output
    list.indices() = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    DrawItem& d = list.Add(DrawItem::Kind::Geometry);
    d.firstIndex = 0;
    d.indexCount = 9;
    out.backend().Draw(list);
    EXPECT_EQ(out.ReadRgba(5, 5) >> 8, 0xff0000u);         // the opaque red one
    const std::uint32_t blue = out.ReadRgba(34, 34) >> 8;  // half-faded blue over black
    EXPECT_EQ(blue & 0xffff00u, 0u);
    EXPECT_NEAR(static_cast<int>(blue & 0xff), 128, 1);
    EXPECT_EQ(out.ReadRgba(30, 2) >> 8, 0xff0000u);  // by the shared edge, on the red side
    EXPECT_EQ(out.ReadRgba(39, 39) >> 8 & 0xffff00u, 0u);
    list.vertices()[0].color = {0, 0, 0, 1};  // shaded: black at one corner, red at two
    out.backend().Draw(list);
    const std::uint32_t mid = out.ReadRgba(10, 10) >> 24;
    EXPECT_GT(mid, 100u);
    EXPECT_LT(mid, 160u);
}

// A see-through plain rectangle is blended onto the software output by the renderer itself;
// every pixel must come out as SDL's own blend fill leaves it.
TEST(SoftwareFillTest, BlendedFillsMatchSdlsOwnFill) {
    const std::string image = WritePattern("fill-background", false);
    struct Case {
        SDL_FRect rect;
        Color color;
    };
    const Case cases[] = {
        {{0, 0, 37, 23}, {0.1f, 0.2f, 0.3f, 0.55f}},         // the whole output
        {{3.6f, 2.2f, 20.7f, 9.5f}, {1, 1, 1, 0.25f}},       // fractional edges
        {{-5.5f, 12, 20, 40}, {0.9f, 0.4f, 0.05f, 0.004f}},  // partly off the output
        {{30, -3, 0.4f, 10}, {0, 0, 0, 0.5f}},               // thinner than a pixel
        {{10, 10, 7, 7}, {0.5f, 0.5f, 0.5f, 0.999f}},
    };
    for (std::uint32_t format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        for (const Case& c : cases) {
            sdl::OffscreenRenderer ours(37, 23, format), sdls(37, 23, format);
            RenderList list;
            DrawItem& back = list.Add(DrawItem::Kind::Quad);
            back.texture = &image;
            back.center = {18.5f, 11.5f};
            back.size = {37, 23};
            ours.backend().Draw(list);
            sdls.backend().Draw(list);
            DrawItem& fill = list.Add(DrawItem::Kind::Quad);
            fill.center = {c.rect.x + c.rect.w * 0.5f, c.rect.y + c.rect.h * 0.5f};
            fill.size = {c.rect.w, c.rect.h};
            fill.color = c.color;
            ours.backend().Draw(list);
            SDL_Renderer* r = sdls.backend().renderer();
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, static_cast<Uint8>(std::lround(c.color.r * 255)),
                                   static_cast<Uint8>(std::lround(c.color.g * 255)),
                                   static_cast<Uint8>(std::lround(c.color.b * 255)),
                                   static_cast<Uint8>(std::lround(c.color.a * 255)));
            SDL_RenderFillRectF(r, &c.rect);
            SDL_RenderFlush(r);
            int differing = 0;
            for (int y = 0; y < 23; ++y)
                for (int x = 0; x < 37; ++x)
                    if (ours.ReadRgba(x, y) != sdls.ReadRgba(x, y)) {
                        if (differing++ < 3)
                            ADD_FAILURE() << "at " << x << "," << y << " " << std::hex << ours.ReadRgba(x, y)
                                          << " vs SDL " << sdls.ReadRgba(x, y);
                    }
            EXPECT_EQ(differing, 0) << "rect " << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x"
                                    << c.rect.h << " format " << std::hex << format;
        }
    }
    std::filesystem::remove(image);
}
