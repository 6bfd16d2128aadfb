#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// A rectangle of size world units at scale 1, turned with its object about z.
class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size) { size_ = size; }

    ShapeType shapeType() const override { return ShapeType::Box; }
    void Serialize(Archive& a) override;

private:
    Vector2 size_{1, 1};
};

}  // namespace engine
