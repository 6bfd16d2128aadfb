#pragma once

#include "webview/WebView.h"

#include <memory>
#include <string>

namespace webview {

// Picks the backend for a new view: the desktop one where it can start, the
// headless one otherwise.
//
// The desktop backend (GTK and WebKit) is a module of its own, loaded on the
// first desktop view, so that programs which never show one (headless runs)
// never load its two hundred libraries. A program that links the backend in
// can register it instead.
class WebViewFactory {
public:
    struct Result {
        std::unique_ptr<WebView> view;  // never null
        // Why the desktop backend is not used ("" when it is, or when the
        // headless one was asked for).
        std::string fallbackReason;
    };

    // Makes a desktop view, or returns nullptr with the reason in error.
    using DesktopBackend = std::unique_ptr<WebView> (*)(std::string& error);

    // The desktop backend to use from now on instead of loading the module;
    // nullptr forgets it (the module is loaded again on the next desktop view).
    static void RegisterDesktopBackend(DesktopBackend backend);

    static Result Create(bool preferHeadless);

    // Sets what the desktop backend needs in the process's environment. A program calls it
    // before its first thread starts: the backend would otherwise set it when the first page
    // opens, and setenv beside another thread's getenv is not safe. Calling it again, or the
    // backend finding it set, changes nothing.
    static void PrepareProcess();
};

}  // namespace webview
