#pragma once
// Writes a tweened vector into one property of its own object every frame: world or local
// position, world or local Euler angles, or local scale.
#include "tween/TweenVector.h"

namespace Velloran::Bastrow {

class TweenTransforms : public TweenVector {
public:
    enum class TransformTypes : int {
        Position = 0,
        Rotation = 1,
        Scale = 2,
        LocalPosition = 3,
        LocalRotation = 4
    };
    enum class CopyTransforms : int { None = 0, StartingVector = 1, EndingVector = 2, DefaultVector = 3 };
    enum class SetTransforms : int { None = 0, StartingVector = 1, EndingVector = 2, DefaultVector = 3 };

    // Scene settings.
    TransformTypes TweenTransformProperty = TransformTypes::Position;
    bool ignoreRebalance = false;
    bool useDefaultVector = false;
    engine::Vector3 defaultVector{};
    // One-shot editing commands for scene authors (see ApplyEditingCommands).
    CopyTransforms CopyTransformTo = CopyTransforms::None;
    SetTransforms SetTransformTo = SetTransforms::None;

    // The default vector has replaced the start value; set at most once.
    bool defaultVectorSet = false;

    void Serialize(engine::Archive& a) override;

    void OnCreate() override;
    // Rebalances a rotation, lets the default vector take over on a restart while playing,
    // then restarts as TweenVector does. The two-vector Begin does neither.
    void Begin() override;
    using TweenVector::Begin;
    void Completed() override;
    void Update() override;

    void UpdateTransformProperty();
    // Keeps each axis of a rotation turning the shorter way.
    void RebalanceRotations();

    // What the scene editor does each frame instead of playing: copies the property into the
    // chosen vector (CopyTransformTo) or writes the chosen vector into the property
    // (SetTransformTo), then clears the command.
    void ApplyEditingCommands();

    // The current value of the property named by TweenTransformProperty.
    engine::Vector3 ReadTransformProperty() const;

private:
    void WriteTransformProperty(engine::Vector3 v);
    bool IsRotation() const {
        return TweenTransformProperty == TransformTypes::Rotation ||
               TweenTransformProperty == TransformTypes::LocalRotation;
    }
};

}  // namespace Velloran::Bastrow
