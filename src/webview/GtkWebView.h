#pragma once

#include "webview/WebView.h"

#include <memory>
#include <string>

namespace webview {

// The desktop web view: a WebKitGTK page in an undecorated window of its own,
// placed over the game, transient for and modal over the game's window, and
// clipped to it for the slide transitions. It takes the keyboard when it
// appears and gives it back to the game's window when it goes. GTK starts on
// first use and is never given a main loop: PumpSessions() and Pump() run the
// default GLib main context's pending work within a small budget, so page events
// arrive on the frame loop; Pump() hands them to the handlers after that.
class GtkWebView final : public WebView {
public:
    // Settings for the browser session that every view shares.
    struct SessionOptions {
        // Where cookies (cookies.sqlite) and site data are kept; "" keeps them
        // in memory only, gone when the process ends.
        std::string dataDirectory;
        // False sends every request directly, ignoring the desktop's proxy.
        bool systemProxy = true;
    };
    // Takes effect when the session starts, with the first Create(); returns
    // false (and changes nothing) once it has started.
    static bool ConfigureSession(const SessionOptions& options);

    // A new, hidden view covering the screen area (the primary monitor until
    // the app sets one), or nullptr with the reason in error when GTK cannot
    // start (no display) or WebKit fails.
    static std::unique_ptr<GtkWebView> Create(std::string& error);

    ~GtkWebView() override;

    std::string_view Backend() const override { return "gtk"; }
    void Load(const std::string& url) override;
    std::string CurrentUrl() const override;
    void RunScript(const std::string& script, ScriptHandler done = {}) override;

    // The window as the window system last reported it (desktop coordinates),
    // and whether it is mapped; for diagnostics and tests.
    Rect WindowGeometry() const;
    bool WindowMapped() const;

protected:
    void Apply(const Placement& placement) override;
    void PumpBackend() override;

private:
    struct Impl;
    GtkWebView(const Rect& hostArea, std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

}  // namespace webview
