#pragma once
#include <string>
#include <vector>

#include "engine/Archive.h"
#include "engine/Math.h"

namespace Velloran::Bastrow {

// A delivery path: the ball pitches at path[1] and rests at path[2].
struct BallType {
    std::string type;
    std::vector<engine::Vector3> path;
    void Serialize(engine::Archive& a) {
        a.Field("type", type);
        a.Field("path", path);
    }
};

}  // namespace Velloran::Bastrow
