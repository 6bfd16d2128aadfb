#pragma once

#include "webview/WebView.h"

#include <memory>
#include <string>

namespace webview {

// Picks the backend for a new view: the desktop one where it can start, the
// headless one otherwise.
class WebViewFactory {
public:
    struct Result {
        std::unique_ptr<WebView> view;  // never null
        // Why the desktop backend is not used ("" when it is, or when the
        // headless one was asked for).
        std::string fallbackReason;
    };

    static Result Create(bool preferHeadless);
};

}  // namespace webview
