// Renders a sample match-like scene off-screen to render-sample.png in the build folder, for
// a look by eye, and checks the parts are where they should be.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/Assets.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlTestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

// A disc with soft edges, written as a PNG: a real image with transparency.
std::string WriteBallPng(const std::filesystem::path& dir) {
    const int n = 64;
    // A format with alpha, so that the soft rim survives in the PNG.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Measured from pixel centres: the disc's middle falls between pixels 31 and 32, and x
            // = 0 gives dx = -31.5, so the disc is symmetric.
            float dx = static_cast<float>(x) - n / 2.0f + 0.5f, dy = static_cast<float>(y) - n / 2.0f + 0.5f;
            float d = std::sqrt(dx * dx + dy * dy);
            // The rim fades over one pixel: opaque up to d = 31, half at 31.5 and clear from 32,
            // which also leaves the corners empty.
            float a = std::clamp(n / 2.0f - d, 0.0f, 1.0f);
            // Darkens outwards by 3 levels a pixel: d = 10 gives 225, and the rim about 159. Green
            // is a quarter of this, so the middle is strong red with green near 0.25, which the
            // scene test relies on.
            Uint8 shade = static_cast<Uint8>(255 - std::min(120.0f, d * 3));
            // The pitch is in bytes and px steps by four-byte pixels, hence the division.
            px[y * (s->pitch / 4) + x] =
                SDL_MapRGBA(s->format, shade, static_cast<Uint8>(shade / 4), 30, static_cast<Uint8>(a * 255));
        }
    std::string path = (dir / "ball.png").string();
    // The folder must exist already; the test creates it before calling.
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

// Clears the global sprite and layer state on both sides of a test, so that pictures held from one
// test, such as the ball written here, do not carry over into another.
class SampleSceneTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SortingLayers::Reset();
        Sprites::Clear();
    }
    void TearDown() override {
        Sprites::Clear();
        EngineFixture::TearDown();
    }
};

