#pragma once
// The game window: resizable, drawn with an accelerated renderer where a GPU is present and
// with SDL's software renderer otherwise.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Window;

namespace engine::sdl {

class SdlRenderer;

class Window {
public:
    // Starts SDL if needed and opens the window; check ok().
    Window(const std::string& title, int width = 1280, int height = 720);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    bool accelerated() const { return accelerated_; }
    // Drawable size in pixels.
    int width() const;
    int height() const;
    SDL_Window* handle() const { return window_; }
    SdlRenderer& backend() { return *backend_; }

    // The smallest size the player can make the window.
    void SetMinimumSize(int width, int height);
    // The window's icon, from a PNG file; false (logged) when it cannot be read.
    bool SetIcon(const std::string& pngFile);

    // Draws the current scene and shows it.
    void Render();
    // Adds the frame hooks: SDL events into Input (and window focus, resize and quit), the UI
    // event system, and drawing each frame; Application::RaiseWindow raises this window.
    // Removed again when the window is destroyed.
    void InstallHooks();
    void RemoveHooks();

private:
    bool platform_ = false;
    bool accelerated_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> backend_;
    std::vector<std::uint64_t> hooks_;
};

}  // namespace engine::sdl
