// The entry of the desktop backend module (built only into the module).
#include "webview/DesktopModule.h"
#include "webview/GtkWebView.h"

namespace {

std::unique_ptr<webview::WebView> CreateGtkWebView(std::string& error) {
    return webview::GtkWebView::Create(error);
}

}  // namespace

extern "C" webview::WebViewFactory::DesktopBackend bastrow_webview_desktop_backend() {
    return &CreateGtkWebView;
}
