#pragma once

#include "webview/WebViewFactory.h"

// What the desktop backend module exports for WebViewFactory to find with dlsym.
// The module resolves the WebView base from the program that loads it, so that
// state shared by every view (the screen area, the list of views) stays single.
#define BASTROW_WEBVIEW_DESKTOP_ENTRY "bastrow_webview_desktop_backend"

extern "C" webview::WebViewFactory::DesktopBackend bastrow_webview_desktop_backend();
