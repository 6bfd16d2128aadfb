// A frame of 1,000 sprites drawn off-screen at 1280x720: building the sorted draw list,
// drawing it with SDL's software renderer (the off-screen renderer, drawn as the window draws),
// and both; and a frame of texts whose words and sizes change every frame, as growing pop-ups
// and running scores do. "allocs" counts heap allocations per frame at the malloc level,
// SDL's own included.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderList.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/TextCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/MallocCounter.h"

using namespace engine;

namespace {

std::string WriteSpritePng() {
    auto path = std::filesystem::temp_directory_path() / "render-bench-sprite.png";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            int dx = x - 32, dy = y - 32;
            Uint8 a = dx * dx + dy * dy < 31 * 31 ? 255 : 0;
            px[y * 64 + x] =
                SDL_MapRGBA(s->format, static_cast<Uint8>(x * 4), static_cast<Uint8>(y * 4), 200, a);
        }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path.string();
}

// 1,000 sprites of 64x64 pixels (0.64 units) spread over the view on five layers, some
// rotated, plus a UI label, as a busy match frame would have.
void BuildScene(bool rotated) {
    World::Get().Reset();
    Sprites::Clear();
    static std::string png = WriteSpritePng();
    const Sprite* sprite = Sprites::Get(png);
    auto* cam = SceneObject::Create("Camera");
    cam->transform().SetPosition({0, 0, -6});
    cam->AddComponent<Camera>();
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> x(-6, 6), y(-3.3f, 3.3f), angle(0, 360);
    const char* layers[] = {"Background", "Ground", "Players", "Ball", "Foreground"};
    for (int i = 0; i < 1000; ++i) {
        auto* go = SceneObject::Create("Sprite");
        go->transform().SetPosition({x(rng), y(rng), 0});
        if (rotated) go->transform().SetEulerAngles({0, 0, angle(rng)});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite);
        r->SetSortingLayerName(layers[i % 5]);
        r->SetSortingOrder(i % 7);
        r->SetColor({1, 1, 1, i % 3 == 0 ? 0.6f : 1.0f});
    }
    auto* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    auto* label = SceneObject::Create("Score", &canvas->transform());
    auto* rt = label->AddComponent<ui::RectTransform>();
    rt->SetSizeDelta({400, 60});
    auto* text = label->AddComponent<ui::Text>();
    text->SetText("SCORE 124");
    text->SetFontSize(40);
}

void BM_BuildList(benchmark::State& state) {
    BuildScene(state.range(0) != 0);
    RenderList list;
    list.Build(1280, 720);
    long before = bench::MallocCounter::Count();
    for (auto _ : state) {
        list.Build(1280, 720);
        benchmark::DoNotOptimize(list.items().data());
    }
    state.counters["allocs"] =
        benchmark::Counter(bench::MallocCounter::Since(before), benchmark::Counter::kAvgIterations);
    state.counters["items"] = static_cast<double>(list.items().size());
}

void BM_DrawList(benchmark::State& state) {
    BuildScene(state.range(0) != 0);
    sdl::OffscreenRenderer out(1280, 720);
    RenderList list;
    list.Build(1280, 720);
    out.backend().Draw(list);
    long before = bench::MallocCounter::Count();
    for (auto _ : state) out.backend().Draw(list);
    state.counters["allocs"] =
        benchmark::Counter(bench::MallocCounter::Since(before), benchmark::Counter::kAvgIterations);
}

