/*
 * Turns the TextMesh on the same object into one text item of the render list. Collect and
 * PrepareAssets both size it through PixelSize, so a font is prepared at the size it is drawn at
 * while camera, object and screen stay the same.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/AssetPreparer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderList.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"

namespace engine {

namespace {
// The text's em height in screen pixels as projection shows it; 0 behind the camera.
float PixelSize(const TextMesh& tm, const Transform& t, const Projection& projection, Vector3& at) {
    at = projection.WorldToScreen(t.position());
    // Also 0 for text nearer than the near clip plane; at is filled in either way.
    if (at.z < projection.nearClip) return 0;
    // A character size of 1 and font size of 20 at scale 1 make an em of 2 world units.
    const float em = tm.characterSize() * static_cast<float>(tm.fontSize()) * 0.1f * t.lossyScale().y;
    return em * projection.PixelsPerUnitAt(at.z);
}
}  // namespace

void MeshRenderer::Collect(RenderList& list, const Projection& projection) {
    const TextMesh* tm = Get<TextMesh>();
    if (!tm || tm->text().empty()) return;
    Color m = material().color();
    Color c = tm->color();
    c = {c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a};
    if (c.a <= 0) return;
    Vector3 at;
    const float px = PixelSize(*tm, transform(), projection, at);
    // Drops text under a pixel high, which covers the 0 from PixelSize and a negative y scale.
    if (px < 1) return;

    DrawItem& d = list.Add(DrawItem::Kind::Text);
    d.layer = sortingLayerIndex();
    d.order = sortingOrder();
    d.sequence = creationIndex();
    d.color = c;
    // The item points at the mesh's own text and font, so both must outlive its use.
    d.text = &tm->text();
    d.font = &tm->font();
    d.pixelSize = px;
    d.style = tm->fontStyle();
    d.anchor = tm->anchor();
    d.lineAlignment = tm->alignment();
    d.wrap = false;
    d.box = {at.x, at.y, 0, 0};
}

void MeshRenderer::PrepareAssets(AssetPreparer& preparer) const {
    const TextMesh* tm = Get<TextMesh>();
    // Unlike in Collect, empty text goes on, so its font is still prepared.
    if (!tm) return;
    // At the size the main camera shows it now; a moving camera or object reaches other sizes.
    float px = 0;
    if (const Camera* camera = Camera::main()) {
        Vector3 at;
        px = PixelSize(*tm, transform(), camera->GetProjection(Screen::width(), Screen::height()), at);
    }
    preparer.Font(tm->font(), tm->fontStyle(), px, tm->text());
}

}  // namespace engine
