#pragma once
// A 2D shape on its object's collision layer. Trigger colliders report overlaps: one
// OnTriggerEnter when another collider starts touching, one OnTriggerStay per physics
// step while it keeps touching and OnTriggerExit when it stops; every enabled component
// on both objects receives them. A pair reports only when at least one side is a trigger.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Archive;

class Collider2D : public Component {
public:
    enum class ShapeType { Box, Circle };
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger) { isTrigger_ = trigger; }
    // Centre of the shape in the object's own space.
    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 offset) { offset_ = offset; }
    // The collision layer is the object's.
    int layer() const;

    virtual ShapeType shapeType() const = 0;
    // Whether this collider touched the other one in the last physics step.
    bool IsTouching(const Collider2D& other) const;

    void Serialize(Archive& a) override;
    // Adds and removes the body.
    void OnEnabled() final;
    void OnDisabled() final;

protected:
    Collider2D() = default;

private:
    friend class Physics2D;
    bool isTrigger_ = false;
    Vector2 offset_{};
    int slot_ = -1;  // its body in the physics world while enabled
};

}  // namespace engine
