#pragma once
// A keyframed curve: cubic Hermite segments between keys, holding the end keys' values
// outside them. The default curve eases in and out: 3t^2 - 2t^3 on [0, 1].
#include <bit>
#include <cstdint>
#include <vector>

namespace engine {
class Archive;
}

namespace Velloran::Bastrow {

class TweenCurve {
public:
    struct Keyframe {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;

        void Serialize(engine::Archive& a);
        bool operator==(const Keyframe&) const = default;
    };

    // Keys (0, 0) and (1, 1), both with flat tangents.
    TweenCurve();
    explicit TweenCurve(std::vector<Keyframe> keys);

    static TweenCurve EaseInOut() { return TweenCurve(); }
    static TweenCurve Linear();

    // Every playing tween evaluates its curve every frame, and nearly every curve has two
    // keys: that case is one cached cubic, read without leaving this object.
    float Evaluate(float time) const { return single_ ? only_.At(time) : EvaluateKeys(time); }

    // The interpolation factor of a run: the curve at x = (clock - start) / length, clamped to
    // [0, 1] (most curves never leave it, and then the clamp is skipped); x is 1 for a run of
    // no length. For the one-segment curve the run's numbers fold into one multiply-add on the
    // clock (its clock map), so that little waits for the clock itself.
    float Factor(float clock, float start, float length) const {
        if (single_) [[likely]]
            return Clamped(only_.Poly(Map(clock, MapClock(start, length))));
        return Clamped(EvaluateKeys(length > 0 ? (clock - start) / length : 1.0f));
    }
    // The same for a caller that steps one run frame after frame: the clock map of the last
    // start and length asked for is kept (compared as bits, so a NaN matches itself), so that
    // neither the division nor the map is on every frame's path.
    float RunFactor(float clock, float start, float length) const {
        if (mappedInUnit_ && RunBits(start, length) == mappedRun_) [[likely]]
            return only_.Poly(Map(clock, map_));
        return RunFactorRemapped(clock, start, length);
    }

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return count_; }
    void SetKeys(std::vector<Keyframe> keys);
    void AddKey(Keyframe key);

    // A scene may give each tween its own keys; they are kept in time order.
    void Serialize(engine::Archive& a);

private:
    // One segment as a cubic in s = (time - t0) / (t1 - t0), with the holds outside it.
    struct Segment {
        float t0 = 0, invSpan = 0;
        float c0 = 0, c1 = 0, c2 = 0, c3 = 0;

        // Clamping s is what holds the end keys' values: the cubic is the first key's value
        // at 0 and the second's (up to rounding) at 1. NaN clamps to 0.
        float At(float time) const { return Poly((time - t0) * invSpan); }
        float Poly(float s) const {
            // Inside the segment is the case of every frame but a run's first and last. As
            // bits, 0 < s < 1 is one unsigned range (NaN and negatives fall outside it).
            if (std::bit_cast<std::uint32_t>(s) - 1u >= 0x3f7fffffu) [[unlikely]]
                s = s > 0 ? 1 : 0;
            // Estrin's form: the two halves are computed side by side.
            return (c0 + c1 * s) + (s * s) * (c2 + c3 * s);
        }
    };

    // s = clock * scale + offset on the one segment.
    struct ClockMap {
        float scale = 0, offset = 0;
    };
    ClockMap MapClock(float start, float length) const {
        if (!(length > 0)) return {0, (1 - only_.t0) * only_.invSpan};
        const float r = 1 / length;
        return {only_.invSpan * r, -(start * r + only_.t0) * only_.invSpan};
    }
    static float Map(float clock, ClockMap map) { return clock * map.scale + map.offset; }
    static std::uint64_t RunBits(float start, float length) {
        return std::uint64_t{std::bit_cast<std::uint32_t>(start)} << 32 |
               std::bit_cast<std::uint32_t>(length);
    }
    float Clamped(float v) const {
        if (withinUnit_) [[likely]]
            return v;
        return v < 0 ? 0 : (v > 1 ? 1 : v);
    }
    float RunFactorRemapped(float clock, float start, float length) const;
    float EvaluateKeys(float time) const;
    void KeysChanged();

    // What a playing tween reads every frame comes last, next to the tween's own clock.
    std::vector<Keyframe> keys_;
    int count_ = 0;
    Segment only_;
    // Two keys at different times: one segment, evaluated from only_.
    bool single_ = false;
    bool withinUnit_ = false;
    // RunFactor's clock map is made (for mappedRun_'s start and length bits) and the curve is
    // one segment within the unit: the whole of a frame's evaluation is the cubic.
    mutable bool mappedInUnit_ = false;
    mutable ClockMap map_;
    mutable std::uint64_t mappedRun_ = 0;
};

}  // namespace Velloran::Bastrow
