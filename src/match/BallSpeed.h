#pragma once
#include <string>
#include <vector>

#include "engine/Archive.h"

namespace Velloran::Bastrow {

// A speed profile: speed[i] is the speed of the leg that ends at path point i.
struct BallSpeed {
    std::string type;
    std::vector<float> speed;
    void Serialize(engine::Archive& a) {
        a.Field("type", type);
        a.Field("speed", speed);
    }
};

}  // namespace Velloran::Bastrow
