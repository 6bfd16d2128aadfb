#pragma once
// Draws a RenderList with an SDL renderer. The window and the off-screen surface both draw
// through this one routine, so a screenshot shows exactly what the window shows.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderList.h"
#include "engine/sdl/Picture.h"
#include "engine/sdl/ScratchImage.h"
#include "engine/sdl/TextCache.h"
#include "engine/sdl/TextureCache.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Vertex;

namespace engine::sdl {

class SdlRenderer : public RenderBackend {
public:
    // outputFormat: the SDL pixel format of what the renderer draws into. output: for a
    // software renderer, the surface it draws into, which some fills are blended onto directly.
    SdlRenderer(SDL_Renderer* renderer, std::uint32_t outputFormat,
                std::function<SDL_Surface*()> output = nullptr);
    ~SdlRenderer() override;

    // Clears to the list's colour and draws every item in order (no present).
    void Draw(const RenderList& list) override;
    // Builds this frame's list for the given output size (also the Screen size) and draws it.
    // The first frame after a scene load first makes ready what the scene may draw (Prepare).
    void RenderFrame(int width, int height);
    // Loads every picture and opens every font the world's components say they may draw
    // (inactive ones too), and sizes the scratch images for an output of this size, so that
    // frames of play read no file and open no font.
    void Prepare(int width, int height);

    SDL_Renderer* renderer() const { return renderer_; }
    bool software() const { return software_; }
    TextureCache& textures() { return textures_; }
    TextCache& texts() { return texts_; }
    const RenderList& lastList() const { return list_; }

private:
    void DrawQuad(const DrawItem& d);
    void Fill(const DrawItem& d);
    void DrawText(const DrawItem& d);
    // The longest start of text that, followed by "\u2026", is at most width pixels wide.
    const std::string& Fitted(const DrawItem& d, const std::string& text, float width);
    void DrawGeometry(const RenderList& list, const DrawItem& d);
    void DrawTriangles(const RenderList& list, const DrawItem& d);
    // One image region into a rectangle of the output (top-left, size), turned clockwise by
    // angle degrees about its centre and mirrored as asked, tinted by color.
    void Copy(const Picture& picture, TextureCache::Entry* entry, const Rect& source, const Rect& target,
              float angle, bool flipX, bool flipY, Color color);
    void CopySoftware(const Picture& picture, TextureCache::Entry* entry, Rect source, const Rect& target,
                      float angle, bool flipX, bool flipY, Color color);

    SDL_Renderer* renderer_;
    bool software_ = false;
    std::uint32_t outputFormat_ = 0;
    std::function<SDL_Surface*()> output_;
    TextureCache textures_;
    std::unique_ptr<StretchHelper> stretchHelper_;  // one for every kept scaled copy, made when first needed
    TextCache texts_;
    ScratchImage scratch_;        // blended onto the output
    ScratchImage opaqueScratch_;  // replaces what it covers
    ScratchImage fadedScratch_;   // an opaque image without an alpha channel, fading
    RenderList list_;
    std::vector<SDL_Vertex> vertices_;
    int width_ = 0, height_ = 0;       // the output being drawn
    std::uint64_t preparedLoads_ = 0;  // the world's scene loads when Prepare last ran
    std::string fitted_;
    std::vector<std::size_t> cuts_;
};

}  // namespace engine::sdl
