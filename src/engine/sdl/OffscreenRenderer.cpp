/*
 * Ties a memory surface, the SDL software renderer that draws into it and an SdlRenderer backend
 * together, and reads finished frames straight from the surface. When the surface or renderer
 * cannot be made, the object exists without a backend and Render does nothing, so ok() has to be
 * checked before backend() is used.
 */
#include "engine/sdl/OffscreenRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <system_error>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine::sdl {

OffscreenRenderer::OffscreenRenderer(int width, int height, std::uint32_t format)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {
    platform_ = SdlPlatform::Init();
    surface_ = SDL_CreateRGBSurfaceWithFormat(
        0, width_, height_, 32, format ? format : static_cast<std::uint32_t>(SDL_PIXELFORMAT_ARGB8888));
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::Error(std::string("Off-screen renderer could not start: ") + SDL_GetError());
        return;
    }
    // The lambda captures the pointer itself and not this object; the surface outlives the backend
    // that holds the lambda.
    SDL_Surface* surface = surface_;
    backend_ =
        std::make_unique<SdlRenderer>(renderer_, surface_->format->format, [surface] { return surface; });
}

OffscreenRenderer::~OffscreenRenderer() {
    backend_.reset();  // its textures belong to the renderer
    // The renderer draws into the surface, so it goes first; SDL is shut down last, and only if
    // Init succeeded.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (platform_) SdlPlatform::Shutdown();
}

void OffscreenRenderer::Render() {
    if (!backend_) return;
    backend_->RenderFrame(width_, height_);
    // Presenting carries out the draw commands SDL still has queued, so the surface holds the
    // whole frame.
    SDL_RenderPresent(renderer_);
}

bool OffscreenRenderer::SavePng(const std::string& path) const {
    if (!surface_) return false;
    // A screenshot asked for in a folder that does not exist yet gets the folder.
    std::error_code ec;
    // A bare file name has an empty parent and needs no folder. Errors here do not throw; a folder
    // that could not be made shows up as a failed save.
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty() && !std::filesystem::exists(parent, ec))
        std::filesystem::create_directories(parent, ec);
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        Log::Warning("Could not save " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

// Outside the surface the result is 0, the same as a fully transparent black pixel. A format
// without alpha, such as XRGB8888, reads as alpha 255.
std::uint32_t OffscreenRenderer::ReadRgba(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    SDL_LockSurface(surface_);
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    Uint32 px = reinterpret_cast<const Uint32*>(row)[x];
    SDL_UnlockSurface(surface_);
    Uint8 r, g, b, a;
    SDL_GetRGBA(px, surface_->format, &r, &g, &b, &a);
    return (std::uint32_t{r} << 24) | (std::uint32_t{g} << 16) | (std::uint32_t{b} << 8) | a;
}

Color OffscreenRenderer::ReadPixel(int x, int y) const {
    std::uint32_t v = ReadRgba(x, y);
    return {static_cast<float>((v >> 24) & 0xff) / 255.0f, static_cast<float>((v >> 16) & 0xff) / 255.0f,
            static_cast<float>((v >> 8) & 0xff) / 255.0f, static_cast<float>(v & 0xff) / 255.0f};
}

// The hook keeps a pointer to this object, so it must not run after the object is destroyed.
std::uint64_t OffscreenRenderer::InstallRenderHook() {
    return Application::AddHook(FrameStage::Render, [this] { Render(); });
}

}  // namespace engine::sdl
