/*
 * Turns property names into enum values and back, samples keyframe curves, and keeps a clip's keys
 * and events in time order. Sampling does a binary search for the key at or before a time, then
 * blends towards the next key or holds the value. Code that fills curves or events directly has to
 * call Sort before sampling, because the search relies on sorted keys.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine {

namespace {

// Both lookups scan this one table, so a property added to the enum needs a row here and a larger
// array size. Names must match exactly, including case.
constexpr std::array<std::pair<AnimatedProperty, std::string_view>, 16> kNames{{
    {AnimatedProperty::LocalPositionX, "localPosition.x"},
    {AnimatedProperty::LocalPositionY, "localPosition.y"},
    {AnimatedProperty::LocalPositionZ, "localPosition.z"},
    {AnimatedProperty::LocalEulerAnglesX, "localEulerAngles.x"},
    {AnimatedProperty::LocalEulerAnglesY, "localEulerAngles.y"},
    {AnimatedProperty::LocalEulerAnglesZ, "localEulerAngles.z"},
    {AnimatedProperty::LocalScaleX, "localScale.x"},
    {AnimatedProperty::LocalScaleY, "localScale.y"},
    {AnimatedProperty::LocalScaleZ, "localScale.z"},
    {AnimatedProperty::Sprite, "sprite"},
    {AnimatedProperty::Opacity, "opacity"},
    {AnimatedProperty::Active, "active"},
    {AnimatedProperty::ColliderOffsetX, "collider.offset.x"},
    {AnimatedProperty::ColliderOffsetY, "collider.offset.y"},
    {AnimatedProperty::ColliderSizeX, "collider.size.x"},
    {AnimatedProperty::ColliderSizeY, "collider.size.y"},
}};

}  // namespace

std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name) {
    for (const auto& [p, n] : kNames)
        if (n == name) return p;
    return std::nullopt;
}

std::string_view AnimatedPropertyName(AnimatedProperty property) {
    for (const auto& [p, n] : kNames)
        if (p == property) return n;
    return {};
}

// With keys at 0, 1 and 2, time 1 makes the search stop at the key at 2, so the result is 1. When
// several keys share a time, the last of them is chosen.
int AnimationCurve::KeyIndexAt(float time) const {
    if (keys.empty()) return -1;
    // First key after time, then one back.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    return it == keys.begin() ? 0 : static_cast<int>(it - keys.begin()) - 1;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    // These two checks leave only times strictly between the first and last key, so the index
    // found below is a real key with another after it.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto i = static_cast<std::size_t>(KeyIndexAt(time));
    const Keyframe& a = keys[i];
    if (stepped() || i + 1 >= keys.size()) return a.value;
    const Keyframe& b = keys[i + 1];
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    // Keys (1, 10) and (3, 20) at time 1.5 give 10 + 10 * 0.25 = 12.5.
    return a.value + (b.value - a.value) * ((time - a.time) / span);
}

const AnimationCurve* AnimationClip::FindCurve(std::string_view path, AnimatedProperty property) const {
    for (const auto& c : curves)
        if (c.property == property && c.path == path) return &c;
    return nullptr;
}

const AnimationEvent* AnimationClip::FindEvent(std::string_view functionName) const {
    for (const auto& e : events)
        if (e.functionName == functionName) return &e;
    return nullptr;
}

void AnimationClip::AddEvent(float time, std::string functionName) {
    // Inserting behind events of equal time keeps them in the order they were added, which is also
    // the order they fire in.
    auto it = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events.insert(it, AnimationEvent{time, std::move(functionName)});
}

void AnimationClip::Sort() {
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    for (auto& c : curves) {
        // A sprite name belongs to the key at the same index, so both lists must be reordered
        // alike. Sorting a list of indexes first gives one order to apply to the two.
        if (c.property == AnimatedProperty::Sprite && c.sprites.size() == c.keys.size()) {
            // Sort keys and their sprite names together.
            std::vector<std::size_t> order(c.keys.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return c.keys[a].time < c.keys[b].time; });
            std::vector<Keyframe> keys;
            std::vector<std::string> names;
            for (std::size_t i : order) {
                keys.push_back(c.keys[i]);
                names.push_back(std::move(c.sprites[i]));
            }
            c.keys = std::move(keys);
            c.sprites = std::move(names);
        } else {
            std::stable_sort(c.keys.begin(), c.keys.end(),
                             [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
        }
    }
}

}  // namespace engine
