/*
 * Applies the animated vector to the one transform property chosen by TweenTransformProperty.
 * Update writes vector3Results while the run is moving, and Completed writes endVector so that the
 * object ends on its target. Rotations are first adjusted to take the short way round, and an
 * optional default vector can replace the start when a run completes or is restarted while
 * playing.
 */
#include "tween/TweenTransforms.h"

#include "engine/Archive.h"
#include "engine/Transform.h"

namespace Velloran::Bastrow {

namespace {

float& Axis(engine::Vector3& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

}  // namespace

void TweenTransforms::Serialize(engine::Archive& a) {
    TweenVector::Serialize(a);
    a.Field("TweenTransformProperty", TweenTransformProperty);
    a.Field("ignoreRebalance", ignoreRebalance);
    a.Field("useDefaultVector", useDefaultVector);
    a.Field("defaultVector", defaultVector);
    a.Field("CopyTransformTo", CopyTransformTo);
    a.Field("SetTransformTo", SetTransformTo);
}

void TweenTransforms::OnCreate() {
    if (IsRotation()) RebalanceRotations();
    isPlaying = false;
}

void TweenTransforms::Begin() {
    if (IsRotation()) RebalanceRotations();
    // defaultVectorSet is shared with Completed: once either place has put the default in, it
    // keeps both from doing so again.
    if (isPlaying && !defaultVectorSet && useDefaultVector) {
        startingVector = defaultVector;
        defaultVectorSet = true;
    }
    TweenVector::Begin();
}

void TweenTransforms::Completed() {
    TweenBase::Completed();
    vector3Results = endVector;
    UpdateTransformProperty();
    // This runs before EndOfRun swaps the targets. A PingPong from 0 to 10 with default 5 gets 5
    // as its start here, and the swap then makes the return leg 10 to 5.
    if (useDefaultVector && !engine::Vector3::Approximately(startingVector, defaultVector) &&
        !defaultVectorSet) {
        startingVector = defaultVector;
        defaultVectorSet = true;
    }
}

void TweenTransforms::Update() {
    TweenVector::Update();
    if (isPlaying && delayOver) UpdateTransformProperty();
}

void TweenTransforms::UpdateTransformProperty() {
    WriteTransformProperty(vector3Results);
}

// Only the start moves, so the final angle stays as set. A start of 350 and an end of 10 differ by
// 340, so the start becomes -10 and the turn is 20 degrees. A difference of exactly 180 is left
// alone.
void TweenTransforms::RebalanceRotations() {
    if (ignoreRebalance) return;
    for (int i = 0; i < 3; ++i) {
        float& start = Axis(startingVector, i);
        const float d = start - Axis(endVector, i);
        if (d > 180) start -= 360;
        if (d < -180) start += 360;
        // A start of 0 with an end of 350 becomes 360, for example. The object's local angle on
        // that axis is then set to 359.99, while startingVector keeps 360.
        if (start == 360) {
            engine::Vector3 e = transform().localEulerAngles();
            Axis(e, i) = 359.99f;
            transform().SetLocalEulerAngles(e);
        }
    }
}

// The pose is read first and copies come before sets: with a copy to StartingVector and a set to
// EndingVector, the start keeps the old pose and the object moves to the end. Both commands return
// to None, so each acts once.
void TweenTransforms::ApplyEditingCommands() {
    const engine::Vector3 current = ReadTransformProperty();
    switch (CopyTransformTo) {
        case CopyTransforms::None:
            break;
        case CopyTransforms::StartingVector:
            startingVector = current;
            break;
        case CopyTransforms::EndingVector:
            endVector = current;
            break;
        case CopyTransforms::DefaultVector:
            defaultVector = current;
            break;
    }
    CopyTransformTo = CopyTransforms::None;
    switch (SetTransformTo) {
        case SetTransforms::None:
            break;
        case SetTransforms::StartingVector:
            WriteTransformProperty(startingVector);
            break;
        case SetTransforms::EndingVector:
            WriteTransformProperty(endVector);
            break;
        case SetTransforms::DefaultVector:
            WriteTransformProperty(defaultVector);
            break;
    }
    SetTransformTo = SetTransforms::None;
}

engine::Vector3 TweenTransforms::ReadTransformProperty() const {
    const engine::Transform& t = transform();
    switch (TweenTransformProperty) {
        case TransformTypes::Position:
            return t.position();
        case TransformTypes::Rotation:
            return t.eulerAngles();
        case TransformTypes::Scale:
            return t.localScale();
        case TransformTypes::LocalPosition:
            return t.localPosition();
        case TransformTypes::LocalRotation:
            return t.localEulerAngles();
    }
    // Reached for a value not listed above; WriteTransformProperty changes nothing for such a
    // value.
    return t.position();
}

void TweenTransforms::WriteTransformProperty(engine::Vector3 v) {
    engine::Transform& t = transform();
    switch (TweenTransformProperty) {
        case TransformTypes::Position:
            t.SetPosition(v);
            break;
        case TransformTypes::Rotation:
            t.SetEulerAngles(v);
            break;
        case TransformTypes::Scale:
            t.SetLocalScale(v);
            break;
        case TransformTypes::LocalPosition:
            t.SetLocalPosition(v);
            break;
        case TransformTypes::LocalRotation:
            t.SetLocalEulerAngles(v);
            break;
    }
}

}  // namespace Velloran::Bastrow