void BM_Frame(benchmark::State& state) {
    BuildScene(state.range(0) != 0);
    sdl::OffscreenRenderer out(1280, 720);
    out.Render();
    long before = bench::MallocCounter::Count();
    for (auto _ : state) out.Render();
    state.counters["allocs"] =
        benchmark::Counter(bench::MallocCounter::Since(before), benchmark::Counter::kAvgIterations);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Opaque pictures (no transparent pixel, kept in the window's XRGB8888 format) scaled with
// filtering onto a window-format output, one drawn whole and one fading, as a menu's backdrop and
// a panel fading over it: each goes through a scratch image, and the fading one is blended.
void BM_FadingOpaqueImages(benchmark::State& state) {
    World::Get().Reset();
    Sprites::Clear();
    auto path = std::filesystem::temp_directory_path() / "render-bench-opaque.png";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int i = 0; i < 300 * 200; ++i)
        px[i] = SDL_MapRGBA(s->format, static_cast<Uint8>(i % 251), static_cast<Uint8>(i / 300), 90, 255);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    const Sprite* sprite = Sprites::Get(path.string());
    auto* cam = SceneObject::Create("Camera");
    cam->transform().SetPosition({0, 0, -6});
    cam->AddComponent<Camera>();
    SpriteRenderer* fading = nullptr;
    for (int i = 0; i < 2; ++i) {
        auto* go = SceneObject::Create("Picture");
        go->transform().SetPosition({i ? 1.5f : -1.5f, 0, 0});
        go->transform().SetLocalScale({2.3f, 2.3f, 1});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite);
        r->SetSortingOrder(i);
        if (i)
            fading = r;
        else
            r->SetColor({0.9f, 0.9f, 1, 1});  // tinted, so that it is made in the scratch image too
    }
    sdl::OffscreenRenderer out(1280, 720, SDL_PIXELFORMAT_RGB888);
    long frame = 0;
    auto step = [&] {
        fading->SetColor({1, 1, 1, 0.2f + 0.6f * static_cast<float>(frame % 60) / 60.0f});
        out.Render();
        ++frame;
    };
    for (int i = 0; i < 10; ++i) step();
    long before = bench::MallocCounter::Count();
    for (auto _ : state) step();
    state.counters["allocs"] =
        benchmark::Counter(bench::MallocCounter::Since(before), benchmark::Counter::kAvgIterations);
}

// One picture on several buttons, some tinted and some not, drawn one to one, as a menu's
// buttons share their background: SDL draws these copies itself, from the picture's texture.
void BM_SharedPictureTintedAndPlain(benchmark::State& state) {
    World::Get().Reset();
    Sprites::Clear();
    static std::string png = WriteSpritePng();
    const Sprite* sprite = Sprites::Get(png);
    auto* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    for (int i = 0; i < 6; ++i) {
        auto* go = SceneObject::Create("Button", &canvas->transform());
        auto* rt = go->AddComponent<ui::RectTransform>();
        rt->SetSizeDelta({64, 64});  // the picture's own size: drawn one to one
        rt->SetAnchoredPosition({static_cast<float>(i) * 80 - 200, 0});
        auto* image = go->AddComponent<ui::Image>();
        image->SetSprite(sprite);
        if (i % 3 == 1) image->SetColor({0.96f, 0.96f, 0.96f, 1});
        if (i % 3 == 2) image->SetColor({1, 1, 1, 0.5f});
    }
    sdl::OffscreenRenderer out(1280, 720, SDL_PIXELFORMAT_RGB888);
    for (int i = 0; i < 10; ++i) out.Render();
    long before = bench::MallocCounter::Count();
    for (auto _ : state) out.Render();
    state.counters["allocs"] =
        benchmark::Counter(bench::MallocCounter::Since(before), benchmark::Counter::kAvgIterations);
}

