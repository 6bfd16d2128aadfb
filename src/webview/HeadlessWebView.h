#pragma once

#include "webview/WebView.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace webview {

// A web view without a browser engine, for tests and runs with no display. It
// records what it is asked to do and plays pages from two answering functions,
// emitting the same events in the same order as the desktop backend:
//   - a navigation to the intercepted scheme: OnSchemeNavigation only;
//   - otherwise OnPageStarted(url), OnPageStarted(target) for each redirect the
//     redirector answers, and OnPageFinished(final url); a redirect to the
//     intercepted scheme ends the load with OnSchemeNavigation instead;
//   - a page whose scheme is not a web one (http, https, about, data, file,
//     blob) starts and then fails with OnPageError, as in a browser;
//   - then the page responder says where the finished page goes next, if
//     anywhere, and that navigation runs on the following Pump().
// One navigation runs per Pump(). Scripts are recorded, not run.
class HeadlessWebView final : public WebView {
public:
    // The URL the page at url goes to by itself (a form the user fills in, a
    // script), or nothing when it stays.
    using PageResponder = std::function<std::optional<std::string>(const std::string& url)>;
    // The server's answer to a request for url: a redirect target (an absolute
    // URL), or nothing.
    using Redirector = std::function<std::optional<std::string>(const std::string& url)>;

    // A portrait phone screen unless told otherwise.
    explicit HeadlessWebView(const Rect& hostArea = Rect{0, 0, 720, 1280});

    std::string_view Backend() const override { return "headless"; }
    void Load(const std::string& url) override;
    std::string CurrentUrl() const override { return currentUrl_; }
    void RunScript(const std::string& script, ScriptHandler done = {}) override;

    void SetPageResponder(PageResponder responder) { responder_ = std::move(responder); }
    void SetRedirector(Redirector redirector) { redirector_ = std::move(redirector); }

    // What the page itself would do: follow a link or run location.href = url.
    void Navigate(const std::string& url);
    // window.open(url) or a target="_blank" link. The intercepted scheme is
    // caught either way; any other page loads in this view (there is no second
    // window) when the user's click asked for it, and is blocked otherwise.
    void OpenWindow(const std::string& url, bool userGesture = true);

    // Every url given to Load(), in order.
    const std::vector<std::string>& Loads() const { return loads_; }
    // Every script given to RunScript(), in order.
    const std::vector<std::string>& Scripts() const { return scripts_; }
    // Navigations queued and not yet run.
    std::size_t PendingNavigations() const { return pending_.size(); }
    // The placement last handed to the window, desktop coordinates.
    const Placement& LastPlacement() const { return placement_; }

    // A browser stops following redirects after this many.
    static constexpr int kMaxRedirects = 20;

protected:
    void Apply(const Placement& placement) override { placement_ = placement; }
    void PumpBackend() override;

private:
    void RunNavigation(const std::string& url);

    PageResponder responder_;
    Redirector redirector_;
    std::deque<std::string> pending_;
    std::vector<ScriptHandler> scriptReplies_;
    std::vector<std::string> loads_;
    std::vector<std::string> scripts_;
    std::string currentUrl_;
    Placement placement_;
};

}  // namespace webview
