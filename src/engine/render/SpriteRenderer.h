#pragma once
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    const Sprite* sprite() const { return sprite_; }
    void SetSprite(const Sprite* sprite) { sprite_ = sprite; }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool f) { flipX_ = f; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool f) { flipY_ = f; }

    void Collect(RenderList& list, const Projection& projection) override;
    // Scene fields: "sprite" (a sprite name or image path), "color", "flipX", "flipY",
    // and the renderer's "sortingLayerName", "sortingOrder".
    void Serialize(Archive& a) override;
    void PrepareAssets(AssetPreparer& preparer) const override;

private:
    const Sprite* sprite_ = nullptr;
    Color color_ = Color::white();
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