// Letters never drawn before at their size, seven a frame, as a pop-up growing in or a text shown for the
// first time brings them: each frame shows seven more of 427 letters (Latin, Greek, Cyrillic) at one
// of the sizes text is rasterised at, so each is rendered into the atlas; the atlas fills and empties its
// pages as it would over a long run. Every size has been opened and the atlas has gone round its pages
// first, so what is counted is a new glyph's cost once the text path is warm.
void BM_NewGlyphs(benchmark::State& state) {
    World::Get().Reset();
    auto* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    auto* label = SceneObject::Create("Label", &canvas->transform());
    label->AddComponent<ui::RectTransform>()->SetSizeDelta({1200, 300});
    auto* text = label->AddComponent<ui::Text>();
    std::vector<std::string> letters;
    auto add = [&](char32_t first, char32_t last) {
        for (char32_t c = first; c <= last; ++c) {
            if (c == 0x3A2) continue;  // no capital final sigma
            std::string u;
            if (c < 0x800) {
                u += static_cast<char>(0xC0 | (c >> 6));
            } else {
                u += static_cast<char>(0xE0 | (c >> 12));
                u += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            }
            u += static_cast<char>(0x80 | (c & 0x3F));
            letters.push_back(u);
        }
    };
    add(0x100, 0x17F);
    add(0x391, 0x3A9);
    add(0x3B1, 0x3C9);
    add(0x400, 0x4FF);
    letters.resize(letters.size() / 7 * 7);  // a frame's letters all in one pass
    std::vector<int> sizes;
    for (int s = 12; s <= 131; ++s)
        if (sizes.empty() || sdl::TextCache::RenderSize(static_cast<float>(s)) != sizes.back())
            sizes.push_back(sdl::TextCache::RenderSize(static_cast<float>(s)));
    sdl::OffscreenRenderer out(1280, 720);
    const sdl::GlyphAtlas& atlas = out.backend().texts().atlas();
    for (int size : sizes)
        for (FontStyle style : {FontStyle::Normal, FontStyle::Bold}) {
            text->SetText("0");
            text->SetFontSize(size);
            text->SetFontStyle(style);
            out.Render();
        }
    std::size_t next = 0;
    std::string words;
    auto step = [&] {
        // A size for each pass over the letters, so every letter comes back at a size it has not had.
        const std::size_t pass = next / letters.size();
        text->SetFontSize(sizes[pass % sizes.size()]);
        text->SetFontStyle(pass / sizes.size() % 2 ? FontStyle::Bold : FontStyle::Normal);
        words.clear();
        // Seven two-byte letters stay within the string's own buffer, so setting the text allocates nothing.
        for (int i = 0; i < 7; ++i, ++next) words += letters[next % letters.size()];
        text->SetText(words);
        out.Render();
    };
    // Once round every size and style, which empties the atlas's pages many times over.
    while (next < letters.size() * sizes.size() * 2) step();
    const std::uint64_t rendered = atlas.rendered();
    long before = bench::MallocCounter::Count();
    for (auto _ : state) step();
    state.counters["allocs"] =
        benchmark::Counter(bench::MallocCounter::Since(before), benchmark::Counter::kAvgIterations);
    state.counters["rendered"] = benchmark::Counter(static_cast<double>(atlas.rendered() - rendered),
                                                    benchmark::Counter::kAvgIterations);
}

// 20 labels, each growing from 12 to 131 pixels over two seconds and then starting again, and
// showing a number that changes every frame. Every glyph they show has been drawn once at every
// size first, so what is counted is the steady state, not the first sight of a glyph.
void BM_ChangingText(benchmark::State& state) {
    World::Get().Reset();
    auto* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    std::vector<ui::Text*> texts;
    for (int i = 0; i < 20; ++i) {
        auto* label = SceneObject::Create("Label", &canvas->transform());
        auto* rt = label->AddComponent<ui::RectTransform>();
        rt->SetSizeDelta({1200, 200});
        rt->SetAnchoredPosition({static_cast<float>(i % 4) * 40 - 60, static_cast<float>(i / 4) * 30 - 60});
        auto* text = label->AddComponent<ui::Text>();
        text->SetFontStyle(i % 2 ? FontStyle::Bold : FontStyle::Normal);
        texts.push_back(text);
    }
    sdl::OffscreenRenderer out(1280, 720);
    long frame = 0;
    std::string words;
    auto step = [&] {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const long n = frame + static_cast<long>(i) * 7;
            words = std::to_string(n % 1000) + " RUNS!";
            texts[i]->SetText(words);
            texts[i]->SetFontSize(12 + static_cast<int>(n % 120));
        }
        out.Render();
        ++frame;
    };
    for (int size = 12; size < 132; ++size) {
        for (ui::Text* t : texts) {
            t->SetText("0123456789 RUNS!");
            t->SetFontSize(size);
        }
        out.Render();
    }
    long before = bench::MallocCounter::Count();
    for (auto _ : state) step();
    state.counters["allocs"] =
        benchmark::Counter(bench::MallocCounter::Since(before), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_BuildList)->ArgName("rotated")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawList)->ArgName("rotated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->ArgName("rotated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangingText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewGlyphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FadingOpaqueImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharedPictureTintedAndPlain)->Unit(benchmark::kMillisecond);

}  // namespace
