/*
 * Turns an image into draw items: one quad for a simple image, or up to nine for a sliced one.
 * Collect first drops what cannot be seen, then picks the path, and both paths use the same mixed
 * colour. The sprite is saved by name and looked up again on reading.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/Archive.h"
#include "engine/render/AssetPreparer.h"
#include "engine/render/RenderList.h"

namespace engine::ui {

void Image::Collect(RenderList& list, const Rect& r, float scale, float alpha) {
    Color c = DrawColor(alpha);
    if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
    // A sliced image whose sprite has no border falls through and is drawn as a single quad.
    if (type_ == Type::Sliced && sprite_ && !sprite_->border.empty()) {
        CollectSliced(list, r, scale, c);
        return;
    }
    DrawItem& d = list.Add(DrawItem::Kind::Quad);
    d.color = c;
    d.texture = sprite_ ? &sprite_->file : nullptr;
    d.source = sprite_ ? sprite_->rect : Rect{};
    d.center = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    d.size = {r.width, r.height};
    if (preserveAspect_ && sprite_ && sprite_->rect.width > 0 && sprite_->rect.height > 0) {
        float aspect = sprite_->rect.width / sprite_->rect.height;
        // Shrinks the side that is too long and keeps the centre: a square sprite in a 200 by 100
        // box is drawn 100 by 100.
        if (r.width / r.height > aspect)
            d.size.x = r.height * aspect;
        else
            d.size.y = r.width / aspect;
    }
}

void Image::CollectSliced(RenderList& list, const Rect& r, float scale, Color c) const {
    const Rect& src = sprite_->rect;
    const SpriteBorder& b = sprite_->border;
    // Corners shrink together when the box is smaller than the two borders.
    float left = b.left * scale, right = b.right * scale, top = b.top * scale, bottom = b.bottom * scale;
    if (left + right > r.width) {
        // Borders of 30 and 10 in a box 20 wide give k = 0.5, so they become 15 and 5 and the
        // centre column vanishes. The sum is above a positive width here, so it cannot be zero.
        float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > r.height) {
        float k = r.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    // Edges on whole pixels, so neighbouring slices meet without seams.
    const float dx[4] = {std::round(r.x), std::round(r.x + left), std::round(r.x + r.width - right),
                         std::round(r.x + r.width)};
    const float dy[4] = {std::round(r.y), std::round(r.y + top), std::round(r.y + r.height - bottom),
                         std::round(r.y + r.height)};
    // Source cuts use the unscaled border, in the sprite's own pixels; only the destination cuts
    // are scaled.
    const float sx[4] = {src.x, src.x + b.left, src.x + src.width - b.right, src.x + src.width};
    const float sy[4] = {src.y, src.y + b.top, src.y + src.height - b.bottom, src.y + src.height};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            float w = dx[col + 1] - dx[col], h = dy[row + 1] - dy[row];
            float sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
            // Slices with no area, as from a border of 0 on one side, add no item.
            if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) continue;
            DrawItem& d = list.Add(DrawItem::Kind::Quad);
            d.color = c;
            d.texture = &sprite_->file;
            d.source = {sx[col], sy[row], sw, sh};
            d.center = {dx[col] + w * 0.5f, dy[row] + h * 0.5f};
            d.size = {w, h};
        }
}

void Image::Serialize(Archive& a) {
    Graphic::Serialize(a);
    std::string name = sprite_ ? sprite_->name : std::string();
    a.Field("sprite", name);
    // An empty name on reading clears the sprite.
    if (a.IsReading()) sprite_ = name.empty() ? nullptr : Sprites::Get(name);
    // Not "type": a scene file's component entry names its component type with that member.
    a.Field("imageType", type_);
    a.Field("preserveAspect", preserveAspect_);
}

void Image::PrepareAssets(AssetPreparer& preparer) const {
    preparer.Sprite(sprite_);
}

}  // namespace engine::ui
