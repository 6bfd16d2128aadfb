#pragma once

#include "webview/Presenter.h"
#include "webview/Rect.h"
#include "webview/Transition.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace webview {

// An in-app web view: one page shown over the game, full screen unless given a
// frame. Everything happens on the main thread: the page's events are delivered
// from Pump(), which the frame loop calls once per frame.
//
// Coordinates. The host area is the part of the desktop that stands for the
// phone's screen: by default the whole monitor, until the app sets it to the
// game window (SetScreenArea). The frame is placed relative to the host area's
// top-left corner.
//
// Events, in the order a page produces them:
//   OnPageStarted(url)       a main-frame load starts, and again for each HTTP
//                            redirect it follows to another page;
//   OnPageFinished(url)      the page has loaded;
//   OnPageError(url, code, message)
//                            the load failed (code is the backend's own);
//   OnSchemeNavigation(url)  the page went to the intercepted scheme: by a link,
//                            a script, a form, a redirect or a new-window request.
//                            Such a navigation is cancelled, never loaded, and
//                            never reported as started, finished or failed; the
//                            view stays on the page it was showing.
//   OnOrientationChanged(o)  the host area changed size; a rotation is the
//                            case that swaps width and height.
//   ShouldClose() -> bool    the user asked to close the view (window closed,
//                            Escape, the page's window.close(), RequestClose()).
//                            True, or no handler, lets the close go ahead: the
//                            view hides at once unless a handler already started
//                            hiding it. False keeps it as it is.
// Handlers may call into the view (Load, Hide, ...) but must not destroy it.
class WebView {
public:
    using UrlHandler = std::function<void(const std::string& url)>;
    using PageErrorHandler =
        std::function<void(const std::string& url, int code, const std::string& message)>;
    using OrientationHandler = std::function<void(Orientation orientation)>;
    using ShouldCloseHandler = std::function<bool()>;
    // ok is false when the script threw or could not run; result is the
    // script's value as text, or the error message.
    using ScriptHandler = std::function<void(bool ok, const std::string& result)>;

    virtual ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // "gtk" or "headless".
    virtual std::string_view Backend() const = 0;

    // Pages.
    virtual void Load(const std::string& url) = 0;
    // The page being shown (the last main-frame page that committed); "" before any.
    virtual std::string CurrentUrl() const = 0;
    // Runs script in the page; done (optional) is called from a later Pump().
    virtual void RunScript(const std::string& script, ScriptHandler done = {}) = 0;

    // Navigations to scheme:... are caught instead of loaded (see OnSchemeNavigation).
    // Schemes are case-insensitive. "" turns catching off. Returns false, and
    // catches nothing, when scheme is not a valid URL scheme.
    bool SetInterceptScheme(std::string_view scheme);
    const std::string& InterceptScheme() const { return interceptScheme_; }
    bool Intercepts(std::string_view url) const;

    // Placement.
    // The screen area for every view, present and future, as if SetHostArea()
    // were called on each: the app calls it with the game window's place on the
    // desktop whenever that window moves or resizes, so that "full screen" means
    // "over the game".
    static void SetScreenArea(const Rect& area);
    // Forgets the screen area (views keep theirs); for tests.
    static void ResetScreenArea();
    // The game's own window (an X11 window id on the desktop; 0 for none): views
    // stack over it rather than over every application, and hand the keyboard
    // back to it when they close. Read by a view when it appears.
    static void SetParentWindow(std::uint64_t nativeWindow);
    static std::uint64_t ParentWindow();

    // Every frame: runs the backends' pending work (window-system events, page
    // loads, typing) within a small time budget, once a backend has started.
    static void PumpSessions();
    using SessionPump = void (*)();
    // This view only.
    void SetHostArea(const Rect& area);
    Rect HostArea() const { return hostArea_; }
    Orientation GetOrientation() const { return OrientationOf(hostArea_); }
    // Relative to the host area. Until set, the frame is the whole host area.
    void SetFrame(const Rect& frame);
    Rect Frame() const;

    // Showing and hiding. Both animate over the following Pump() calls unless
    // the transition is immediate; each one takes over from a running one.
    void Show(const Transition& transition = {});
    void Hide(const Transition& transition = {});
    // True from Show() until a hide has finished.
    bool IsVisible() const { return presenter_.State() != Visibility::Hidden; }
    Visibility GetVisibility() const { return presenter_.State(); }
    // Where the view is now, in host-area coordinates, slide included.
    Rect PlacedFrame() const { return presenter_.Place(hostArea_, Frame()); }
    double Opacity() const { return presenter_.Opacity(); }

    // Asks to close the view as the user would (the back key); see ShouldClose.
    // Returns whether the close went ahead.
    bool RequestClose();

    // Once per frame: delivers the page's events, then moves the transition on
    // by deltaSeconds of real (unscaled) time.
    void Pump(double deltaSeconds);

    // Event handlers; an empty one is skipped. Setting one replaces the previous.
    void SetOnPageStarted(UrlHandler handler) { onPageStarted_ = std::move(handler); }
    void SetOnPageFinished(UrlHandler handler) { onPageFinished_ = std::move(handler); }
    void SetOnPageError(PageErrorHandler handler) { onPageError_ = std::move(handler); }
    void SetOnSchemeNavigation(UrlHandler handler) { onSchemeNavigation_ = std::move(handler); }
    void SetOnOrientationChanged(OrientationHandler handler) { onOrientationChanged_ = std::move(handler); }
    void SetShouldClose(ShouldCloseHandler handler) { shouldClose_ = std::move(handler); }

protected:
    // hostArea is the backend's own idea of the screen, used unless the app has
    // set a screen area.
    explicit WebView(const Rect& hostArea);

    // What a backend applies to its window: the view's rectangle in desktop
    // coordinates, its opacity, and whether it is on screen at all.
    struct Placement {
        Rect frame;
        // The host area in desktop coordinates: what lies outside it (a view on
        // its way in or out) is not shown.
        Rect area;
        double opacity = 1.0;
        bool mapped = false;

        bool operator==(const Placement&) const = default;
    };
    virtual void Apply(const Placement& placement) = 0;
    // Runs the backend's own work and delivers its pending page events.
    virtual void PumpBackend() = 0;

    // Backend work that must go on every frame once it started (PumpSessions).
    static void RegisterSessionPump(SessionPump pump);

    // A host area the backend observed itself (the monitor). Ignored once the
    // app has called SetHostArea().
    void ObserveHostArea(const Rect& area);

    // Called by the backends; each hands a copy to the handler, so a handler
    // may replace itself.
    void EmitPageStarted(const std::string& url);
    void EmitPageFinished(const std::string& url);
    void EmitPageError(const std::string& url, int code, const std::string& message);
    void EmitSchemeNavigation(const std::string& url);

private:
    void ChangeHostArea(const Rect& area);
    void Reapply();

    Presenter presenter_;
    Rect hostArea_;
    Rect frame_;
    bool frameSet_ = false;
    bool hostAreaSetByApp_ = false;
    std::string interceptScheme_;
    Placement applied_;
    bool everApplied_ = false;

    UrlHandler onPageStarted_;
    UrlHandler onPageFinished_;
    PageErrorHandler onPageError_;
    UrlHandler onSchemeNavigation_;
    OrientationHandler onOrientationChanged_;
    ShouldCloseHandler shouldClose_;
};

}  // namespace webview
