#include "tween/TweenValue.h"

#include <utility>

#include "engine/Archive.h"

namespace Velloran::Bastrow {

namespace {

constexpr std::size_t kPrefetchAhead = 8;

// What a frame inside a run reads lies around the clock: from the curve's cubic, less than
// 40 bytes before it, to the value after it. Points less than a cache line apart cover it.
void PrefetchFrameFields(const TweenValue& t) {
    const char* clock = reinterpret_cast<const char*>(&t.timer);
    __builtin_prefetch(clock - 40, 1);
    __builtin_prefetch(clock, 1);
    __builtin_prefetch(&t.value, 1);
}

}  // namespace

void TweenValue::Serialize(engine::Archive& a) {
    TweenBase::Serialize(a);
    a.Field("startValue", startValue);
    a.Field("endValue", endValue);
}

void TweenValue::Begin() {
    if (isPlaying) {
        timer = 0;
        value = endValue;
        if (myTweenType == playStyles::SingleAndSwitch) MirrorRun();
    }
    isPlaying = true;
}

void TweenValue::Begin(float start, float end) {
    startValue = start;
    endValue = end;
    isPlaying = true;
}

void TweenValue::SwitchTargets() {
    std::swap(startValue, endValue);
}

void TweenValue::Completed() {
    TweenBase::Completed();
    value = endValue;
}

void TweenValue::Update() {
    const float t = AdvanceClock();
    if (isPlaying && delayOver) Apply(t);
}

std::size_t TweenValue::StepUpdateRun(const PassSlot* slots, std::size_t count) {
    const float scaled = engine::Time::frameTime();
    const float unscaled = engine::Time::unscaledFrameTime();
    std::size_t n = 0;
    for (; n < count; ++n) {
        // The slot's run step says the type; a hole has none.
        if (slots[n].run != &StepUpdateRun) break;
        auto& tween = static_cast<TweenValue&>(*slots[n].component);
        // The components lie wherever the heap put them, so the one a few slots on is asked
        // for now: it is there by its turn.
        if (const std::size_t ahead = n + kPrefetchAhead; ahead < count && slots[ahead].run == &StepUpdateRun)
            PrefetchFrameFields(static_cast<const TweenValue&>(*slots[ahead].component));
        float t;
        if (!tween.AdvanceMidRun(scaled, unscaled, t)) break;
        if (tween.delayOver) tween.Apply(t);
    }
    return n;
}

}  // namespace Velloran::Bastrow
