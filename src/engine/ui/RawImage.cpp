/*
 * Draws one quad for the element, textured when an image is set and plain coloured otherwise.
 * SetTexture turns the path into a Sprite pointer that Collect and PrepareAssets then use, so
 * texture_ and image_ must change together.
 */
#include "engine/ui/RawImage.h"

#include "engine/Archive.h"
#include "engine/render/AssetPreparer.h"
#include "engine/render/RenderList.h"

namespace engine::ui {

void RawImage::SetTexture(std::string path) {
    texture_ = std::move(path);
    image_ = texture_.empty() ? nullptr : Sprites::Get(texture_);
}

void RawImage::Collect(RenderList& list, const Rect& r, float, float alpha) {
    Color c = DrawColor(alpha);
    if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
    DrawItem& d = list.Add(DrawItem::Kind::Quad);
    d.color = c;
    if (image_) {
        const Rect& full = image_->rect;
        d.texture = &image_->file;
        // The region is a fraction of the sprite's own rect: with a rect of (100, 0, 200, 50), a
        // uvRect of (0.5, 0, 0.5, 1) reads (200, 0, 100, 50).
        d.source = {full.x + uvRect_.x * full.width, full.y + uvRect_.y * full.height,
                    uvRect_.width * full.width, uvRect_.height * full.height};
    }
    d.center = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    d.size = {r.width, r.height};
}

void RawImage::Serialize(Archive& a) {
    Graphic::Serialize(a);
    std::string t = texture_;
    a.Field("texture", t);
    // Reading goes through SetTexture so that image_ is looked up for the new path.
    if (a.IsReading()) SetTexture(t);
    if (a.BeginObject("uvRect")) {
        a.Field("x", uvRect_.x);
        a.Field("y", uvRect_.y);
        a.Field("width", uvRect_.width);
        a.Field("height", uvRect_.height);
        a.EndObject();
    }
}

void RawImage::PrepareAssets(AssetPreparer& preparer) const {
    preparer.Sprite(image_);
}

}  // namespace engine::ui
