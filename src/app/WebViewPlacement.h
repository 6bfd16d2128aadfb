#pragma once
// Keeps the in-app web pages over the game window: the window's client area is the pages'
// screen, followed when the window moves, resizes or goes full screen, and the window is the
// one they stack over and give the keyboard back to.
#include <cstdint>

struct SDL_Window;

namespace app {

class WebViewPlacement {
public:
    explicit WebViewPlacement(SDL_Window* window);
    ~WebViewPlacement();
    WebViewPlacement(const WebViewPlacement&) = delete;
    WebViewPlacement& operator=(const WebViewPlacement&) = delete;

    // Reads the window's place and hands a change to the pages; the frame hook calls it.
    void Follow();

private:
    SDL_Window* window_;
    std::uint64_t hook_ = 0;
    int x_ = 0, y_ = 0, width_ = -1, height_ = -1;
};

}  // namespace app
