#pragma once
// Tweens a float from startValue to endValue.
#include <cstddef>

#include "engine/Math.h"
#include "tween/TweenBase.h"

namespace Velloran::Bastrow {

class TweenValue : public TweenBase {
public:
    // Tweens next to each other in the update pass are stepped in one loop (see Component).
    using UpdateRunOf = TweenValue;
    static std::size_t StepUpdateRun(const PassSlot* slots, std::size_t count);

    // Scene settings.
    float startValue = 1;
    float endValue = 0;
    // Current value.
    float value = 0;

    void Serialize(engine::Archive& a) override;

    // A playing tween restarts from timer 0 (SingleAndSwitch: reverses where it is); an idle
    // one keeps its clock, so users Reset() it first.
    void Begin() override;
    // Sets both values and plays; the clock is not touched.
    void Begin(float start, float end);
    void SwitchTargets() override;
    void Completed() override;
    void Update() override;

    float getValueResults() const { return value; }

private:
    void Apply(float t) { value = engine::Mathf::LerpUnclamped(startValue, endValue, CurveFactor(t)); }
};

}  // namespace Velloran::Bastrow
