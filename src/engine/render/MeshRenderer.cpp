#include "engine/render/MeshRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderList.h"
#include "engine/render/TextMesh.h"

namespace engine {

void MeshRenderer::Collect(RenderList& list, const Projection& projection) {
    const TextMesh* tm = Get<TextMesh>();
    if (!tm || tm->text().empty()) return;
    Color m = material().color();
    Color c = tm->color();
    c = {c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a};
    if (c.a <= 0) return;
    Vector3 at = projection.WorldToScreen(transform().position());
    if (at.z < projection.nearClip) return;
    float em = tm->characterSize() * static_cast<float>(tm->fontSize()) * 0.1f * transform().lossyScale().y;
    float px = em * projection.PixelsPerUnitAt(at.z);
    if (px < 1) return;

    DrawItem& d = list.Add(DrawItem::Kind::Text);
    d.layer = sortingLayerIndex();
    d.order = sortingOrder();
    d.sequence = creationIndex();
    d.color = c;
    d.text = &tm->text();
    d.font = &tm->font();
    d.pixelSize = px;
    d.style = tm->fontStyle();
    d.anchor = tm->anchor();
    d.lineAlignment = tm->alignment();
    d.wrap = false;
    d.box = {at.x, at.y, 0, 0};
}

}  // namespace engine
