/*
 * Keeps the state common to the backends and reduces it to one Placement. Changes to the host
 * area, frame or transition go through Reapply(), which combines them and calls the backend's
 * Apply() only when the result differs from the last one. The screen area, parent window, session
 * pumps and list of live views are shared by the whole process; the constructor and destructor
 * keep that list current.
 */
#include "webview/WebView.h"

#include "webview/UrlScheme.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace webview {

namespace {

// Main thread only, like everything else here.
std::vector<WebView*>& LiveViews() {
    static std::vector<WebView*> views;
    return views;
}

std::optional<Rect>& AppScreenArea() {
    static std::optional<Rect> area;
    return area;
}

std::uint64_t& AppParentWindow() {
    static std::uint64_t window = 0;
    return window;
}

std::vector<WebView::SessionPump>& SessionPumps() {
    static std::vector<WebView::SessionPump> pumps;
    return pumps;
}

}  // namespace

WebView::WebView(const Rect& hostArea) : hostArea_(AppScreenArea().value_or(hostArea)) {
    // An area already set by the app counts as the app's choice, so ObserveHostArea() will not
    // replace it later.
    hostAreaSetByApp_ = AppScreenArea().has_value();
    LiveViews().push_back(this);
}

WebView::~WebView() {
    auto& views = LiveViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void WebView::SetScreenArea(const Rect& area) {
    AppScreenArea() = area;
    // A copy: a handler may create or destroy views.
    const std::vector<WebView*> views = LiveViews();
    for (WebView* view : views) {
        const auto& live = LiveViews();
        // Looked up again on each turn, because an orientation handler run for an earlier view may
        // have destroyed this one.
        if (std::find(live.begin(), live.end(), view) != live.end()) view->SetHostArea(area);
    }
}

void WebView::ResetScreenArea() {
    AppScreenArea().reset();
}

void WebView::SetParentWindow(std::uint64_t nativeWindow) {
    AppParentWindow() = nativeWindow;
}

std::uint64_t WebView::ParentWindow() {
    return AppParentWindow();
}

void WebView::RegisterSessionPump(SessionPump pump) {
    auto& pumps = SessionPumps();
    if (std::find(pumps.begin(), pumps.end(), pump) == pumps.end()) pumps.push_back(pump);
}

void WebView::PumpSessions() {
    for (SessionPump pump : SessionPumps()) pump();
}

bool WebView::SetInterceptScheme(std::string_view scheme) {
    if (scheme.empty()) {
        interceptScheme_.clear();
        return true;
    }
    if (!IsValidScheme(scheme)) {
        interceptScheme_.clear();
        return false;
    }
    // The colon makes the bare name parse as a URL, so "MyApp" is stored as "myapp". The check
    // above ensures that SchemeOf() returns a value to dereference.
    interceptScheme_ = *SchemeOf(std::string(scheme) + ":");
    return true;
}

bool WebView::Intercepts(std::string_view url) const {
    if (interceptScheme_.empty()) return false;
    const auto scheme = SchemeOf(url);
    return scheme && *scheme == interceptScheme_;
}

void WebView::SetHostArea(const Rect& area) {
    hostAreaSetByApp_ = true;
    ChangeHostArea(area);
}

void WebView::ObserveHostArea(const Rect& area) {
    if (!hostAreaSetByApp_) ChangeHostArea(area);
}

void WebView::ChangeHostArea(const Rect& area) {
    // Only a change of size is reported; a moved window is just placed again. Going from 720x1280
    // to 1280x720 reports Landscape, after the new area is stored and applied.
    const bool resized = area.width != hostArea_.width || area.height != hostArea_.height;
    hostArea_ = area;
    Reapply();
    if (resized) {
        if (auto handler = onOrientationChanged_) handler(GetOrientation());
    }
}

void WebView::SetFrame(const Rect& frame) {
    frame_ = frame;
    frameSet_ = true;
    Reapply();
}

Rect WebView::Frame() const {
    return frameSet_ ? frame_ : Rect{0, 0, hostArea_.width, hostArea_.height};
}

void WebView::Show(const Transition& transition) {
    presenter_.Show(transition);
    Reapply();
}

void WebView::Hide(const Transition& transition) {
    presenter_.Hide(transition);
    Reapply();
}

bool WebView::RequestClose() {
    bool close = true;
    if (auto handler = shouldClose_) close = handler();
    // A handler may have begun its own animated hide, which is left to run. Otherwise the default
    // Transition has neither fade nor edge, so the view is hidden at once.
    if (close && presenter_.State() != Visibility::Hiding) Hide(Transition{});
    return close;
}

void WebView::Pump(double deltaSeconds) {
    // Page events come first, so a Show() or Hide() made by their handlers already advances in
    // this pump.
    PumpBackend();
    presenter_.Advance(deltaSeconds);
    Reapply();
}

void WebView::Reapply() {
    Placement placement;
    placement.frame = PlacedFrame();
    placement.frame.x += hostArea_.x;
    placement.frame.y += hostArea_.y;
    placement.area = hostArea_;
    placement.opacity = presenter_.Opacity();
    placement.mapped = presenter_.State() != Visibility::Hidden;
    // The first placement is passed on even if it equals the default one in applied_; after that,
    // idle frames cost the backend nothing.
    if (everApplied_ && placement == applied_) return;
    // Recorded before Apply(), so a nested Reapply() would compare against this placement and not
    // an outdated one.
    applied_ = placement;
    everApplied_ = true;
    Apply(placement);
}

void WebView::EmitPageStarted(const std::string& url) {
    if (auto handler = onPageStarted_) handler(url);
}

void WebView::EmitPageFinished(const std::string& url) {
    if (auto handler = onPageFinished_) handler(url);
}

void WebView::EmitPageError(const std::string& url, int code, const std::string& message) {
    if (auto handler = onPageError_) handler(url, code, message);
}

void WebView::EmitSchemeNavigation(const std::string& url) {
    if (auto handler = onSchemeNavigation_) handler(url);
}

}  // namespace webview
