#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

// Spins a decorative object about y at 100 degrees per second of scaled time.
class Rotate : public engine::Component {
public:
    engine::Vector3 angle{};
    void Serialize(engine::Archive& a) override;
    void Start() override;
    void Update() override;
};
