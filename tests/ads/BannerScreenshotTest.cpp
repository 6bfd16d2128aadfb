// The house banner drawn off-screen on a main menu: a guest sees the creative at the bottom
// centre, a signed-in player sees the menu alone. The frames are saved as PNGs in the build
// folder (ads-main-menu-guest.png, ads-main-menu-signed-in.png) for a look.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "AdsFixture.h"
#include "ads/AdPlacements.h"
#include "ads/HouseAdsProvider.h"
#include "engine/Assets.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;

const engine::Color kMenuBackground{0.09f, 0.16f, 0.30f, 1};

SceneObject* Element(SceneObject& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
    SceneObject* go = SceneObject::Create(name, &parent.transform());
    auto* rt = go->AddComponent<engine::ui::RectTransform>();
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return go;
}

// A main menu of the usual parts: logo, player name, play and help buttons.
void BuildMainMenu(const std::string& playerName) {
    auto* camera = SceneObject::Create("Main Camera");
    camera->transform().SetPosition({0, 0, -10});
    camera->AddComponent<engine::Camera>()->SetBackgroundColor(kMenuBackground);

    SceneObject* menu = SceneObject::Create("Main Menu");
    menu->AddComponent<engine::ui::Canvas>();
    Element(*menu, "Logo", {0.5f, 1}, {0, -170}, {720, 256})
        ->AddComponent<engine::ui::Image>()
        ->SetSprite(engine::Sprites::Get("ui_logo"));
    auto* name = Element(*menu, "Username", {0, 1}, {170, -40}, {300, 40})->AddComponent<engine::ui::Text>();
    name->SetText(playerName);
    name->SetFontSize(30);
    name->SetColor(Color::white());
    SceneObject* play = Element(*menu, "Play", {0.5f, 0.5f}, {0, -90}, {320, 104});
    auto* face = play->AddComponent<engine::ui::Image>();
    face->SetSprite(engine::Sprites::Get("ui_button_green"));
    face->SetType(engine::ui::Image::Type::Sliced);
    play->AddComponent<engine::ui::Button>();
    auto* label = Element(*play, "Label", {0.5f, 0.5f}, {0, 4}, {320, 104})->AddComponent<engine::ui::Text>();
    label->SetText("PLAY");
    label->SetFontSize(44);
    label->SetFontStyle(engine::FontStyle::Bold);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(Color::white());
    Element(*menu, "Help", {1, 1}, {-70, -70}, {96, 96})
        ->AddComponent<engine::ui::Image>()
        ->SetSprite(engine::Sprites::Get("ui_icon_help"));
}

// A pixel of a creative picture, 0..1 channels.
Color CreativePixel(const std::string& file, int x, int y) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    Color c{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    SDL_FreeSurface(s);
    return c;
}

float Distance(Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class BannerScreenshotTest : public adstest::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        engine::Sprites::Clear();
        engine::Screen::SetSize(1280, 720);
        HouseAdsSettings s;  // the bundled creatives
        s.loadSeconds = 0.1;
        MobileAds::SetProvider(std::make_shared<HouseAdsProvider>(s));
    }
    void TearDown() override {
        engine::Sprites::Clear();
        AdsFixture::TearDown();
    }
    // The first scene's advertising, a main menu, and the menu's login event.
    void ShowMenu(bool guest) {
        MakeBridge(guest);
        MakeAdManager()->sceneObject().AddComponent<AdPlacements>();
        BuildMainMenu(guest ? "Guest" : "Asha");
        Frames(10, 0.05);
        engine::ui::Navigation::SendGameEvent(guest ? "OnGuestLogin" : "OnLogin");
        Frame();
    }
    static std::string Shot(const char* name) { return std::string(BASTROW_BINARY_DIR) + "/" + name; }
};

TEST_F(BannerScreenshotTest, AGuestSeesTheBannerAtTheBottomOfTheMainMenu) {
    ShowMenu(true);
    engine::sdl::OffscreenRenderer out(1280, 720);
    ASSERT_TRUE(out.ok());
    out.Render();
    EXPECT_TRUE(out.SavePng(Shot("ads-main-menu-guest.png")));

    // The creative is drawn at half its 640 x 100 pixels over the 320 x 50 box at (480, 670).
    const std::string creative = engine::Assets::Path("ads/banner_bastrow.png");
    struct Probe {
        int x, y;  // in the creative's pixels, top-left origin
        const char* what;
    } probes[] = {{58, 50, "the ball"},
                  {488, 52, "the play button"},
                  {200, 8, "the green ground"},
                  {603, 20, "the ad mark"}};
    for (const Probe& p : probes) {
        Color want = CreativePixel(creative, p.x, p.y);
        Color got = out.ReadPixel(480 + p.x / 2, 670 + p.y / 2);
        EXPECT_LT(Distance(got, want), 0.25f) << p.what;
        EXPECT_GT(Distance(got, kMenuBackground), 0.2f) << p.what;
    }
    // Nothing of it beside or above its box.
    for (auto [x, y] : {std::pair{470, 700}, std::pair{810, 700}, std::pair{640, 660}})
        EXPECT_LT(Distance(out.ReadPixel(x, y), kMenuBackground), 0.05f) << x << "," << y;
}

TEST_F(BannerScreenshotTest, ASignedInPlayerSeesTheMenuWithoutABanner) {
    ShowMenu(false);
    engine::sdl::OffscreenRenderer out(1280, 720);
    ASSERT_TRUE(out.ok());
    out.Render();
    EXPECT_TRUE(out.SavePng(Shot("ads-main-menu-signed-in.png")));
    for (int x = 480; x < 800; x += 16)
        for (int y = 672; y < 720; y += 8)
            EXPECT_LT(Distance(out.ReadPixel(x, y), kMenuBackground), 0.05f) << x << "," << y;
}

TEST_F(BannerScreenshotTest, ARewardedAdCoversTheMenuWithItsCountdownAndCloseControl) {
    ShowMenu(true);
    ASSERT_TRUE(AdManager::IsRewardAdLoaded());
    AdManager::DisplayRewardAd({}, {});
    Frame();
    engine::sdl::OffscreenRenderer out(1280, 720);
    ASSERT_TRUE(out.ok());
    out.Render();
    EXPECT_TRUE(out.SavePng(Shot("ads-rewarded.png")));
    // The creative fills the middle: 16:9 inside the 88% x 84% box, centred.
    const std::string creative = engine::Assets::Path("ads/rewarded_keep_batting.png");
    const float scale = 604.8f / 540.0f;  // 0.84 * 720 high
    const float left = 640 - 480 * scale, top = 360 - 270 * scale;
    for (auto [x, y] : {std::pair{480, 200}, std::pair{100, 100}, std::pair{860, 480}}) {
        Color want = CreativePixel(creative, x, y);
        Color got = out.ReadPixel(static_cast<int>(left + x * scale), static_cast<int>(top + y * scale));
        EXPECT_LT(Distance(got, want), 0.25f) << x << "," << y;
    }
    // The close control in the top-right corner, over the dark backdrop; the banner is covered.
    EXPECT_GT(Distance(out.ReadPixel(1228, 52), Color{0.02f, 0.03f, 0.05f, 1}), 0.3f);
    EXPECT_LT(Distance(out.ReadPixel(509, 695), Color{0.02f, 0.03f, 0.05f, 1}), 0.2f);
}

}  // namespace
