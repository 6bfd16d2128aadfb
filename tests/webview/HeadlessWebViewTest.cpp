/*
 * Queues page loads, new windows and scripts on a headless view, pumps it frame by frame and
 * compares the event log with the exact lines expected. The fixture ties one log to one view and
 * sets the intercepted scheme; lookup tables play the part of pages that navigate on and of
 * servers that redirect. Loads and scripts queued by a test are worked off in later Pump calls, so
 * a test must pump, or settle the view, before it reads the log.
 */
#include "webview/HeadlessWebView.h"

#include "webview/EventLog.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using webview::HeadlessWebView;
using Lines = std::vector<std::string>;

namespace {

constexpr const char* kLogin = "https://wallet.test/login";
constexpr const char* kAuthorize = "https://wallet.test/authorize";
constexpr const char* kCallback = "myapp://callback?code=abc";

// Answers from a table: url -> next url.
std::function<std::optional<std::string>(const std::string&)> Table(
    std::map<std::string, std::string> table) {
    // The closure owns the moved table, so it stays valid after the caller's temporary map is
    // gone.
    return [table = std::move(table)](const std::string& url) -> std::optional<std::string> {
        const auto it = table.find(url);
        // A URL without an entry gets no answer, which ends the chain: the page stays, or the load
        // is not redirected.
        if (it == table.end()) return std::nullopt;
        return it->second;
    };
}

// Pumps until nothing is left to navigate, bounded.
void Settle(HeadlessWebView& view) {
    // The limit of 100 pumps keeps a view that navigates endlessly from hanging the test program.
    for (int i = 0; i < 100 && view.PendingNavigations() > 0; ++i) view.Pump(1.0 / 60.0);
}

class HeadlessFlow : public ::testing::Test {
protected:
    HeadlessFlow() : log(view) { view.SetInterceptScheme("myapp"); }
    // Must stay declared before log: members are built in declaration order, and log's constructor
    // takes the view.
    HeadlessWebView view;
    webviewtest::EventLog log;
};

TEST_F(HeadlessFlow, NothingHappensBeforeTheFirstPump) {
    view.Load(kLogin);
    EXPECT_TRUE(log.Lines().empty());
    // Loads() records the request at once, while the started and finished events wait for the
    // pump.
    EXPECT_EQ(view.Loads(), Lines{kLogin});
    view.Pump(1.0 / 60.0);
    EXPECT_EQ(log.Lines(), (Lines{std::string("started ") + kLogin, std::string("finished ") + kLogin}));
    EXPECT_EQ(view.CurrentUrl(), kLogin);
}

TEST_F(HeadlessFlow, PageThatNavigatesToTheSchemeIsCaughtAfterItFinishes) {
    // The first pump loads the login page and queues its answer, the callback; the second pump
    // takes the callback and logs only the scheme line.
    view.SetPageResponder(Table({{kLogin, kCallback}}));
    view.Load(kLogin);
    view.Pump(1.0 / 60.0);
    EXPECT_FALSE(log.HasPrefix("scheme"));  // one navigation per pump
    Settle(view);
    EXPECT_EQ(log.Lines(), (Lines{std::string("started ") + kLogin, std::string("finished ") + kLogin,
                                  std::string("scheme ") + kCallback}));
    EXPECT_EQ(view.CurrentUrl(), kLogin);  // the caught navigation never loads
}

TEST_F(HeadlessFlow, RedirectToTheSchemeEndsTheLoadWithoutFinishing) {
    // The login page posts to /authorize, which answers 302 to the app.
    view.SetPageResponder(Table({{kLogin, kAuthorize}}));
    // A page response comes after the page has finished, a redirect before it. So /authorize logs
    // started but not finished, and the current URL stays on the login page.
    view.SetRedirector(Table({{kAuthorize, kCallback}}));
    view.Load(kLogin);
    Settle(view);
    EXPECT_EQ(log.Lines(), (Lines{std::string("started ") + kLogin, std::string("finished ") + kLogin,
                                  std::string("started ") + kAuthorize, std::string("scheme ") + kCallback}));
    EXPECT_EQ(view.CurrentUrl(), kLogin);
}

TEST_F(HeadlessFlow, RedirectsBetweenPagesReportEachStartAndTheFinalFinish) {
    // Two redirects give three starts and one finish: a and b are left before they finish, and
    // only c becomes the current URL.
    view.SetRedirector(
        Table({{"https://a.test/", "https://b.test/"}, {"https://b.test/", "https://c.test/"}}));
    view.Load("https://a.test/");
    Settle(view);
    EXPECT_EQ(log.Lines(), (Lines{"started https://a.test/", "started https://b.test/",
                                  "started https://c.test/", "finished https://c.test/"}));
    EXPECT_EQ(view.CurrentUrl(), "https://c.test/");
}

struct CaughtCase {
    const char* name;
    const char* url;
    const char* reported;
};

class HeadlessCatch : public HeadlessFlow, public ::testing::WithParamInterface<CaughtCase> {};

TEST_P(HeadlessCatch, LoadOfTheSchemeIsOnlyReportedAsCaught) {
    view.Load(GetParam().url);
    Settle(view);
    EXPECT_EQ(log.Lines(), (Lines{std::string("scheme ") + GetParam().reported}));
    // A caught URL logs no start and leaves the current URL as empty as it was on the new view.
    EXPECT_EQ(view.CurrentUrl(), "");
}

TEST_P(HeadlessCatch, NewWindowToTheSchemeIsCaught) {
    view.OpenWindow(GetParam().url, false);
    Settle(view);
    EXPECT_EQ(log.Lines(), (Lines{std::string("scheme ") + GetParam().reported}));
}

// Browser engines lower-case the scheme when they parse a URL; the rest stays.
INSTANTIATE_TEST_SUITE_P(Urls, HeadlessCatch,
                         ::testing::Values(CaughtCase{"Plain", kCallback, kCallback},
                                           CaughtCase{"UpperCaseScheme", "MYAPP://Callback?code=AbC",
                                                      "myapp://Callback?code=AbC"},
                                           CaughtCase{"NoSlashes", "myapp:done", "myapp:done"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeadlessFlow, NewWindowToAPageLoadsInTheSameViewOnlyForTheUsersClick) {
    // The second argument tells whether the user clicked. This page is dropped without any event,
    // since it was opened without a click.
    view.OpenWindow("https://wallet.test/ad", false);
    view.OpenWindow("https://wallet.test/help", true);
    view.OpenWindow(kCallback, false);  // the app's scheme is caught even from a script
    Settle(view);
    EXPECT_EQ(log.Lines(), (Lines{"started https://wallet.test/help", "finished https://wallet.test/help",
                                  std::string("scheme ") + kCallback}));
}

TEST_F(HeadlessFlow, RedirectLoopStopsWithAnError) {
    // The two pages redirect to each other, so the load can end only at the redirect limit.
    view.SetRedirector([](const std::string& url) -> std::optional<std::string> {
        return url == "https://a.test/" ? "https://b.test/" : "https://a.test/";
    });
    view.Load("https://a.test/");
    Settle(view);
    ASSERT_FALSE(log.Lines().empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(log.Lines().back().rfind("error ", 0), 0u);
    EXPECT_FALSE(log.HasPrefix("finished"));
    // One line for the first start, one for the start after each of the kMaxRedirects redirects
    // followed, and one for the error.
    EXPECT_EQ(log.Lines().size(), static_cast<std::size_t>(HeadlessWebView::kMaxRedirects + 2));
}

// As in a browser: only web schemes load; anything else starts and fails.
TEST_F(HeadlessFlow, WithoutInterceptionAnAppSchemeFailsToLoad) {
    // An empty scheme switches off the interception that the fixture set up.
    view.SetInterceptScheme("");
    view.SetRedirector(Table({{kAuthorize, "MYAPP://Callback?code=AbC"}}));
    view.Load(kAuthorize);
    // Queued while the first load is still pending: both run, in order, and the second does not
    // replace the first.
    view.Load(kCallback);
    Settle(view);
    EXPECT_EQ(log.Lines(), (Lines{std::string("started ") + kAuthorize, "started myapp://Callback?code=AbC",
                                  "error myapp://Callback?code=AbC", std::string("started ") + kCallback,
                                  std::string("error ") + kCallback}));
    EXPECT_EQ(view.CurrentUrl(), "");
}

TEST_F(HeadlessFlow, WebSchemesLoad) {
    for (const char* url :
         {"http://127.0.0.1/", "https://wallet.test/", "about:blank", "data:text/html,hi"}) {
        // One view and log serve all four URLs, so the lines of the round before must go first.
        log.Clear();
        view.Load(url);
        Settle(view);
        EXPECT_EQ(log.Lines(), (Lines{std::string("started ") + url, std::string("finished ") + url}));
    }
}

TEST_F(HeadlessFlow, HandlerThatLoadsAnotherPageSeesItOnTheNextPump) {
    // The handler loads from inside the view's own callback. That load is queued for the next
    // pump, not run within the current one, so the log is still empty after the first pump.
    view.SetOnSchemeNavigation([&](const std::string& url) {
        log.Clear();
        // The first five characters of the caught URL are "myapp", which shows up in the address
        // expected below.
        view.Load("https://wallet.test/after?from=" + url.substr(0, 5));
    });
    view.Load(kCallback);
    view.Pump(1.0 / 60.0);
    EXPECT_TRUE(log.Lines().empty());
    view.Pump(1.0 / 60.0);
    EXPECT_EQ(log.Lines(), (Lines{"started https://wallet.test/after?from=myapp",
                                  "finished https://wallet.test/after?from=myapp"}));
}

TEST_F(HeadlessFlow, ScriptsAreRecordedAndAnsweredAsNotRun) {
    bool answered = false;
    // Starts as true so that the check below proves the callback really delivered false.
    bool ok = true;
    view.RunScript("document.title", [&](bool result, const std::string&) {
        answered = true;
        ok = result;
    });
    view.RunScript("1 + 1");
    // The callback is held back until the pump; RunScript does not call it before returning.
    EXPECT_FALSE(answered);
    view.Pump(1.0 / 60.0);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(ok);
    EXPECT_EQ(view.Scripts(), (Lines{"document.title", "1 + 1"}));
}

TEST_F(HeadlessFlow, ShowSlidesOverPumpsAndCloseHides) {
    view.Show(webview::Transition{false, webview::Edge::Bottom, 0.4});
    // The slide starts with the frame's top at the host's height, 1280, just below the visible
    // area, yet the window is already mapped.
    EXPECT_EQ(view.LastPlacement().frame.y, 1280);
    EXPECT_TRUE(view.LastPlacement().mapped);
    // 24 frames of 1/60 s add up to the 0.4 s of the transition.
    for (int i = 0; i < 24; ++i) view.Pump(1.0 / 60.0);
    EXPECT_EQ(view.GetVisibility(), webview::Visibility::Shown);
    EXPECT_EQ(view.LastPlacement().frame, (webview::Rect{0, 0, 720, 1280}));
    EXPECT_TRUE(view.RequestClose());
    EXPECT_EQ(log.Lines(), Lines{"should-close"});
    // The close request hides the view within the call: no pump runs between it and this check.
    EXPECT_FALSE(view.LastPlacement().mapped);
}

}  // namespace
