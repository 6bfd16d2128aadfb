#include "match/LayerSorting.h"

#include "engine/Archive.h"

namespace Velloran::Bastrow {

void LayerSorting::Serialize(engine::Archive& a) {
    a.Field("layer", layer);
}

// Set on creation so the layer holds from the first physics step.
void LayerSorting::OnCreate() {
    sceneObject().SetLayer(static_cast<int>(layer));
}

}  // namespace Velloran::Bastrow
