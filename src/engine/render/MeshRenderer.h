#pragma once
// Draws the TextMesh on its object (the only mesh the game has).
#include "engine/render/Renderer.h"

namespace engine {

class TextMesh;

class MeshRenderer : public Renderer {
public:
    void Collect(RenderList& list, const Projection& projection) override;
    void PrepareAssets(AssetPreparer& preparer) const override;
};

}  // namespace engine
