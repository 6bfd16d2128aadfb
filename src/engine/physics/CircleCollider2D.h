#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// A circle; its radius scales with the larger of the object's x and y scales.
class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius) { radius_ = radius; }

    ShapeType shapeType() const override { return ShapeType::Circle; }
    void Serialize(Archive& a) override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
