#pragma once
// An image file drawn over the element's box, with a normalised source region.
#include <string>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class RawImage : public Graphic {
public:
    // An image path relative to the assets folder (or absolute); empty: plain white.
    const std::string& texture() const { return texture_; }
    void SetTexture(std::string path);
    // Normalised region of the image (x, y from the top-left); (0, 0, 1, 1) is all of it.
    Rect uvRect() const { return uvRect_; }
    void SetUvRect(Rect r) { uvRect_ = r; }

    void Collect(RenderList& list, const Rect& screenRect, float scale, float alpha) override;
    void Serialize(Archive& a) override;
    void PrepareAssets(AssetPreparer& preparer) const override;

private:
    std::string texture_;
    const Sprite* image_ = nullptr;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine::ui
