/*
 * Turns a sprite into one screen-space quad per frame. Collect projects the sprite's centre and
 * the middles of its right and top edges, then takes size and angle from the vectors between them.
 * Sprites that are fully transparent, too near, tiny or off screen add nothing.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/Archive.h"
#include "engine/render/AssetPreparer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderList.h"

namespace engine {

namespace {
Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

void SpriteRenderer::Collect(RenderList& list, const Projection& projection) {
    if (!sprite_) return;
    Color c = Multiply(color_, material().color());
    if (c.a <= 0) return;
    Vector2 size = sprite_->worldSize();
    // Offset from pivot to centre: a sprite 2 units high with pivot.y 0 gets cy = 1, so it stands
    // on its pivot.
    float cx = (0.5f - sprite_->pivot.x) * size.x;
    float cy = (0.5f - sprite_->pivot.y) * size.y;
    if (flipX_) cx = -cx;  // flipping mirrors about the pivot
    if (flipY_) cy = -cy;
    const Transform& t = transform();
    Vector3 center = projection.WorldToScreen(t.TransformPoint({cx, cy, 0}));
    if (center.z < projection.nearClip) return;
    Vector3 right = projection.WorldToScreen(t.TransformPoint({cx + size.x * 0.5f, cy, 0}));
    Vector3 up = projection.WorldToScreen(t.TransformPoint({cx, cy + size.y * 0.5f, 0}));
    float ax = right.x - center.x, ay = right.y - center.y;
    float bx = up.x - center.x, by = up.y - center.y;
    // The vector runs from centre to edge, half the width, hence the doubling.
    float w = 2 * std::sqrt(ax * ax + ay * ay);
    float h = 2 * std::sqrt(bx * bx + by * by);
    if (w < 0.01f || h < 0.01f) return;
    // Half of w + h is at least half the diagonal, so the test holds at any rotation.
    float reach = (w + h) * 0.5f;
    if (center.x + reach < 0 || center.y + reach < 0 || center.x - reach > projection.centerX * 2 ||
        center.y - reach > projection.centerY * 2)
        return;

    DrawItem& d = list.Add(DrawItem::Kind::Quad);
    d.layer = sortingLayerIndex();
    d.order = sortingOrder();
    d.sequence = creationIndex();
    d.color = c;
    // The item keeps a pointer, so the sprite must live until the list is drawn.
    d.texture = &sprite_->file;
    d.source = sprite_->rect;
    d.center = {center.x, center.y};
    d.size = {w, h};
    // Screen y points down, so a right edge at (10, 10) from the centre gives 45 degrees
    // clockwise.
    d.angle = std::atan2(ay, ax) * Mathf::Rad2Deg;
    // Seen from behind (turned past 90 degrees about y), the image shows mirrored.
    bool mirrored = ax * by - ay * bx > 0;
    d.flipX = flipX_ != mirrored;
    d.flipY = flipY_;
}

void SpriteRenderer::Serialize(Archive& a) {
    Renderer::Serialize(a);
    std::string name = sprite_ ? sprite_->name : std::string();
    a.Field("sprite", name);
    if (a.IsReading()) sprite_ = name.empty() ? nullptr : Sprites::Get(name);
    a.Field("color", color_);
    a.Field("flipX", flipX_);
    a.Field("flipY", flipY_);
}

void SpriteRenderer::PrepareAssets(AssetPreparer& preparer) const {
    preparer.Sprite(sprite_);
}

}  // namespace engine
