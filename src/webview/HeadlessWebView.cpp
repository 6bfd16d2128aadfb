/*
 * Plays navigations without loading anything: Load(), Navigate() and permitted OpenWindow() calls
 * feed one queue, and each pump answers the waiting script replies, then takes one URL off the
 * front and turns it into page events. The redirector steers that URL while it runs, and the
 * responder may queue the page that follows.
 */
#include "webview/HeadlessWebView.h"

#include "webview/UrlScheme.h"

namespace webview {

namespace {

// What a browser engine loads as a page; other schemes fail after starting.
bool IsWebScheme(const std::string& url) {
    const auto scheme = SchemeOf(url);
    return scheme && (*scheme == "http" || *scheme == "https" || *scheme == "about" || *scheme == "data" ||
                      *scheme == "file" || *scheme == "blob");
}

}  // namespace

HeadlessWebView::HeadlessWebView(const Rect& hostArea) : WebView(hostArea) {}

void HeadlessWebView::Load(const std::string& url) {
    loads_.push_back(url);
    Navigate(url);
}

void HeadlessWebView::Navigate(const std::string& url) {
    pending_.push_back(WithLowerCaseScheme(url));
}

void HeadlessWebView::OpenWindow(const std::string& url, bool userGesture) {
    // An intercepted URL gets through without a user gesture; another URL without one is dropped
    // silently, with no event.
    if (userGesture || Intercepts(url)) Navigate(url);
}

void HeadlessWebView::RunScript(const std::string& script, ScriptHandler done) {
    scripts_.push_back(script);
    if (done) scriptReplies_.push_back(std::move(done));
}

void HeadlessWebView::PumpBackend() {
    // Replies and navigations queued by handlers during this pump wait for the next.
    auto replies = std::move(scriptReplies_);
    scriptReplies_.clear();
    for (auto& done : replies) done(false, "the headless web view runs no scripts");

    if (pending_.empty()) return;
    // Taken off the queue before it runs, since handlers and the responder may push more URLs
    // while it is being played.
    const std::string url = std::move(pending_.front());
    pending_.pop_front();
    RunNavigation(url);
}

void HeadlessWebView::RunNavigation(const std::string& url) {
    if (Intercepts(url)) {
        EmitSchemeNavigation(url);
        return;
    }
    EmitPageStarted(url);
    std::string at = url;
    for (int hops = 0; redirector_ && IsWebScheme(at); ++hops) {
        const auto target = redirector_(at);
        if (!target) break;
        // Twenty redirects are followed; a twenty-first target ends the load with an error naming
        // the last page started.
        if (hops == kMaxRedirects) {
            EmitPageError(at, 0, "too many redirects");
            return;
        }
        at = WithLowerCaseScheme(*target);
        if (Intercepts(at)) {
            EmitSchemeNavigation(at);
            return;
        }
        EmitPageStarted(at);
    }
    if (!IsWebScheme(at)) {
        EmitPageError(at, 0, "the URL's scheme cannot be shown");
        return;
    }
    // Set before the finished event, so a handler that asks for CurrentUrl() gets the new page.
    // Failed and intercepted navigations return earlier and leave the old value.
    currentUrl_ = at;
    EmitPageFinished(at);
    if (responder_) {
        if (auto next = responder_(at)) Navigate(*next);
    }
}

}  // namespace webview
