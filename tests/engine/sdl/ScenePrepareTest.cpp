// A loaded scene's pictures and fonts are made ready before its first frame is drawn, inactive
// objects and animation frames included, so that frames of play read no file and open no font.
#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/animation/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/TextMesh.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlTestScene.h"
#include "engine/sdl/Window.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
// Last: Xlib's macros would clash with names above.
#include "support/XWindowSearch.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

using namespace engine;
using namespace engine::ui;

namespace {

// A window or the off-screen surface, drawing every frame.
struct Output {
    std::function<sdl::SdlRenderer&()> backend;
    std::function<Color(int, int)> pixel;
    std::shared_ptr<void> keep;
};

Output Offscreen() {
    auto r = std::make_shared<sdl::OffscreenRenderer>(1280, 720);
    r->InstallRenderHook();
    return {[r]() -> sdl::SdlRenderer& { return r->backend(); },
            [r](int x, int y) { return r->ReadPixel(x, y); }, r};
}

// A window on the X server; its pixels are what the server holds for it, read over a connection
// of the test's own. The window is redirected (Composite) so that its pixels are its own even
// when another program's window lies over it: test programs share one display.
Output InWindow() {
    struct Shown {
        sdl::Window window{"prepare test", 1280, 720};
        Display* display = XOpenDisplay(nullptr);
        ::Window id = 0;
        ~Shown() {
            if (display) XCloseDisplay(display);
        }
    };
    auto s = std::make_shared<Shown>();
    if (s->display) {
        int event = 0, error = 0;
        for (int tries = 0; tries < 200 && !s->id; ++tries) {
            s->id = testsupport::FindWindowTitled(s->display, DefaultRootWindow(s->display), "prepare test");
            if (!s->id) usleep(10000);
        }
        if (s->id && XCompositeQueryExtension(s->display, &event, &error)) {
            XCompositeRedirectWindow(s->display, s->id, CompositeRedirectAutomatic);
            XSync(s->display, False);
        } else {
            s->id = 0;
        }
    }
    Application::AddHook(FrameStage::Render, [raw = &s->window] { raw->Render(); });
    return {[s]() -> sdl::SdlRenderer& { return s->window.backend(); },
            [s](int x, int y) {
                if (!s->id) return Color::black();
                const Pixmap own = XCompositeNameWindowPixmap(s->display, s->id);
                XImage* image = XGetImage(s->display, own, x, y, 1, 1, AllPlanes, ZPixmap);
                XFreePixmap(s->display, own);
                if (!image) return Color::black();
                const unsigned long p = XGetPixel(image, 0, 0);
                XDestroyImage(image);
                return Color{static_cast<float>((p >> 16) & 0xff) / 255,
                             static_cast<float>((p >> 8) & 0xff) / 255, static_cast<float>(p & 0xff) / 255,
                             1};
            },
            s};
}

class ScenePrepareTest : public testsupport::EngineFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SortingLayers::Reset();
        Sprites::Clear();
        dir_ = std::filesystem::temp_directory_path() / ("bastrow-prepare-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        for (const auto& [name, rgb] :
             {std::pair{"red", 0xff0000u}, std::pair{"green", 0x00ff00u}, std::pair{"blue", 0x0000ffu},
              std::pair{"yellow", 0xffff00u}, std::pair{"cyan", 0x00ffffu}, std::pair{"grey", 0x808080u}})
            WritePng(name, rgb);
        // A PNG header over nothing: sized as a sprite, but no picture can be read from it.
        std::ofstream broken(dir_ / "broken.png", std::ios::binary);
        const unsigned char header[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                          'I',  'H', 'D', 'R', 0,    0,    0,    8,    0, 0, 0, 8};
        broken.write(reinterpret_cast<const char*>(header), sizeof header);
        SceneManager::Register("PrepareTest", [this](Scene&) { Build(false); });
        SceneManager::Register("PrepareTestMore", [this](Scene&) { Build(true); });
        out_ = GetParam() ? InWindow() : Offscreen();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        out_ = {};
        Sprites::Clear();
        std::filesystem::remove_all(dir_);
    }

    std::string File(const std::string& name) const { return (dir_ / (name + ".png")).string(); }

    void WritePng(const std::string& name, unsigned rgb) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xff000000u | rgb);
        IMG_SavePNG(s, File(name).c_str());
        SDL_FreeSurface(s);
    }

    // Shown at the first frame: only the camera and a dancer in its idle pose. Hidden until
    // later: a sprite, a sprite with an unreadable picture, the dancer's swing poses, a UI
    // image, a raw image, a label and a world text. With more, one more hidden picture.
    void Build(bool more) {
        sdltest::MakeCamera();
        SpriteRenderer* hidden = Square("Hidden", {-3, 0, 0}, Sprites::Get(File("red")));
        hidden->sceneObject().SetActive(false);
        SpriteRenderer* broken = Square("Broken", {3, 0, 0}, Sprites::Get(File("broken")));
        broken->sceneObject().SetActive(false);
        if (more) Square("More", {0, -3, 0}, Sprites::Get(File("grey")))->sceneObject().SetActive(false);

        SpriteRenderer* dancer = Square("Dancer", {0, 0, 0}, nullptr);
        auto controller = std::make_shared<AnimatorController>();
        AnimatorControllerLayer layer;
        layer.name = "Base Layer";
        layer.states.push_back({"Idle", Clip({File("green")}), 1, true, {}, {}});
        layer.states.push_back({"Swing", Clip({File("blue"), File("yellow")}), 1, false, {}, {}});
        controller->layers.push_back(layer);
        dancer->sceneObject().AddComponent<Animator>()->SetController(controller);

        auto* canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
        auto* image = sdltest::MakeTopLeft<Image>(canvas->sceneObject(), "Image", 10, 10, 40, 40);
        image->SetSprite(Sprites::Get(File("cyan")));
        image->sceneObject().SetActive(false);
        auto* raw = sdltest::MakeTopLeft<RawImage>(canvas->sceneObject(), "Raw", 60, 10, 40, 40);
        raw->SetTexture(File("yellow"));
        raw->sceneObject().SetActive(false);
        auto* label = sdltest::MakeTopLeft<Text>(canvas->sceneObject(), "Label", 10, 600, 600, 100);
        label->SetText("PERFECT SHOT!");
        label->SetFontSize(40);
        label->sceneObject().SetActive(false);
        auto* popup = SceneObject::Create("Popup");
        popup->transform().SetPosition({0, 2, 0});
        auto* mesh = popup->AddComponent<TextMesh>();
        mesh->SetText("4 RUNS");
        mesh->SetFontSize(50);
        mesh->SetCharacterSize(0.1f);
        popup->AddComponent<MeshRenderer>();
        popup->SetActive(false);
    }

    SpriteRenderer* Square(const std::string& name, Vector3 at, const Sprite* sprite) {
        auto* go = SceneObject::Create(name);
        go->transform().SetPosition(at);
        go->transform().SetLocalScale({25, 25, 1});  // 8 pixels at 100 per unit: 2 world units wide
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite);
        return r;
    }

    // A clip that shows the pictures one after another, 0.1 s each.
    static std::shared_ptr<AnimationClip> Clip(const std::vector<std::string>& files) {
        auto clip = std::make_shared<AnimationClip>();
        clip->length = 0.1f * static_cast<float>(files.size());
        AnimationCurve curve;
        curve.property = AnimatedProperty::Sprite;
        for (std::size_t i = 0; i < files.size(); ++i)
            curve.keys.push_back({0.1f * static_cast<float>(i), 0});
        curve.sprites = files;
        clip->curves.push_back(curve);
        return clip;
    }

    // The colour at a world point on the z = 0 plane.
    Color At(float x, float y) const { return out_.pixel(sdltest::PxX(x), sdltest::PxY(y)); }

    std::filesystem::path dir_;
    Output out_;
};