// Builds the whole scene, runs frames to lay the trail, draws once and then probes four places. No
// render hook is installed for this renderer, so the frames do not draw into it: the explicit
// Render call does.
TEST_F(SampleSceneTest, RendersTheSampleScene) {
    sdl::OffscreenRenderer out(1280, 720);
    ASSERT_TRUE(out.ok());
    auto dir = std::filesystem::path(BASTROW_BINARY_DIR) / "render-sample";
    std::filesystem::create_directories(dir);

    Camera* cam = sdltest::MakeCamera({0.35f, 0.62f, 0.9f});
    // Everything stands at z = 0, six units away. With the helper camera's 60 degree view one
    // world unit is then about 104 pixels, which places the probes at the end.
    cam->transform().SetPosition({0, 0, -6});
    // Layers rank before orders, so the field at order 0 on "Background" lies behind the pitch on
    // "Ground". The scale acts on top of the square's size: 12 units wide and 3 high, from y =
    // -3.7 to -0.7.
    auto* grassland = sdltest::MakeSquare("field", {0, -2.2f, 0}, 12, {0.2f, 0.62f, 0.25f}, "Background", 0);
    grassland->transform().SetLocalScale({1, 0.25f, 1});
    sdltest::MakeSquare("pitch", {0, -1, 0}, 1.6f, {0.85f, 0.75f, 0.5f}, "Ground", 10);
    auto* stumps = sdltest::MakeSquare("stumps", {0, 0.3f, 0}, 0.3f, {0.95f, 0.95f, 0.9f}, "Ground", 11);
    stumps->transform().SetLocalScale({1, 2.5f, 1});
    auto* batsman = sdltest::MakeSquare("batsman", {-0.5f, 0.2f, 0}, 0.6f, {0.2f, 0.3f, 0.8f}, "Players", 12);
    batsman->transform().SetLocalScale({1, 2, 1});
    batsman->transform().SetEulerAngles({0, 0, 10});

    auto* ball = SceneObject::Create("Ball");
    auto* ballSprite = ball->AddComponent<SpriteRenderer>();
    // The PNG has to be on disk before the lookup, which is given its path instead of an asset
    // name.
    ballSprite->SetSprite(Sprites::Get(WriteBallPng(dir)));
    ASSERT_NE(ballSprite->sprite(), nullptr);
    ball->transform().SetLocalScale({0.5f, 0.5f, 1});
    ballSprite->SetSortingLayerName("Ball");
    ballSprite->SetSortingOrder(14);
    auto* trail = ball->AddComponent<TrailRenderer>();
    // Longer than the flight: 21 frames of 0.02 s take 0.42 s, so no point has expired when the
    // picture is drawn and the trail shows the full curve.
    trail->SetTime(1);
    trail->SetStartWidth(0.15f);
    trail->SetStartColor({1, 1, 1, 0.9f});
    trail->SetEndColor({1, 1, 1, 0});
    trail->SetSortingLayerName("Ball");
    trail->SetSortingOrder(19);
    // The ball's flight: a few frames along a curve leave a trail.
    for (int i = 0; i <= 20; ++i) {
        // Both ends are included, so t runs from 0 to 1. The ball goes from (2.4, 1.8) through
        // about (1.3, 1.7) to about (0.2, 0.4); the sine lifts the middle by 0.6 and is back near
        // zero at the end.
        float t = static_cast<float>(i) / 20;
        ball->transform().SetPosition({2.4f - 2.2f * t, 1.8f - 1.4f * t + std::sin(t * 3.14f) * 0.6f, 0});
        // A frame after each move lets the trail pick up that position; moving without frames
        // would leave it just the last one.
        Frame(0.02);
    }

    auto* popup = SceneObject::Create("Popup");
    popup->transform().SetPosition({1.5f, 1.8f, 0});
    auto* tm = popup->AddComponent<TextMesh>();
    tm->SetText("4 RUNS!");
    tm->SetFontSize(50);
    tm->SetCharacterSize(0.1f);
    tm->SetColor({1, 0.9f, 0.2f});
    tm->SetFontStyle(FontStyle::Bold);
    auto* popupRenderer = popup->AddComponent<MeshRenderer>();
    popupRenderer->SetSortingLayerName("Foreground");
    popupRenderer->SetSortingOrder(20);

    auto* canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
    auto* score = sdltest::MakeTopLeft<Text>(canvas->sceneObject(), "Score", 20, 20, 400, 60);
    score->SetText("SCORE 24");
    score->SetFontSize(40);
    score->SetFontStyle(FontStyle::Bold);
    score->SetColor(Color::white());
    auto* pause = sdltest::MakeTopLeft<Image>(canvas->sceneObject(), "Pause", 1180, 20, 80, 80);
    pause->SetColor({0.1f, 0.1f, 0.1f, 0.7f});
    pause->sceneObject().AddComponent<Button>();
    // Parented to the button, and stretched to it below, so the label takes the button's rectangle
    // and centres in it.
    auto* pauseLabel = sdltest::MakeTopLeft<Text>(pause->sceneObject(), "Label", 0, 0, 80, 80);
    pauseLabel->rectTransform()->StretchToParent();
    pauseLabel->SetText("II");
    pauseLabel->SetFontSize(40);
    pauseLabel->SetAlignment(TextAnchor::MiddleCenter);
    pauseLabel->SetColor(Color::white());

    auto* panel = sdltest::MakeTopLeft<Image>(canvas->sceneObject(), "Panel", 440, 520, 400, 180);
    panel->SetColor({0, 0, 0, 0.6f});
    // Group alpha multiplies the panel's own: 0.6 times 0.9 gives 0.54.
    panel->sceneObject().AddComponent<CanvasGroup>()->SetAlpha(0.9f);
    // Positions are relative to the parent: (20, 10) in the panel is (460, 530) on screen.
    auto* message = sdltest::MakeTopLeft<Text>(panel->sceneObject(), "Message", 20, 10, 360, 90);
    message->SetText("PERFECT SHOT! The quick brown fox jumps over the lazy dog.");
    message->SetFontSize(26);
    message->SetAlignment(TextAnchor::UpperCenter);
    message->SetColor(Color::white());
    auto* fieldBox = sdltest::MakeTopLeft<Image>(panel->sceneObject(), "Amount", 100, 110, 200, 50);
    auto* field = fieldBox->sceneObject().AddComponent<InputField>();
    auto* fieldText = sdltest::MakeTopLeft<Text>(fieldBox->sceneObject(), "Text", 10, 5, 180, 40);
    fieldText->SetFontSize(28);
    fieldText->SetAlignment(TextAnchor::MiddleLeft);
    // The field has no text of its own to show; it is joined here to the child that displays its
    // value.
    field->SetTextComponent(fieldText);
    field->SetText("250");
    // One more frame with the popup and UI in place, so that their components have run before the
    // drawing.
    Frame(0.02);

    out.Render();
    std::string png = (dir / "render-sample.png").string();
    // Saved before the colour checks, so the picture is there to look at even when one of them
    // fails.
    ASSERT_TRUE(out.SavePng(png));

    // Sky top-centre, field bottom, the pause button's dark box, the ball over the pitch.
    Color sky = out.ReadPixel(640, 100);
    EXPECT_NEAR(sky.b, 0.9f, 0.03);
    // At about 104 pixels a unit this is 4.2 units left of centre and 3.1 below it, within the
    // field and clear of the pitch and the panel.
    Color grass = out.ReadPixel(200, 680);
    EXPECT_NEAR(grass.g, 0.62f, 0.03);
    // Ten pixels in from the box's corner, away from the centred label.
    Color button = out.ReadPixel(1190, 30);
    EXPECT_LT(button.r, 0.4f);
    // Projected at the surface's own size, so the result is a pixel position in it. The ball rests
    // near (0.2, 0.4), and its red middle is told from the sky and the pale stumps by its low
    // green.
    Vector3 ballAt = cam->GetProjection(1280, 720).WorldToScreen(ball->transform().position());
    Color ballColour = out.ReadPixel(static_cast<int>(ballAt.x), static_cast<int>(ballAt.y));
    EXPECT_GT(ballColour.r, 0.9f);
    EXPECT_LT(ballColour.g, 0.4f);
}

