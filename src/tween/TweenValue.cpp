#include "tween/TweenValue.h"

#include <utility>

#include "engine/Archive.h"
#include "engine/Math.h"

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
    if (isPlaying && delayOver) value = engine::Mathf::LerpUnclamped(startValue, endValue, CurveFactor(t));
}

}  // namespace Velloran::Bastrow