void ExpectRgb(Color got, Color want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 0.02) << what;
    EXPECT_NEAR(got.g, want.g, 0.02) << what;
    EXPECT_NEAR(got.b, want.b, 0.02) << what;
}

TEST_P(ScenePrepareTest, EverythingASceneMayDrawIsReadyBeforeItsFirstFrame) {
    LogCapture log;
    ASSERT_TRUE(SceneManager::LoadSceneNow("PrepareTest"));
    Frame();
    sdl::SdlRenderer& r = out_.backend();
    // Red, broken, green, blue, yellow (the swing and the raw image), cyan.
    EXPECT_EQ(r.textures().loads(), 6u);
    EXPECT_EQ(r.textures().size(), 6u);
    // The label at 40 pixels and the world text at its size under the camera.
    EXPECT_EQ(r.texts().faceCount(), 2u);
    EXPECT_GT(r.texts().atlas().rendered(), 0u);
    ExpectRgb(At(0, 0), {0, 1, 0}, "the dancer's idle pose");

    const auto loads = r.textures().loads();
    const auto faces = r.texts().faceCount();
    const auto glyphs = r.texts().atlas().rendered();
    for (const char* name : {"Hidden", "Broken", "Image", "Raw", "Label", "Popup"})
        SceneManager::GetActiveScene().Find(name)->SetActive(true);
    SceneManager::GetActiveScene().Find("Dancer")->Get<Animator>()->Play("Swing");
    Frames(3);
    ExpectRgb(At(0, 0), {0, 0, 1}, "the swing's first pose");
    ExpectRgb(At(-3, 0), {1, 0, 0}, "the hidden sprite, shown");
    ExpectRgb(At(3, 0), {1, 0, 1}, "an unreadable picture");
    ExpectRgb(out_.pixel(30, 30), {0, 1, 1}, "the UI image");
    Frames(6);
    ExpectRgb(At(0, 0), {1, 1, 0}, "the swing's second pose");
    // Nothing was read or opened while they were drawn.
    EXPECT_EQ(r.textures().loads(), loads);
    EXPECT_EQ(r.texts().faceCount(), faces);
    EXPECT_EQ(r.texts().atlas().rendered(), glyphs);

    // Loaded again, the scene reuses what is cached; a new picture in a scene is read at its load.
    ASSERT_TRUE(SceneManager::LoadSceneNow("PrepareTest"));
    Frame();
    EXPECT_EQ(r.textures().loads(), loads);
    ASSERT_TRUE(SceneManager::LoadSceneNow("PrepareTestMore"));
    Frame();
    EXPECT_EQ(r.textures().loads(), loads + 1);
    EXPECT_EQ(r.texts().faceCount(), faces);
    // The unreadable picture was reported once, at the first load.
    int reports = 0;
    for (const std::string& line : log.Lines())
        if (line.find("broken.png could not be loaded") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}

INSTANTIATE_TEST_SUITE_P(Outputs, ScenePrepareTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Window" : "Offscreen";
                         });

}  // namespace
