#pragma once
// Draws frames into a memory surface with SDL's software renderer: no display needed. It
// draws through the same routine as the window, so its PNGs show what the window would.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Math.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine::sdl {

class SdlRenderer;

class OffscreenRenderer {
public:
    // Starts SDL (dummy drivers when headless) if needed. The format is the output surface's: a
    // window on X11 draws into XRGB8888 (SDL_PIXELFORMAT_RGB888), the default is ARGB8888.
    explicit OffscreenRenderer(int width = 1280, int height = 720, std::uint32_t format = 0);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Builds the current scene's draw list at this size and draws it.
    void Render();
    bool SavePng(const std::string& path) const;
    // The pixel at (x, y), top-left origin, as 0..1 channels.
    Color ReadPixel(int x, int y) const;
    std::uint32_t ReadRgba(int x, int y) const;  // 0xRRGGBBAA

    // Adds a Render-stage hook that draws every frame; returns its id.
    std::uint64_t InstallRenderHook();

    SdlRenderer& backend() { return *backend_; }

private:
    int width_, height_;
    bool platform_ = false;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> backend_;
};

}  // namespace engine::sdl
