#pragma once
#include "engine/Archive.h"

namespace Velloran::Bastrow {

// One entry of the prepared delivery sequence: indices into the ball's paths and profiles.
struct BallDeliveryData {
    int ballType = 0;
    int ballSpeed = 0;
    void Serialize(engine::Archive& a) {
        a.Field("ballType", ballType);
        a.Field("ballSpeed", ballSpeed);
    }
};

}  // namespace Velloran::Bastrow
