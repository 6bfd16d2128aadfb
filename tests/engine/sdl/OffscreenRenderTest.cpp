/*
 * Builds small scenes from engine objects, draws them into a memory surface and checks the result
 * by reading pixels back. A test sets up its camera and objects first, then calls Render, and then
 * probes, because the reads see the last finished drawing and not the live scene. Several tests
 * share one scene, whose world squares, UI boxes and label sit at known places on a 1280 by 720
 * surface. Others follow the glyph atlas counters, compare a real window with the surface pixel by
 * pixel, or save to PNG and load it again.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/TextMesh.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlTestScene.h"
#include "engine/sdl/TextCache.h"
#include "engine/sdl/Window.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace engine::ui;
using sdltest::PxX;
using sdltest::PxY;

namespace {

// Sprites and sorting layers are global to the process, so they are reset around each test, or one
// test's layers and pictures would reach the next.
class OffscreenRenderTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SortingLayers::Reset();
        Sprites::Clear();
    }
    // Undoes SetUp in reverse: the sprites go while the base fixture is still up.
    void TearDown() override {
        Sprites::Clear();
        EngineFixture::TearDown();
    }

    // Two overlapping squares on different layers, a third over both on the same layer with a
    // higher order, UI over the world, a half-faded UI group and a text label.
    void BuildScene() {
        // Black matters to the checks: the background probe expects it, half alpha over it gives
        // 0.5, and counts of bright pixels then see only what was drawn.
        sdltest::MakeCamera(Color::black());
        // Red on "Players" with a low order still covers blue on "Ground" with a high one.
        sdltest::MakeSquare("red", {-0.5f, 0, 0}, 2, {1, 0, 0}, "Players", -5);
        sdltest::MakeSquare("blue", {0.5f, 0, 0}, 2, {0, 0, 1}, "Ground", 50);
        sdltest::MakeSquare("green", {0, 1, 0}, 1, {0, 1, 0}, "Players", 0);
        canvas_ = SceneObject::Create("Canvas")->AddComponent<Canvas>();
        // Ten pixels square and shifted by five, so its middle falls on the pixel of world point
        // (-0.9, 0). That point lies on the red square, which the marker must cover.
        auto* marker = sdltest::MakeTopLeft<Image>(canvas_->sceneObject(), "Marker", PxX(-0.9f) - 5.0f,
                                                   PxY(0) - 5.0f, 10, 10);
        marker->SetColor({1, 0, 1});
        auto* badge = sdltest::MakeTopLeft<Image>(canvas_->sceneObject(), "Badge", 10, 10, 100, 50);
        badge->SetColor({1, 1, 0});
        // Its colour is left at the default, so the group's alpha alone makes the 0.5 grey
        // expected at (1150, 650), the middle of this box.
        auto* faded = sdltest::MakeTopLeft<Image>(canvas_->sceneObject(), "Faded", 1100, 600, 100, 100);
        faded->sceneObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
        // The glyph test counts on this word having four distinct letters, and on size 60 being
        // its first size.
        label_ = sdltest::MakeTopLeft<Text>(canvas_->sceneObject(), "Label", 10, 600, 300, 100);
        label_->SetText("HELLO");
        label_->SetFontSize(60);
        label_->SetColor(Color::white());
    }

    // Alpha is not compared. The tolerance of 0.03 is about 7 levels of 255, enough for rounding
    // such as half alpha landing on 128, which reads as 0.502.
    static void ExpectColour(const sdl::OffscreenRenderer& r, int x, int y, Color want, const char* what) {
        Color got = r.ReadPixel(x, y);
        EXPECT_NEAR(got.r, want.r, 0.03) << what << " at " << x << "," << y;
        EXPECT_NEAR(got.g, want.g, 0.03) << what << " at " << x << "," << y;
        EXPECT_NEAR(got.b, want.b, 0.03) << what << " at " << x << "," << y;
    }

    // Looks at the red channel alone, so yellow, magenta or red shapes count as well as white
    // text: the area must hold nothing else bright. Soft glyph edges at 0.8 or below are left out,
    // so the count is lower than the inked area.
    static int BrightPixels(const sdl::OffscreenRenderer& r, int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (r.ReadPixel(x, y).r > 0.8f) ++n;
        return n;
    }

    Canvas* canvas_ = nullptr;
    Text* label_ = nullptr;
};

TEST_F(OffscreenRenderTest, DrawsInSortingOrderWithUiOnTop) {
    BuildScene();
    sdl::OffscreenRenderer out(1280, 720);
    ASSERT_TRUE(out.ok());
    out.Render();
    struct Probe {
        float x, y;
        Color want;
        const char* what;
    };
    // World points, turned into pixels below. Red spans x from -1.5 to 0.5 and green y from 0.5 to
    // 1.5, so (0, 0.75) lies on both and (0, 1.3) on green alone.
    const Probe world[] = {
        {-0.5f, -0.5f, {1, 0, 0}, "red over blue: its layer is in front"},
        {0.9f, -0.5f, {0, 0, 1}, "blue alone"},
        {-1.2f, -0.5f, {1, 0, 0}, "red alone"},
        {0, 0.75f, {0, 1, 0}, "green over red: same layer, higher order"},
        {0, 1.3f, {0, 1, 0}, "green alone"},
        {3, 0, {0, 0, 0}, "background"},
    };
    for (const Probe& p : world) ExpectColour(out, PxX(p.x), PxY(p.y), p.want, p.what);
    ExpectColour(out, PxX(-0.9f), PxY(0), {1, 0, 1}, "UI over the world");
    ExpectColour(out, 50, 30, {1, 1, 0}, "UI image");
    ExpectColour(out, 1150, 650, {0.5f, 0.5f, 0.5f}, "canvas group at half alpha");
    EXPECT_GT(BrightPixels(out, 10, 600, 300, 100), 200) << "the label's glyphs";
    // An equal area with no text in it, ending at x = 1000 before the faded box starts at 1100:
    // the bright pixels above come from the label.
    EXPECT_EQ(BrightPixels(out, 700, 600, 300, 100), 0);
}

TEST_F(OffscreenRenderTest, CameraDepthZoomsTheWorld) {
    sdltest::MakeCamera();
    sdltest::MakeSquare("white", {0, 0, 0}, 1, Color::white(), "Default", 0);
    sdl::OffscreenRenderer out(1280, 720);
    // Counts lit pixels along the middle row, which crosses the square's centre. It reads the last
    // drawing, so the camera must be moved and Render called before each use.
    auto widthAtRow = [&] {
        int n = 0;
        for (int x = 0; x < 1280; ++x)
            if (out.ReadPixel(x, 360).r > 0.5f) ++n;
        return n;
    };
    Camera::main()->transform().SetPosition({0, 0, -8});
    out.Render();
    int far = widthAtRow();
    Camera::main()->transform().SetPosition({0, 0, -4});
    out.Render();
    int near = widthAtRow();
    // Half the height, 360 pixels, spans tan(30°) times the depth. At depth 8 one unit is 360 /
    // 0.577 / 8, about 78 pixels; at depth 4 it is twice that, about 156. Two pixels are allowed
    // for edges.
    EXPECT_NEAR(far, 360 / std::tan(30 * Mathf::Deg2Rad) / 8, 2);
    EXPECT_NEAR(near, 2 * far, 2);
}

TEST_F(OffscreenRenderTest, HiddenRendererAndTextMeshPopup) {
    sdltest::MakeCamera();
    auto* square = sdltest::MakeSquare("white", {0, 0, 0}, 1, Color::white(), "Default", 0);
    auto* popup = SceneObject::Create("Popup");
    popup->transform().SetPosition({0, -2, 0});
    auto* tm = popup->AddComponent<TextMesh>();
    tm->SetText("4 RUNS!");
    tm->SetFontSize(100);
    tm->SetCharacterSize(0.1f);
    // The text mesh holds the words; order and material colour are set on this renderer beside it.
    auto* mr = popup->AddComponent<MeshRenderer>();
    mr->SetSortingOrder(20);
    sdl::OffscreenRenderer out(1280, 720);
    out.Render();
    EXPECT_GT(out.ReadPixel(640, 360).r, 0.9f);
    // Screen rows grow downwards while world y grows upwards, so y = -1.5 gives the top row and
    // the height is the row of -2.5 less the row of -1.5.
    int textPixels = BrightPixels(out, PxX(-2), PxY(-1.5f), PxX(2) - PxX(-2), PxY(-2.5f) - PxY(-1.5f));
    EXPECT_GT(textPixels, 100);
    square->SetEnabled(false);
    mr->material().SetColor({1, 1, 1, 0});  // a faded-out popup
    out.Render();
    EXPECT_LT(out.ReadPixel(640, 360).r, 0.1f);
    EXPECT_EQ(BrightPixels(out, PxX(-2), PxY(-1.5f), PxX(2) - PxX(-2), PxY(-2.5f) - PxY(-1.5f)), 0);
}

TEST_F(OffscreenRenderTest, EachGlyphIsRenderedOnceAndReusedByOtherTexts) {
    BuildScene();
    sdl::OffscreenRenderer out(1280, 720);
    out.Render();
    // Held by reference, so each later check reads the running total after the latest Render.
    const sdl::GlyphAtlas& atlas = out.backend().texts().atlas();
    EXPECT_EQ(atlas.rendered(), 4u);    // H, E, L, O
    label_->SetColor({1, 0, 0, 0.5f});  // colour changes reuse the glyphs
    for (int i = 0; i < 5; ++i) out.Render();
    EXPECT_EQ(atlas.rendered(), 4u);
    label_->SetText("WORLD");  // only W, R and D are new
    out.Render();
    EXPECT_EQ(atlas.rendered(), 7u);
    label_->SetText("HOLLER WORLD");  // the space is the only new glyph
    out.Render();
    EXPECT_EQ(atlas.rendered(), 8u);
    // All eight distinct glyphs of the text, the space included, are made again at the new size: 8
    // + 8 = 16. The two sizes used, 60 and 30, account for the two faces.
    label_->SetFontSize(30);  // another size is rendered anew
    out.Render();
    EXPECT_EQ(atlas.rendered(), 16u);
    EXPECT_EQ(out.backend().texts().faceCount(), 2u);
}

TEST_F(OffscreenRenderTest, ALongNameIsCutToItsBoxWithAnEllipsis) {
    sdltest::MakeCamera(Color::black());
    canvas_ = SceneObject::Create("Canvas")->AddComponent<Canvas>();
    struct Case {
        const char* text;
        bool ellipsis, staysInside;
    };
    for (const Case& c :
         {Case{"Wilhelmina Featherstonehaugh-Cholmondeley", false, false},
          Case{"Wilhelmina Featherstonehaugh-Cholmondeley", true, true},
          Case{"Zoë Ünal-Ødegård Çelik Wilhelmina Featherstonehaugh", true, true}, Case{"Ada", true, true}}) {
        auto* label = sdltest::MakeTopLeft<Text>(canvas_->sceneObject(), "Name", 100, 100, 300, 40);
        label->SetText(c.text);
        label->SetFontSize(30);
        label->SetWrap(false);
        label->SetAlignment(TextAnchor::MiddleLeft);
        label->SetColor(Color::white());
        label->SetEllipsis(c.ellipsis);
        sdl::OffscreenRenderer out(1280, 720);
        out.Render();
        // The strip starts at x = 400, where the 300-pixel box from 100 ends, so any bright pixel
        // there is overflow. The first case must overflow, which shows that the name is too long
        // for the box.
        EXPECT_EQ(BrightPixels(out, 400, 90, 400, 60) == 0, c.staysInside) << c.text;
        EXPECT_GT(BrightPixels(out, 100, 100, 300, 40), 100) << c.text << ": the start is drawn";
        // Picks out the long names, since "Ada" fits and needs no cut. The length is in bytes, so
        // accented letters count double, which does not matter here.
        if (c.ellipsis && std::string(c.text).size() > 10) {
            EXPECT_GT(BrightPixels(out, 340, 100, 60, 40), 0) << "the cut ends near the box's edge";
        }
        // The cases share one canvas and one box, so the old label must be gone, with a frame run,
        // before the next is drawn.
        Destroy(&label->sceneObject());
        Frame();
    }
}

TEST_F(OffscreenRenderTest, WindowShowsWhatTheOffscreenSurfaceShows) {
    BuildScene();
    sdl::Window window("render test", 1280, 720);
    ASSERT_TRUE(window.ok());
    ASSERT_EQ(window.width(), 1280);
    sdl::OffscreenRenderer out(1280, 720);
    out.Render();
    window.Render();
    std::vector<Uint32> pixels(1280 * 720);
    ASSERT_EQ(SDL_RenderReadPixels(window.backend().renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                   pixels.data(), 1280 * 4),
              0)
        << SDL_GetError();
    int differing = 0;
    for (int y = 0; y < 720; y += 3)
        for (int x = 0; x < 1280; x += 3) {
            // One word keeps alpha in its lowest byte, the other in its highest; both are cut to
            // 24 bits of colour. Opaque yellow is 0xffff00ff and 0xffffff00, and each becomes
            // 0xffff00. No rounding difference is allowed.
            std::uint32_t rgba = out.ReadRgba(x, y);
            Uint32 argb = pixels[static_cast<std::size_t>(y) * 1280 + x];
            if ((rgba >> 8) != (argb & 0xffffff)) ++differing;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(OffscreenRenderTest, SavesPng) {
    BuildScene();
    sdl::OffscreenRenderer out(320, 180);
    out.Render();
    std::string path = std::string(BASTROW_BINARY_DIR) + "/offscreen-test.png";
    ASSERT_TRUE(out.SavePng(path));
    SDL_Surface* back = IMG_Load(path.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 320);
    EXPECT_EQ(back->h, 180);
    SDL_FreeSurface(back);
    // A missing folder is made; a folder that is really a file is an error.
    const std::string nested =
        std::string(BASTROW_BINARY_DIR) + "/offscreen-shots/" + std::to_string(::getpid());
    // Starts with the folder missing, so that SavePng has to make two levels. The process id keeps
    // runs at the same time out of each other's folders.
    std::filesystem::remove_all(nested);
    EXPECT_TRUE(out.SavePng(nested + "/deeper/shot.png"));
    EXPECT_TRUE(std::filesystem::exists(nested + "/deeper/shot.png"));
    EXPECT_FALSE(out.SavePng(path + "/x.png"));
    std::filesystem::remove_all(nested);
}

TEST(TextCacheTest, RenderSizesStepWithSize) {
    struct Case {
        float px;
        int size;
    };
    // Sizes are rounded up in steps that widen with size: 10.2 goes to 11, 25 to 26, 49 to 52 and
    // 97 to 104, while 24 stays. Rounding up means glyphs are not enlarged when drawn at the asked
    // size.
    for (Case c :
         {Case{10.2f, 11}, Case{24, 24}, Case{25, 26}, Case{47.5f, 48}, Case{49, 52}, Case{97, 104}}) {
        EXPECT_EQ(sdl::TextCache::RenderSize(c.px), c.size) << c.px;
        EXPECT_GE(sdl::TextCache::RenderSize(c.px), c.px);
    }
}

}  // namespace