// The match's play view with the generated game art, laid out as the art's manifest suggests,
// with the HUD over it: written to render-sample/game-art.png.
TEST_F(SampleSceneTest, RendersTheGameArt) {
    // Without the art the test is skipped, not failed. The ground picture stands for the whole
    // set; any other missing piece shows up in the counts below.
    if (!Sprites::Find("ground")) GTEST_SKIP() << "no game art under " << Assets::root();
    sdl::OffscreenRenderer out(1280, 720);
    ASSERT_TRUE(out.ok());
    auto dir = std::filesystem::path(BASTROW_BINARY_DIR) / "render-sample";
    std::filesystem::create_directories(dir);

    Camera* cam = sdltest::MakeCamera({0.35f, 0.62f, 0.9f});
    cam->transform().SetPosition({0, 0, -4});  // the play position
    // One sprite to place: a world position, the same scale for x and y, and a sorting order. No
    // layer is set on any of them, so order alone ranks the pieces.
    struct Placed {
        const char* sprite;
        Vector3 at;
        float scale;
        int order;
    };
    // All lie at z = 0, so the camera makes none smaller; the scale gives the distance instead,
    // from 1.102 for the keeper low in the view to 0.511 for the fielders high up. The two
    // fielders share a sprite and mirror each other in x.
    const Placed layout[] = {
        {"ground", {0, 0, 0}, 1, 10},
        {"pitch", {0, 0, 0}, 1, 10},
        {"stumps", {0, -1.743f, 0}, 1, 11},
        {"batsman_a_idle_0", {-0.587f, -1.506f, 0}, 1.003f, 12},
        {"keeper_a_0", {0.946f, -2.18f, 0}, 1.102f, 12},
        {"marker_arrow", {0.613f, -1.106f, 0}, 0.7f, 13},
        {"bowler_a_5", {0.25f, 0.942f, 0}, 0.642f, 12},
        {"fielder_a_0", {2.788f, 1.835f, 0}, 0.511f, 12},
        {"fielder_a_0", {-2.788f, 1.835f, 0}, 0.511f, 12},
        {"ball_shadow", {0.078f, -1.445f, 0}, 0.5f, 13},
    };
    int placed = 0;
    for (const Placed& p : layout) {
        const Sprite* sprite = Sprites::Get(p.sprite);
        // A missing sprite is passed over, so the rest is still drawn and saved, and the count
        // after the loop reports it.
        if (!sprite) continue;
        auto* go = SceneObject::Create(p.sprite);
        go->transform().SetPosition(p.at);
        go->transform().SetLocalScale({p.scale, p.scale, 1});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite);
        r->SetSortingOrder(p.order);
        ++placed;
    }
    EXPECT_EQ(placed, 10);
    auto* ball = SceneObject::Create("Ball");
    // Kept out of the table because it needs a trail and has to move.
    auto* ballSprite = ball->AddComponent<SpriteRenderer>();
    ballSprite->SetSprite(Sprites::Get("ball"));
    ballSprite->SetSortingOrder(14);
    ball->transform().SetLocalScale({0.5f, 0.5f, 1});
    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->SetTime(1);
    trail->SetStartWidth(0.08f);
    trail->SetStartColor({1, 1, 1, 0.8f});
    trail->SetEndColor({1, 1, 1, 0});
    trail->SetSortingOrder(19);
    for (int i = 0; i <= 20; ++i) {
        float t = static_cast<float>(i) / 20;
        // Falls from (0.289, 2.078) to (0.079, -1.022), ending straight above the shadow placed at
        // x = 0.078.
        ball->transform().SetPosition({0.289f - 0.21f * t, 2.078f - 3.1f * t, 0});
        Frame(0.02);
    }
    auto* popup = SceneObject::Create("Popup");
    popup->transform().SetPosition({0.8f, 0.2f, 0});
    auto* tm = popup->AddComponent<TextMesh>();
    tm->SetText("6 RUNS!");
    tm->SetFontSize(40);
    tm->SetCharacterSize(0.1f);
    tm->SetColor({1, 0.85f, 0.1f});
    tm->SetFontStyle(FontStyle::Bold);
    popup->AddComponent<MeshRenderer>()->SetSortingOrder(20);

    auto* canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
    auto* plate = sdltest::MakeTopLeft<Image>(canvas->sceneObject(), "ScorePlate", 20, 20, 300, 80);
    plate->SetSprite(Sprites::Get("ui_score_plate"));
    // Sliced, so the borders keep their size and the picture is drawn in pieces. That is why the
    // plate counts as six items further down and the taller button as nine.
    plate->SetType(Image::Type::Sliced);
    auto* score = sdltest::MakeTopLeft<Text>(plate->sceneObject(), "Score", 0, 0, 300, 80);
    score->rectTransform()->StretchToParent();
    score->SetText("24");
    score->SetFontSize(44);
    score->SetFontStyle(FontStyle::Bold);
    score->SetAlignment(TextAnchor::MiddleCenter);
    score->SetColor(Color::white());
    auto* pause = sdltest::MakeTopLeft<Image>(canvas->sceneObject(), "Pause", 1160, 20, 100, 100);
    pause->SetSprite(Sprites::Get("ui_icon_pause"));
    pause->sceneObject().AddComponent<Button>();
    auto* play = sdltest::MakeTopLeft<Image>(canvas->sceneObject(), "Continue", 460, 590, 360, 100);
    play->SetSprite(Sprites::Get("ui_button_green"));
    play->SetType(Image::Type::Sliced);
    play->sceneObject().AddComponent<Button>();
    auto* label = sdltest::MakeTopLeft<Text>(play->sceneObject(), "Label", 0, 0, 360, 100);
    label->rectTransform()->StretchToParent();
    label->SetText("PAY 10 ZINDLES");
    label->SetFontSize(34);
    label->SetFontStyle(FontStyle::Bold);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetColor(Color::white());
    Frame(0.02);

    out.Render();
    ASSERT_TRUE(out.SavePng((dir / "game-art.png").string()));
    // Everything placed is drawn: ten sprites, the ball, its trail, the popup, and the HUD: the
    // score plate (its borders fill its height, so its middle row is empty: six pieces), its
    // label, the icon, the button (nine pieces) and its label.
    const RenderList& list = out.backend().lastList();
    // 31 in all. A text is one item however many letters it has, and so is the trail. Adding an
    // object to the scene, or changing the size of a sliced image so that a row of pieces appears
    // or vanishes, changes this sum.
    EXPECT_EQ(list.items().size(), 10u + 3u + 6u + 1u + 1u + 9u + 1u);
    // No magenta stand-in for a missing image anywhere along the middle row.
    for (int x = 0; x < 1280; x += 4) {
        // One pixel in four, 320 probes, so a patch four or more pixels wide on this row is hit.
        // Red and blue near full with almost no green is required together, so white text or red
        // art does not trip it.
        Color c = out.ReadPixel(x, 360);
        EXPECT_FALSE(c.r > 0.95f && c.g < 0.05f && c.b > 0.95f) << x;
    }
}

}  // namespace
