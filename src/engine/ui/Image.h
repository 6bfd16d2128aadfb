#pragma once
// A sprite (or, without one, a plain rectangle) stretched over the element's box.
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class Image : public Graphic {
public:
    // Simple stretches the whole sprite; Sliced keeps the sprite's border corners at their
    // size (in canvas units, one per pixel) and stretches the edges and centre.
    enum class Type { Simple, Sliced };

    const Sprite* sprite() const { return sprite_; }
    void SetSprite(const Sprite* s) { sprite_ = s; }
    Type type() const { return type_; }
    void SetType(Type t) { type_ = t; }
    // Keeps the sprite's proportions, centred in the box (simple images).
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v) { preserveAspect_ = v; }

    void Collect(RenderList& list, const Rect& screenRect, float scale, float alpha) override;
    // "sprite" (name or path), "color", "raycastTarget", "imageType", "preserveAspect"
    void Serialize(Archive& a) override;
    void PrepareAssets(AssetPreparer& preparer) const override;

private:
    void CollectSliced(RenderList& list, const Rect& screenRect, float scale, Color c) const;
    const Sprite* sprite_ = nullptr;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
};

}  // namespace engine::ui
