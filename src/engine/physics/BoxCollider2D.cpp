/*
 * Passes the shared collider fields to the archive, then the size.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/Archive.h"

namespace engine {

void BoxCollider2D::Serialize(Archive& a) {
    Collider2D::Serialize(a);
    a.Field("size", size_);
}

}  // namespace engine
