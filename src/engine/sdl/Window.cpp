/*
 * Opens an SDL window with its renderer and ties them to the application's frame stages. The
 * constructor goes from platform to window to renderer to backend and returns at the first
 * failure, leaving the later members null, which Render, the size methods and the destructor test.
 * InstallHooks registers input, UI events and drawing; the destructor undoes it all in reverse.
 */
#include "engine/sdl/Window.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/render/Screen.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/ui/EventSystem.h"

namespace engine::sdl {

Window::Window(const std::string& title, int width, int height) {
    platform_ = SdlPlatform::Init();
    if (!platform_) return;
    bool software = SdlPlatform::softwareRendering();
    // Without this a software window is composed through OpenGL on llvmpipe.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, software ? "0" : "1");
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) {
        Log::Error(std::string("Window could not open: ") + SDL_GetError());
        return;
    }
    if (!software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    // Must be set before the fallback below, after which renderer_ no longer tells the two kinds
    // apart.
    accelerated_ = renderer_ != nullptr;
    if (!renderer_) {
        // Reached when software was asked for or the accelerated renderer failed; in the second
        // case the hint still says "1".
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        Log::Error(std::string("No renderer for the window: ") + SDL_GetError());
        return;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        Log::Info(std::string("Window renderer: ") + info.name +
                  (accelerated_ ? " (accelerated)" : " (software)"));
    // A software renderer draws into the window's surface; its images are made to match it.
    std::uint32_t format = 0;
    if (!accelerated_)
        if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) format = surface->format->format;
    // The surface is fetched anew on each call, because SDL replaces it when the window is
    // resized.
    SDL_Window* window = window_;
    backend_ =
        std::make_unique<SdlRenderer>(renderer_, format, [window] { return SDL_GetWindowSurface(window); });
    // The parameters hide the methods, hence this->; the drawable size can differ from the size
    // asked for.
    Screen::SetSize(this->width(), this->height());
}

// Hooks go first because they call into this window, then the backend while its renderer still
// exists; SDL is shut down last, and only if it was started here.
Window::~Window() {
    RemoveHooks();
    backend_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (platform_) SdlPlatform::Shutdown();
}

int Window::width() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Window::Render() {
    if (!backend_) return;
    int w = 0, h = 0;
    // Read every frame, so a resize takes effect with the next one.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    backend_->RenderFrame(w, h);
    SDL_RenderPresent(renderer_);
}

void Window::InstallHooks() {
    // A second call replaces the hooks instead of doubling them.
    RemoveHooks();
    hooks_.push_back(Application::AddHook(FrameStage::Input, [] { SdlInput::Pump(); }));
    hooks_.push_back(ui::EventSystem::Install());
    hooks_.push_back(Application::AddHook(FrameStage::Render, [this] { Render(); }));
    Application::SetWindowRaiser([this] {
        if (window_) SDL_RaiseWindow(window_);
    });
}

void Window::RemoveHooks() {
    // Cleared only if this window has hooks, so one that never installed any leaves another's
    // raiser in place.
    if (!hooks_.empty()) Application::SetWindowRaiser(nullptr);
    for (auto id : hooks_) Application::RemoveHook(id);
    hooks_.clear();
}

void Window::SetMinimumSize(int width, int height) {
    if (window_) SDL_SetWindowMinimumSize(window_, width, height);
}

bool Window::SetIcon(const std::string& pngFile) {
    if (!window_) return false;
    SDL_Surface* icon = IMG_Load(pngFile.c_str());
    if (!icon) {
        Log::Warning("The window icon " + pngFile + " could not be read: " + IMG_GetError());
        return false;
    }
    SDL_SetWindowIcon(window_, icon);
    // SDL keeps its own copy of the icon.
    SDL_FreeSurface(icon);
    return true;
}

}  // namespace engine::sdl
