/*
 * Passes the shared collider fields to the archive, then the radius.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/Archive.h"

namespace engine {

void CircleCollider2D::Serialize(Archive& a) {
    Collider2D::Serialize(a);
    a.Field("radius", radius_);
}

}  // namespace engine
