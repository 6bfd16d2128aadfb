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
#include "engine/ui/Canvas.h"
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

}  // namespace
