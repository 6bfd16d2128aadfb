/*
 * Copies the serialized layer name and sortingID's numeric value to the sprite renderer once, on
 * creation; without a renderer it does nothing.
 */
#include "match/SortingOrder.h"

#include "engine/Archive.h"
#include "engine/render/SpriteRenderer.h"

namespace Velloran::Bastrow {

void SortingOrder::Serialize(engine::Archive& a) {
    a.Field("sortingID", sortingID);
    a.Field("sortingLayer", sortingLayer);
}

void SortingOrder::OnCreate() {
    spriteRenderer = Get<engine::SpriteRenderer>();
    if (!spriteRenderer) return;
    spriteRenderer->SetSortingLayerName(sortingLayer);
    spriteRenderer->SetSortingOrder(static_cast<int>(sortingID));
}

}  // namespace Velloran::Bastrow
