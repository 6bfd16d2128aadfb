// bastrow-make-help-pages ASSETS
// Draws the how-to-play pages from the game's own sprites and fonts with the game's renderer,
// off-screen, into ASSETS/help/how_to_play_<n>.png (the pages the "HowToPlay" popup shows).

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/render/Sprite.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;

// Pages are drawn at 1.5 times the size the popup shows them at (704 x 396 on a 1280 x 720 screen).
constexpr int kWidth = 1056, kHeight = 594;

const Color kWhite{1, 1, 1, 1};
const Color kGold{1, 0.83f, 0.3f, 1};

// Both anchors and the pivot are one point, so size is the element's full size and pos is the
// distance from that point of the parent to the same point of the element. With anchor {0.5, 1}
// and pos {0, -14}, the element is centred across the page and its top edge lies 14 below the
// parent's top.
SceneObject* Element(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 pos,
                     Vector2 size) {
    SceneObject* g = SceneObject::Create(name, &parent.transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return g;
}

// The sprite's name doubles as the object's name. A sliced picture is meant to fill size whatever
// its shape, so it gives up the aspect ratio; the others keep theirs inside size.
Image* Picture(SceneObject& parent, const std::string& sprite, Vector2 anchor, Vector2 pos, Vector2 size,
               bool sliced = false) {
    auto* i = Element(parent, sprite, anchor, pos, size)->AddComponent<Image>();
    i->SetSprite(engine::Sprites::Get(sprite));
    i->SetPreserveAspect(!sliced);
    if (sliced) i->SetType(Image::Type::Sliced);
    return i;
}

// A sprite drawn at its own pixel size times scale, centred at pos from the page's centre.
Image* Figure(SceneObject& parent, const std::string& sprite, Vector2 pos, float scale) {
    const engine::Sprite* s = engine::Sprites::Get(sprite);
    // A sprite that was not found gets a 10 x 10 placeholder size, which avoids reading through
    // null. A sprite 100 x 80 at scale 1.5 becomes 150 x 120.
    Vector2 size = s ? Vector2{s->rect.width * scale, s->rect.height * scale} : Vector2{10, 10};
    return Picture(parent, sprite, {0.5f, 0.5f}, pos, size);
}

// The text is centred in its box and wraps at the box's width, so size has to leave room for every
// line at the given fontSize.
Text* Words(SceneObject& parent, const std::string& text, Vector2 anchor, Vector2 pos, Vector2 size,
            int fontSize, Color color, bool bold = true) {
    auto* t = Element(parent, "Text", anchor, pos, size)->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(fontSize);
    t->SetColor(color);
    t->SetAlignment(engine::TextAnchor::MiddleCenter);
    t->SetFontStyle(bold ? engine::FontStyle::Bold : engine::FontStyle::Normal);
    t->SetWrap(true);
    return t;
}

// The common frame: the ground, a title ribbon and a caption panel at the foot.
SceneObject& Page(const std::string& title, const std::string& caption) {
    SceneObject* root = SceneObject::Create("Page");
    auto* canvas = root->AddComponent<engine::ui::Canvas>();
    // The same size as the renderer made in main, so positions and sizes on a page can be read as
    // pixels of the finished picture.
    canvas->SetReferenceResolution({kWidth, kHeight});
    root->AddComponent<RectTransform>()->StretchToParent();
    // The elements are made from back to front: the ground and its shade cover the whole page,
    // then each backing comes before the words that lie on it.
    auto* ground = Element(*root, "Ground", {0.5f, 0.5f}, {0, 0}, {kWidth, kHeight})->AddComponent<Image>();
    ground->SetSprite(engine::Sprites::Get("ground"));
    auto* shade = Element(*root, "Shade", {0.5f, 0.5f}, {0, 0}, {kWidth, kHeight})->AddComponent<Image>();
    // No sprite here, just a dark colour at a quarter opacity that tones the ground down behind
    // the figures.
    shade->SetColor({0.02f, 0.05f, 0.12f, 0.25f});
    Picture(*root, "ui_ribbon", {0.5f, 1}, {0, -14}, {560, 127});
    // The ribbon spans 14 to 141 below the top edge and the title 34 to 104, so a long title has
    // to fit a 420 x 70 box within it.
    Words(*root, title, {0.5f, 1}, {0, -34}, {420, 70}, 40, kWhite);
    Picture(*root, "ui_panel", {0.5f, 0}, {0, 18}, {980, 150}, true);
    // The panel covers 18 to 168 above the foot and the caption 28 to 158, which leaves a margin
    // of 10 above and below and 40 at each side.
    Words(*root, caption, {0.5f, 0}, {0, 28}, {900, 130}, 30, kWhite, false);
    return *root;
}

using Builder = std::function<void()>;

// The list is made once, on the first call, but a page's objects are created only when its builder
// runs. The position in the list decides the number in the file name, so a page inserted in the
// middle renumbers those after it.
const std::vector<Builder>& Pages() {
    static const std::vector<Builder> pages = {
        [] {
            SceneObject& p =
                Page("TAP TO SWING", "Tap anywhere on the screen to swing the bat as the ball reaches you.");
            Figure(p, "stumps", {-250, 40}, 1.1f);
            Figure(p, "batsman_a_idle_0", {-150, 10}, 1.5f);
            Figure(p, "ball", {60, 40}, 1.6f);
            // The symbols are drawn as text and not as sprites, so the font in use has to supply
            // this glyph.
            Words(p, "\u261D", {0.5f, 0.5f}, {230, 40}, {200, 200}, 150, kWhite, false);
            Words(p, "TAP!", {0.5f, 0.5f}, {230, -80}, {240, 70}, 52, kGold);
        },
        [] {
            SceneObject& p =
                Page("PERFECT TIMING",
                     "Meet the ball at the perfect moment for a PERFECT SHOT! A perfect shot is never "
                     "caught; swing too early and a fielder may catch you out.");
            Figure(p, "batsman_b_shot3_lofted_2", {-170, 0}, 1.35f);
            Figure(p, "ball", {-40, 120}, 1.4f);
            Words(p, "PERFECT SHOT!", {0.5f, 0.5f}, {190, 20}, {460, 100}, 56, kGold);
        },
        [] {
            SceneObject& p =
                Page("TAKE AIM",
                     "The arrow beside you turns back and forth. Where it points when bat meets ball "
                     "is where the ball flies.");
            Figure(p, "batsman_a_idle_0", {-170, 10}, 1.5f);
            Figure(p, "marker_arrow", {40, 20}, 1.5f);
            Words(p, "\u21BB", {0.5f, 0.5f}, {220, 20}, {200, 200}, 140, kWhite, false);
        },
        [] {
            SceneObject& p =
                Page("RUNS AND OUTS",
                     "Zones and boundaries score 1, 2, 3, 4 or 6 runs. Let a ball hit the stumps, or "
                     "get caught, and you are out.");
            const char* badges[] = {"badge_1", "badge_2", "badge_3", "badge_4", "badge_6"};
            // The centres run from -380 in steps of 120 to 100, which leaves a gap before the out
            // badge at 300.
            for (int i = 0; i < 5; ++i) Figure(p, badges[i], {-380.f + 120 * i, 30}, 1.2f);
            Figure(p, "badge_out", {300, 30}, 1.3f);
            Figure(p, "stumps_broken", {420, 10}, 1.2f);
        },
        [] {
            SceneObject& p =
                Page("EXTRA LIFE",
                     "Out? Pay Zindles from your wallet for an extra life and bat on with your score. "
                     "Sign in to put your best innings on the leaderboard.");
            Figure(p, "ui_coin", {-230, 30}, 1.3f);
            // Sliced, so the button stretches to 300 x 104. Its label is made afterwards to lie on
            // top, 4 higher than the button's centre.
            Picture(p, "ui_button_green", {0.5f, 0.5f}, {20, 30}, {300, 104}, true);
            Words(p, "CONTINUE", {0.5f, 0.5f}, {20, 34}, {280, 60}, 38, kWhite);
            Figure(p, "ui_icon_leaderboard", {270, 30}, 1.2f);
        },
    };
    return pages;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ASSETS\n", argv[0]);
        return 2;
    }
    const std::filesystem::path assets = argv[1];
    // Must come before any builder runs, since the builders look up sprites by name.
    engine::Assets::SetRoot(assets.string());
    // Does nothing when the folder is already there, and throws when it cannot be made.
    std::filesystem::create_directories(assets / "help");
    engine::sdl::OffscreenRenderer renderer(kWidth, kHeight);
    if (!renderer.ok()) {
        std::fprintf(stderr, "bastrow-make-help-pages: no off-screen renderer\n");
        return 1;
    }
    int n = 0;
    for (const Builder& build : Pages()) {
        // Clears the previous page; without this its objects would still be in the world and
        // appear in the next picture too. The builders keep no pointers to what they create, so
        // nothing is left dangling.
        engine::World::Get().Reset();
        build();
        renderer.Render();
        // n is raised before use, so the files count from 1, and after the loop n is the number of
        // pages written. Pages saved before a failure stay on disk.
        std::string path = (assets / "help" / ("how_to_play_" + std::to_string(++n) + ".png")).string();
        if (!renderer.SavePng(path)) {
            std::fprintf(stderr, "bastrow-make-help-pages: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    // Empties the world of the last page while the renderer still exists; the renderer is
    // destroyed when main returns.
    engine::World::Get().Reset();
    std::printf("wrote %d pages in %s\n", n, (assets / "help").string().c_str());
    return 0;
}
