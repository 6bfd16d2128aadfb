/*
 * Turns a web view's callbacks into lines of text, so a test can compare a whole sequence of
 * events with one expected list. The constructor hands the view handlers that capture this, so the
 * log must stay at its address and exist whenever an event fires. Later the test pumps the view
 * and reads what has gathered.
 */
#pragma once

#include "webview/WebView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace webviewtest {

// Subscribes to every event of a view and keeps them as lines, in order:
// "started URL", "finished URL", "error URL", "scheme URL", "orientation portrait|landscape",
// "should-close".
class EventLog {
public:
    explicit EventLog(webview::WebView& view, bool closeAnswer = true) : closeAnswer_(closeAnswer) {
        view.SetOnPageStarted([this](const std::string& url) { lines_.push_back("started " + url); });
        view.SetOnPageFinished([this](const std::string& url) { lines_.push_back("finished " + url); });
        view.SetOnPageError([this](const std::string& url, int, const std::string& message) {
            // The message goes to LastError(), so the line holds just the url and can be compared
            // exactly.
            lines_.push_back("error " + url);
            lastError_ = message;
        });
        view.SetOnSchemeNavigation([this](const std::string& url) { lines_.push_back("scheme " + url); });
        view.SetOnOrientationChanged([this](webview::Orientation o) {
            lines_.push_back(std::string("orientation ") +
                             (o == webview::Orientation::Portrait ? "portrait" : "landscape"));
        });
        view.SetShouldClose([this] {
            // Logged before answering, so the question shows whether or not the close is allowed.
            lines_.push_back("should-close");
            return closeAnswer_;
        });
    }

    const std::vector<std::string>& Lines() const { return lines_; }
    bool Has(const std::string& line) const {
        return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    }
    bool HasPrefix(const std::string& prefix) const {
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    const std::string& LastError() const { return lastError_; }
    // Leaves LastError() as it was.
    void Clear() { lines_.clear(); }

private:
    bool closeAnswer_;
    std::vector<std::string> lines_;
    std::string lastError_;
};

}  // namespace webviewtest
