#pragma once

namespace engine {

// Registers the render components for scene files: "Camera", "SpriteRenderer", "TrailRenderer",
// "TextMesh", "MeshRenderer".
void RegisterRenderComponents();

}  // namespace engine
