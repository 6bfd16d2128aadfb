#include "tween/TweenValue.h"

#include <utility>

#include "engine/Archive.h"

namespace Velloran::Bastrow {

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
        float t;
        if (!tween.AdvanceMidRun(scaled, unscaled, t)) break;
        if (tween.delayOver) tween.Apply(t);
    }
    return n;
}

}  // namespace Velloran::Bastrow
