#pragma once
// Keyframed values over time for an object and its descendants, and events at set times.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a curve drives, by its name in animation files.
enum class AnimatedProperty {
    LocalPositionX,     // "localPosition.x"
    LocalPositionY,     // "localPosition.y"
    LocalPositionZ,     // "localPosition.z"
    LocalEulerAnglesX,  // "localEulerAngles.x"
    LocalEulerAnglesY,  // "localEulerAngles.y"
    LocalEulerAnglesZ,  // "localEulerAngles.z"
    LocalScaleX,        // "localScale.x"
    LocalScaleY,        // "localScale.y"
    LocalScaleZ,        // "localScale.z"
    Sprite,             // "sprite": the SpriteRenderer's sprite, by name
    Opacity,  // "opacity": a CanvasGroup's alpha, else a SpriteRenderer's or UI Graphic's colour alpha
    Active,   // "active": the object's own active flag (value >= 0.5)
    // A 2D collider's shape in the object's own units: "collider.offset.x", "collider.offset.y"
    // (any collider), "collider.size.x", "collider.size.y" (a box). The physics sees the new
    // shape at its next step.
    ColliderOffsetX,
    ColliderOffsetY,
    ColliderSizeX,
    ColliderSizeY,
};
std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name);
std::string_view AnimatedPropertyName(AnimatedProperty property);

struct Keyframe {
    float time = 0;
    float value = 0;
};

struct AnimationCurve {
    std::string path;  // "" is the animator's own object; "Arm/Hand" a descendant
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    bool constant = false;             // each key holds until the next; sprites and active always do
    std::vector<Keyframe> keys;        // sorted by time
    std::vector<std::string> sprites;  // Sprite curves: the sprite name of each key

    bool stepped() const {
        return constant || property == AnimatedProperty::Sprite || property == AnimatedProperty::Active;
    }
    // The value at time: between keys linear (or held), before the first and after the last
    // key the nearest key's value. 0 without keys.
    float Evaluate(float time) const;
    // The last key at or before time; 0 before the first key, -1 without keys.
    int KeyIndexAt(float time) const;
};

// Calls the operation named functionName (registered with ComponentRegistry) on every
// component of the animator's object that has one.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
};

class AnimationClip {
public:
    std::string name;
    float length = 0;  // seconds
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // sorted by time; AddEvent keeps them so

    void AddEvent(float time, std::string functionName);
    // The curve driving property on the object at path; null when the clip leaves it alone.
    const AnimationCurve* FindCurve(std::string_view path, AnimatedProperty property) const;
    // The first event calling functionName; null when there is none.
    const AnimationEvent* FindEvent(std::string_view functionName) const;
    // Sorts keys and events after they were filled in directly.
    void Sort();
};

}  // namespace engine
