#include "webview/WebViewFactory.h"

#include "webview/DesktopModule.h"
#include "webview/HeadlessWebView.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace webview {

namespace {

struct Desktop {
    WebViewFactory::DesktopBackend backend = nullptr;
    std::string loadError;  // why the module could not be loaded; "" before trying
};

Desktop& TheDesktop() {
    static Desktop desktop;
    return desktop;
}

// The directory this program was started from, with a trailing slash; "" when unknown.
std::string ExecutableDirectory() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    const std::string exe(path, static_cast<std::size_t>(n));
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? "" : exe.substr(0, slash + 1);
}

// Where the build put the module, then beside the program (an installed game).
std::vector<std::string> ModuleCandidates() {
    std::vector<std::string> paths;
#ifdef BASTROW_WEBVIEW_MODULE_PATH
    paths.emplace_back(BASTROW_WEBVIEW_MODULE_PATH);
#endif
    const std::string dir = ExecutableDirectory();
    if (!dir.empty()) paths.push_back(dir + BASTROW_WEBVIEW_MODULE_NAME);
    return paths;
}

// Loads the module once; later calls answer from the first attempt.
WebViewFactory::DesktopBackend LoadModule(std::string& error) {
    Desktop& desktop = TheDesktop();
    if (desktop.backend != nullptr || !desktop.loadError.empty()) {
        error = desktop.loadError;
        return desktop.backend;
    }
    std::string tried;
    for (const std::string& path : ModuleCandidates()) {
        if (access(path.c_str(), F_OK) != 0) continue;
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* why = dlerror();
            tried += (tried.empty() ? "" : "; ") + std::string(why != nullptr ? why : path);
            continue;
        }
        // The module stays loaded for the process: its views and GTK live on.
        using Entry = WebViewFactory::DesktopBackend (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(module, BASTROW_WEBVIEW_DESKTOP_ENTRY));
        desktop.backend = entry != nullptr ? entry() : nullptr;
        if (desktop.backend != nullptr) return desktop.backend;
        tried += (tried.empty() ? "" : "; ") + path + " has no desktop backend";
    }
    desktop.loadError = tried.empty()
                            ? std::string("its module ") + BASTROW_WEBVIEW_MODULE_NAME + " is not installed"
                            : "its module could not be loaded: " + tried;
    error = desktop.loadError;
    return nullptr;
}

}  // namespace

void WebViewFactory::RegisterDesktopBackend(DesktopBackend backend) {
    TheDesktop() = Desktop{backend, ""};
}

void WebViewFactory::PrepareProcess() {
    // Without it the first paint waits ~0.5 s for a DMA-BUF renderer; WebKit's web process
    // inherits it. Kept if the user set it.
    setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
}

WebViewFactory::Result WebViewFactory::Create(bool preferHeadless) {
    Result result;
    if (!preferHeadless) {
        std::string error;
        if (DesktopBackend backend = LoadModule(error)) {
            if (auto view = backend(error)) {
                result.view = std::move(view);
                return result;
            }
        }
        result.fallbackReason = "the desktop web view is not available (" + error + "); pages run headless";
    }
    result.view = std::make_unique<HeadlessWebView>();
    return result;
}

}  // namespace webview
