#include "app/WebViewPlacement.h"

// Before the window system's headers, whose macros (None) would clash with its names.
#include "engine/Application.h"
#include "webview/WebView.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace app {

namespace {

std::uint64_t NativeWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return static_cast<std::uint64_t>(info.info.x11.window);
#endif
    return 0;
}

}  // namespace

WebViewPlacement::WebViewPlacement(SDL_Window* window) : window_(window) {
    webview::WebView::SetParentWindow(NativeWindow(window_));
    Follow();
    // After the window's own events are read, before any page is pumped.
    hook_ = engine::Application::AddHook(engine::FrameStage::Input, [this] { Follow(); });
}

WebViewPlacement::~WebViewPlacement() {
    engine::Application::RemoveHook(hook_);
    webview::WebView::SetParentWindow(0);
    webview::WebView::ResetScreenArea();
}

void WebViewPlacement::Follow() {
    int x = 0, y = 0, width = 0, height = 0;
    // The client area's origin on the desktop and its size, as the window system last said.
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &width, &height);
    if (x == x_ && y == y_ && width == width_ && height == height_) return;
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
    webview::WebView::SetScreenArea(webview::Rect{x, y, width, height});
}

}  // namespace app
