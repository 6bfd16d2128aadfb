#include "engine/physics/Collider2D.h"

#include "engine/Archive.h"
#include "engine/SceneObject.h"
#include "engine/physics/Physics2D.h"

namespace engine {

// Normally gone with OnDisabled; a scene torn down without it must not leave a body behind.
Collider2D::~Collider2D() {
    if (slot_ >= 0) Physics2D::Detach(*this);
}

int Collider2D::layer() const {
    return sceneObject().layer();
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    return Physics2D::IsTouching(*this, other);
}

void Collider2D::Serialize(Archive& a) {
    a.Field("isTrigger", isTrigger_);
    a.Field("offset", offset_);
}

void Collider2D::OnEnabled() {
    Physics2D::Attach(*this);
}

void Collider2D::OnDisabled() {
    Physics2D::Detach(*this);
}

}  // namespace engine
