#pragma once
// Draws a RenderList with an SDL renderer. The window and the off-screen surface both draw
// through this one routine, so a screenshot shows exactly what the window shows.
#include <vector>

#include "engine/render/RenderList.h"
#include "engine/sdl/TextCache.h"
#include "engine/sdl/TextureCache.h"

struct SDL_Renderer;
struct SDL_Vertex;

namespace engine::sdl {

class SdlRenderer : public RenderBackend {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;

    // Clears to the list's colour and draws every item in order (no present).
    void Draw(const RenderList& list) override;
    // Builds this frame's list for the given output size (also the Screen size) and draws it.
    void RenderFrame(int width, int height);

    SDL_Renderer* renderer() const { return renderer_; }
    TextureCache& textures() { return textures_; }
    TextCache& texts() { return texts_; }
    const RenderList& lastList() const { return list_; }

private:
    void DrawQuad(const DrawItem& d);
    void DrawText(const DrawItem& d);
    void DrawGeometry(const RenderList& list, const DrawItem& d);

    SDL_Renderer* renderer_;
    TextureCache textures_;
    TextCache texts_;
    RenderList list_;
    std::vector<SDL_Vertex> vertices_;
    bool software_ = false;
};

}  // namespace engine::sdl
