#include "webview/WebViewFactory.h"

#include "webview/GtkWebView.h"
#include "webview/HeadlessWebView.h"

namespace webview {

WebViewFactory::Result WebViewFactory::Create(bool preferHeadless) {
    Result result;
    if (!preferHeadless) {
        std::string error;
        if (auto view = GtkWebView::Create(error)) {
            result.view = std::move(view);
            return result;
        }
        result.fallbackReason = "the desktop web view is not available (" + error + "); pages run headless";
    }
    result.view = std::make_unique<HeadlessWebView>();
    return result;
}

}  // namespace webview
