// Playing tweens must not touch the heap in steady state. This file replaces the global
// allocation functions of the test program with counting ones.
#include <atomic>
#include <cstdlib>
#include <new>

#include "TweenFixture.h"
#include "engine/Application.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tween/TweenAlpha.h"
#include "tween/TweenColor.h"
#include "tween/TweenSequence.h"
#include "tween/TweenTransforms.h"
#include "tween/TweenValue.h"

namespace {
// Constant-initialised, so allocations made by static constructors before main can already be
// counted.
std::atomic<long> g_allocations{0};
}  // namespace

// Every form is replaced, so that memory from malloc always goes back to free.
void* operator new(std::size_t n) {
    // Relaxed is enough because only the total matters; no other data is ordered by this counter.
    // It counts before the attempt, so a failed request counts too.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for a failure, so an empty request asks for
    // one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t al) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(al);
    // aligned_alloc wants a size that is a multiple of the alignment: 20 bytes at alignment 16
    // become (20 + 15) / 16 * 16 = 32.
    if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    // Forwards instead of counting again, so an array allocation counts once.
    return ::operator new(n);
}
void* operator new[](std::size_t n, std::align_val_t al) {
    return ::operator new(n, al);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // A bad_alloc leaving a noexcept function would end the program, so it is turned into the null
    // that nothrow callers test for.
    try {
        return ::operator new(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return ::operator new(n, t);
}
void* operator new(std::size_t n, std::align_val_t al, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(n, al);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, std::align_val_t al, const std::nothrow_t& t) noexcept {
    return ::operator new(n, al, t);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    // Memory from aligned_alloc is also released with free, so the alignment is not needed.
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

using namespace Velloran::Bastrow;
using Style = TweenBase::playStyles;

namespace {
class TweenAllocationTest : public tweentest::TweenFixture {};
}  // namespace

// Starts 1000 tweens (200 rounds of five), lets them settle, then counts allocations over 240
// frames in which legs end and a sequence is restarted.
TEST_F(TweenAllocationTest, PlayingTweensOfEveryKindAllocateNothingPerFrame) {
    std::vector<TweenBase*> tweens;
    for (int i = 0; i < 200; ++i) {
        // Both styles keep running, so no tween drops out before the count is over; the last check
        // relies on it.
        const Style style = i % 2 ? Style::Looping : Style::PingPong;
        auto* value = Make<TweenValue>();
        value->myTweenType = style;
        tweens.push_back(value);

        auto* faded = engine::SceneObject::Create("Faded");
        faded->AddComponent<engine::ui::CanvasGroup>();
        faded->AddComponent<engine::ui::Text>();
        tweens.push_back(faded->AddComponent<TweenAlpha>());

        auto* tinted = engine::SceneObject::Create("Tinted");
        tinted->AddComponent<engine::ui::Image>();
        tinted->AddComponent<engine::SpriteRenderer>();
        tweens.push_back(tinted->AddComponent<TweenColor>());

        auto* turned = Make<TweenTransforms>();
        turned->TweenTransformProperty = TweenTransforms::TransformTypes::LocalRotation;
        turned->endVector = {0, 0, 350};
        tweens.push_back(turned);
        auto* moved = Make<TweenTransforms>();
        moved->useDefaultVector = true;
        moved->defaultVector = {1, 0, 0};
        tweens.push_back(moved);

        // The value tween got its style above; this covers the four added after it.
        for (std::size_t k = tweens.size() - 4; k < tweens.size(); ++k) tweens[k]->myTweenType = style;
        // Different lengths so that legs end on different frames.
        for (std::size_t k = tweens.size() - 5; k < tweens.size(); ++k) {
            // Durations run from 0.25 to 0.55 s and delays from 0 to 0.2 s, so the longest delay
            // and leg together take 0.75 s, well inside the 2 s warm-up.
            tweens[k]->duration = 0.25f + 0.05f * static_cast<float>(i % 7);
            tweens[k]->delay = (i % 3) * 0.1f;
        }
    }
    auto* group = Make<TweenSequence>("Group");
    // The vector is filled here, outside the measured window; it takes the tweens of the first two
    // rounds.
    group->tweenSequence.assign(tweens.begin(), tweens.begin() + 10);

    for (TweenBase* t : tweens) t->Begin();
    Frames(120, 1.0 / 60);  // warm up: every tween has ended legs and restarted
    const int completionsBefore = completions;

    const long before = g_allocations.load();
    for (int frame = 0; frame < 240; ++frame) {
        engine::Application::Frame(1.0 / 60);
        if (frame == 100) group->ResetAndPlaySequence();
    }
    // Read before the checks below, so that anything they allocate stays out of the count.
    const long during = g_allocations.load() - before;

    EXPECT_EQ(during, 0);
    EXPECT_GT(completions - completionsBefore, 1000);  // legs ended, and the event was raised, in the window
    for (TweenBase* t : tweens) EXPECT_TRUE(t->isPlaying);
}
