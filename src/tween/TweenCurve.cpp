#include "tween/TweenCurve.h"

#include <algorithm>
#include <cmath>

// Archive.h needs Component complete for its reference fields.
#include "engine/Component.h"

#include "engine/Archive.h"

namespace Velloran::Bastrow {

void TweenCurve::Keyframe::Serialize(engine::Archive& a) {
    a.Field("time", time);
    a.Field("value", value);
    a.Field("inTangent", inTangent);
    a.Field("outTangent", outTangent);
}

TweenCurve::TweenCurve() : keys_{{0, 0, 0, 0}, {1, 1, 0, 0}} {
    KeysChanged();
}

TweenCurve::TweenCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    KeysChanged();
}

TweenCurve TweenCurve::Linear() {
    return TweenCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
}

float TweenCurve::EvaluateKeys(float time) const {
    const std::size_t n = keys_.size();
    if (n == 0) return 0;
    const Keyframe* k = keys_.data();
    if (!(time > k[0].time)) return k[0].value;  // also catches NaN
    if (time >= k[n - 1].time) return k[n - 1].value;

    // Keys are few: a forward scan beats a binary search here.
    std::size_t i = 0;
    while (time >= k[i + 1].time) ++i;
    const Keyframe& a = k[i];
    const Keyframe& b = k[i + 1];

    // a.time <= time < b.time, so the span is positive.
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

float TweenCurve::RunFactorRemapped(float clock, float start, float length) const {
    if (!single_) return Factor(clock, start, length);
    map_ = MapClock(start, length);
    mappedRun_ = RunBits(start, length);
    mappedInUnit_ = withinUnit_;
    return Clamped(only_.Poly(Map(clock, map_)));
}

void TweenCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    KeysChanged();
}

void TweenCurve::AddKey(Keyframe key) {
    keys_.push_back(key);
    KeysChanged();
}

void TweenCurve::Serialize(engine::Archive& a) {
    a.Field("keys", keys_);
    if (a.IsReading()) KeysChanged();
}

namespace {

bool InUnit(float v) {
    return v >= 0 && v <= 1;
}

// Whether c0 + c1 s + c2 s^2 + c3 s^3 stays within [0, 1] for s in [0, 1]: its ends and its
// turning points inside.
bool CubicWithinUnit(float c0, float c1, float c2, float c3) {
    auto f = [&](float s) { return (c0 + c1 * s) + (s * s) * (c2 + c3 * s); };
    if (!InUnit(f(0)) || !InUnit(f(1))) return false;
    auto turnsOutside = [&](float s) { return s > 0 && s < 1 && !InUnit(f(s)); };
    // Turning points: roots of f'(s) = c1 + 2 c2 s + 3 c3 s^2.
    const float qa = 3 * c3, qb = 2 * c2, qc = c1;
    if (qa == 0) return qb == 0 || !turnsOutside(-qc / qb);
    const float disc = qb * qb - 4 * qa * qc;
    if (disc < 0) return true;
    const float root = std::sqrt(disc);
    return !turnsOutside((-qb - root) / (2 * qa)) && !turnsOutside((-qb + root) / (2 * qa));
}

}  // namespace

void TweenCurve::KeysChanged() {
    auto earlier = [](const Keyframe& x, const Keyframe& y) { return x.time < y.time; };
    if (!std::is_sorted(keys_.begin(), keys_.end(), earlier))
        std::stable_sort(keys_.begin(), keys_.end(), earlier);
    count_ = static_cast<int>(keys_.size());
    only_ = {};
    single_ = false;
    withinUnit_ = false;
    mappedInUnit_ = false;
    if (count_ != 2 || !(keys_[1].time > keys_[0].time)) return;
    // The Hermite basis of the one segment, multiplied out.
    const Keyframe& a = keys_[0];
    const Keyframe& b = keys_[1];
    const float span = b.time - a.time;
    const float m0 = span * a.outTangent;
    const float m1 = span * b.inTangent;
    only_.t0 = a.time;
    only_.invSpan = 1 / span;
    only_.c0 = a.value;
    only_.c1 = m0;
    only_.c2 = -3 * a.value - 2 * m0 + 3 * b.value - m1;
    only_.c3 = 2 * a.value + m0 - 2 * b.value + m1;
    single_ = true;
    // Checked at the cubic's ends and turning points; between them a value can at most round
    // one step past a bound, which moves a tween's value by no more than that.
    withinUnit_ = CubicWithinUnit(only_.c0, only_.c1, only_.c2, only_.c3);
}

}  // namespace Velloran::Bastrow
