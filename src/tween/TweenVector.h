#pragma once
// Tweens a 3D vector from startingVector to endVector.
#include "engine/Math.h"
#include "tween/TweenBase.h"

namespace Velloran::Bastrow {

class TweenVector : public TweenBase {
public:
    // Scene settings.
    engine::Vector3 startingVector{};
    engine::Vector3 endVector{};
    // Current value.
    engine::Vector3 vector3Results{};

    void Serialize(engine::Archive& a) override;

    // A fresh run from the start value, also while playing (SingleAndSwitch: reverses where it is).
    void Begin() override;
    // The same restart, then plays from pos1 to pos2.
    void Begin(engine::Vector3 pos1, engine::Vector3 pos2);
    void SwitchTargets() override;
    void Completed() override;
    void Update() override;

    engine::Vector3 getVector3Results() const { return vector3Results; }

protected:
    // The restart rule shared by both Begins; the mirrored restart logs a line when asked.
    void Restart(bool logMirror);
};

}  // namespace Velloran::Bastrow
