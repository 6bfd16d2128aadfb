// The WebKitGTK view against pages served on 127.0.0.1, on the display the test
// runner provides (Xvfb in CI).
#include "webview/GtkWebView.h"

#include "net/support/LocalServer.h"
#include "webview/EventLog.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using webview::GtkWebView;
using Lines = std::vector<std::string>;

namespace {

// Either display system will do. A variable that is set but empty counts as no display.
bool HaveDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Pumps as the frame loop would (60 frames a second) until done() holds or the
// limit passes; returns done().
bool PumpUntil(webview::WebView& view, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    // The final done() decides the result, so a condition met by the last pump still counts. A
    // done() that never holds turns the call into a plain wait, which the tests use to show that
    // nothing more happens.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        // View time and real time differ: a pump stands for 1/60 s but is followed by a sleep of
        // about 2 ms. A slide of 0.4 s takes about 24 pumps, roughly 50 ms on the clock.
        view.Pump(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

const char* kPage = "text/html";

// Gives each test a new view, a log of its events and a local server with the pages. The view
// intercepts "myapp", so going there shows as a "scheme" line instead of a load. The server's
// handlers run on other threads; posted is what they share with the test, under mutex.
class GtkWebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip leaves SetUp before the members are made. The test body is then not run but
        // TearDown is, so it has to cope with null pointers.
        if (!HaveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run (scripts/test does)";
        // Pages come from 127.0.0.1 only: never through a proxy.
        GtkWebView::ConfigureSession(GtkWebView::SessionOptions{"", false});
        std::string error;
        view = GtkWebView::Create(error);
        ASSERT_NE(view, nullptr) << error;
        ASSERT_TRUE(view->SetInterceptScheme("myapp"));
        log = std::make_unique<webviewtest::EventLog>(*view);

        auto server = std::make_unique<httplib::Server>();
        // The routes go in first, since server is empty once it has been moved into LocalServer.
        Routes(*server);
        local = std::make_unique<nettest::LocalServer>(std::move(server));
    }

    void TearDown() override {
        log.reset();
        view.reset();
        // Goes after the view, so the pages' server does not vanish under a view that is still
        // loading.
        local.reset();
    }

    void Routes(httplib::Server& s) {
        // The handler keeps its own copy of body because it runs long after Routes has returned.
        auto html = [](std::string body) {
            return [body](const httplib::Request&, httplib::Response& r) { r.set_content(body, kPage); };
        };
        // The sign-in page: its form posts at once, the answer sends the browser
        // to the app.
        s.Get("/login", html("<html><body><form method='post' action='/authorize'>"
                             "<input name='user' value='ada'></form>"
                             "<script>addEventListener('load', () => document.forms[0].submit());</script>"
                             "</body></html>"));
        s.Post("/authorize", [this](const httplib::Request& req, httplib::Response& r) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Stored before the redirect is sent, so the name is there by the time the test
                // sees the "scheme" line.
                posted.push_back(req.get_param_value("user"));
            }
            r.set_redirect("myapp://callback?code=abc");
        });
        s.Get("/upper", [](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("MYAPP://Callback?code=AbC");
        });
        s.Get("/hop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/plain"); });
        s.Get("/plain", html("<html><head><title>plain</title></head><body>plain</body></html>"));
        s.Get("/popup", html("<html><body><script>addEventListener('load', () => "
                             "window.open('myapp://popup?state=1'));</script></body></html>"));
        s.Get("/blank-link", html("<html><body><a id='a' target='_blank' href='myapp://link?x=1'>go</a>"
                                  "<script>addEventListener('load', () => "
                                  "document.getElementById('a').click());</script></body></html>"));
        // A script's window.open() of a page is blocked; the app's scheme still
        // gets through and marks the point where the first open was decided.
        s.Get("/open-page", html("<html><body><script>addEventListener('load', () => {"
                                 "window.open('/plain'); window.open('myapp://after-open'); });"
                                 "</script></body></html>"));
        // One button over the whole page, opening a page when clicked.
        s.Get("/open-button",
              html("<html><body style='margin:0'><button id='b' style='position:fixed;left:0;top:0;"
                   "width:100%;height:100%' onclick=\"window.open('/plain')\">open</button>"
                   "<script>addEventListener('load', () => { document.title = 'ready'; });</script>"
                   "</body></html>"));
        // The timer lets the load handler return before the window is closed.
        s.Get("/closer", html("<html><body><script>addEventListener('load', () => "
                              "setTimeout(() => window.close(), 0));</script></body></html>"));
    }

    std::string Url(const std::string& path) const { return local->Url(path); }

    // Looks at the whole log, so a line that is already there ends the wait at once. A second load
    // of the same url needs a Clear() in between.
    bool WaitFor(const std::string& line) {
        return PumpUntil(*view, [&] { return log->Has(line); });
    }

    std::unique_ptr<GtkWebView> view;
    std::unique_ptr<webviewtest::EventLog> log;
    std::unique_ptr<nettest::LocalServer> local;
    std::mutex mutex;
    std::vector<std::string> posted;
};

// The view's own window, found the way a user's window manager sees it.
GtkWidget* ShownWebPageWindow() {
    GtkWidget* found = nullptr;
    // The caller owns the list but not the windows in it, so just the list is freed.
    GList* all = gtk_window_list_toplevels();
    for (GList* w = all; w != nullptr; w = w->next) {
        GtkWidget* widget = GTK_WIDGET(w->data);
        const char* title = gtk_window_get_title(GTK_WINDOW(widget));
        // The title alone is not enough: a view's window can exist without being shown. Should
        // several match, the last in the list wins.
        if (title != nullptr && std::string(title) == "Web page" && gtk_widget_get_visible(widget))
            found = widget;
    }
    g_list_free(all);
    return found;
}

// The page inside the window (which holds it in a layout, for the slides).
GtkWidget* PageWidget(GtkWidget* window) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    // A child that is no layout is taken to be the page itself; an empty window gives null.
    if (child == nullptr || !GTK_IS_LAYOUT(child)) return child;
    // The list is new but the widgets still belong to the container, so page remains valid after
    // the list is freed.
    GList* children = gtk_container_get_children(GTK_CONTAINER(child));
    GtkWidget* page = children != nullptr ? GTK_WIDGET(children->data) : nullptr;
    g_list_free(children);
    return page;
}

// Builds a key press by hand and delivers it straight to the window, so neither keyboard focus nor
// a window manager is needed. The window must be realized, as the event carries its GdkWindow.
void PressEscape(GtkWidget* window) {
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // gdk_event_free drops a reference to the event's window, so the event needs one of its own.
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->key.keyval = GDK_KEY_Escape;
    event->key.send_event = TRUE;
    // GTK expects input events to name their device, hence the default seat's keyboard.
    gdk_event_set_device(event,
                         gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(window, event);
    gdk_event_free(event);
}

TEST_F(GtkWebViewTest, FormPostRedirectedToTheSchemeIsCaught) {
    view->Show(webview::Transition{false, webview::Edge::Bottom, 0.4});
    view->Load(Url("/login"));
    ASSERT_TRUE(WaitFor("scheme myapp://callback?code=abc")) << ::testing::PrintToString(log->Lines());
    EXPECT_EQ(log->Lines(), (Lines{"started " + Url("/login"), "finished " + Url("/login"),
                                   "started " + Url("/authorize"), "scheme myapp://callback?code=abc"}));
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(posted, Lines{"ada"});
    }
    // Cancelled, not loaded: still on the sign-in page, no failure reported.
    EXPECT_EQ(view->CurrentUrl(), Url("/login"));
    // Gives a late failure 300 ms to appear; the log must still hold the same four lines.
    PumpUntil(
        *view, [] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(log->HasPrefix("error"));
    EXPECT_EQ(log->Lines().size(), 4u);
}

TEST_F(GtkWebViewTest, RedirectToTheSchemeInCapitalsIsCaughtInLowerCase) {
    view->Load(Url("/upper"));
    ASSERT_TRUE(WaitFor("scheme myapp://Callback?code=AbC")) << ::testing::PrintToString(log->Lines());
    EXPECT_EQ(log->Lines(), (Lines{"started " + Url("/upper"), "scheme myapp://Callback?code=AbC"}));
}

TEST_F(GtkWebViewTest, RedirectBetweenPagesStartsBothAndFinishesTheLast) {
    view->Load(Url("/hop"));
    ASSERT_TRUE(WaitFor("finished " + Url("/plain"))) << ::testing::PrintToString(log->Lines());
    EXPECT_EQ(log->Lines(),
              (Lines{"started " + Url("/hop"), "started " + Url("/plain"), "finished " + Url("/plain")}));
    EXPECT_EQ(view->CurrentUrl(), Url("/plain"));
}

// No click is involved here. A page opened this way would be blocked, but the app's scheme has to
// get through, and the view stays on the page that opened it.
TEST_F(GtkWebViewTest, WindowOpenToTheSchemeIsCaught) {
    view->Load(Url("/popup"));
    ASSERT_TRUE(WaitFor("scheme myapp://popup?state=1")) << ::testing::PrintToString(log->Lines());
    EXPECT_EQ(view->CurrentUrl(), Url("/popup"));
}

TEST_F(GtkWebViewTest, TargetBlankLinkToTheSchemeIsCaught) {
    view->Load(Url("/blank-link"));
    ASSERT_TRUE(WaitFor("scheme myapp://link?x=1")) << ::testing::PrintToString(log->Lines());
}

TEST_F(GtkWebViewTest, ScriptsWindowOpenOfAPageIsBlocked) {
    view->Load(Url("/open-page"));
    ASSERT_TRUE(WaitFor("scheme myapp://after-open")) << ::testing::PrintToString(log->Lines());
    // Had the first open been let through, its load would have started by now.
    EXPECT_FALSE(PumpUntil(
        *view, [&] { return log->Has("started " + Url("/plain")); }, std::chrono::seconds(1)));
    EXPECT_EQ(view->CurrentUrl(), Url("/open-page"));
}

// Sends one half of a click; the caller follows GDK_BUTTON_PRESS with GDK_BUTTON_RELEASE, since a
// press alone does not trigger the button. The widget must be realized, because its GdkWindow goes
// into the event.
void Click(GtkWidget* widget, GdkEventType type) {
    GdkEvent* event = gdk_event_new(type);
    // The extra reference is the one gdk_event_free gives back.
    event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    event->button.button = 1;
    // The point (20, 20) lies inside the button, which covers the whole 400 by 300 page.
    event->button.x = 20;
    event->button.y = 20;
    event->button.send_event = TRUE;
    event->button.time = GDK_CURRENT_TIME;
    gdk_event_set_device(event,
                         gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(widget, event);
    gdk_event_free(event);
}

TEST_F(GtkWebViewTest, WindowOpenFromTheUsersClickLoadsThePageInTheSameView) {
    view->SetFrame(webview::Rect{0, 0, 400, 300});
    view->Show();
    view->Load(Url("/open-button"));
    ASSERT_TRUE(WaitFor("finished " + Url("/open-button"))) << ::testing::PrintToString(log->Lines());
    GtkWidget* window = ShownWebPageWindow();
    ASSERT_NE(window, nullptr);
    GtkWidget* page = PageWidget(window);
    ASSERT_NE(page, nullptr);
    // The click needs the page's own window on the display, and the load can finish before that is
    // mapped.
    ASSERT_TRUE(PumpUntil(*view, [&] { return gtk_widget_get_mapped(page) != FALSE; }));
    Click(page, GDK_BUTTON_PRESS);
    Click(page, GDK_BUTTON_RELEASE);
    ASSERT_TRUE(WaitFor("finished " + Url("/plain"))) << ::testing::PrintToString(log->Lines());
    EXPECT_EQ(view->CurrentUrl(), Url("/plain"));
    // The second page's lines appear in the same log, which shows that this view loaded it and no
    // other window did.
    EXPECT_EQ(log->Lines(), (Lines{"started " + Url("/open-button"), "finished " + Url("/open-button"),
                                   "started " + Url("/plain"), "finished " + Url("/plain")}));
}

TEST_F(GtkWebViewTest, PageCloseIsAnsweredByShouldClose) {
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        bool asked = false;
        // The handler refers to locals of this round, so the view that holds it is destroyed
        // before the round ends.
        view->SetShouldClose([&] {
            asked = true;
            return answer;
        });
        view->Show();
        ASSERT_TRUE(PumpUntil(*view, [&] { return view->WindowMapped(); }));
        // A fresh page in a fresh history may close its window itself.
        view->Load(Url("/closer"));
        ASSERT_TRUE(PumpUntil(*view, [&] { return asked; })) << ::testing::PrintToString(log->Lines());
        // A refusal keeps the view visible, a consent hides it: answer false expects true here.
        EXPECT_EQ(view->IsVisible(), !answer);
        // The mapped state may follow later, so it gets up to 5 s. With answer false it already
        // matches and the wait ends at once; the check below gives the verdict.
        PumpUntil(
            *view, [&] { return view->WindowMapped() == !answer; }, std::chrono::seconds(5));
        EXPECT_EQ(view->WindowMapped(), !answer);
        view.reset();  // a new view for the second round: history must be one page long
        std::string error;
        // This view has neither the log nor the intercepted scheme from SetUp, so the second round
        // relies on asked alone.
        view = GtkWebView::Create(error);
        ASSERT_NE(view, nullptr) << error;
    }
}

// One way a user can close the window. The name becomes part of the test's name, so it must
// consist of letters and digits. act is a plain function pointer: a function such as PressEscape
// fits, and so does a lambda without captures.
struct UserCloseCase {
    const char* name;
    void (*act)(GtkWidget* window);
};

// Adds the parameter to the fixture, so each case gets its own view and server. A case runs under
// a name like Ways/GtkUserClose.IsAnsweredByShouldClose/EscapeKey.
class GtkUserClose : public GtkWebViewTest, public ::testing::WithParamInterface<UserCloseCase> {};

TEST_P(GtkUserClose, IsAnsweredByShouldClose) {
    view->Show();
    ASSERT_TRUE(PumpUntil(*view, [&] { return view->WindowMapped(); }));
    GtkWidget* window = ShownWebPageWindow();
    ASSERT_NE(window, nullptr);
    // The refusal has to come first: it leaves the window open for the second round. After a
    // consent the window is hidden and there would be nothing left to close.
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        // Counted rather than flagged, so that one user action asking twice is noticed.
        int asked = 0;
        view->SetShouldClose([&] {
            ++asked;
            return answer;
        });
        GetParam().act(window);
        // gtk_window_close merely queues the close, so the question comes during a later pump.
        ASSERT_TRUE(PumpUntil(*view, [&] { return asked > 0; }));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(view->IsVisible(), !answer);
    }
    // GTK did not destroy the window on its own: the view can come back.
    view->Show();
    EXPECT_TRUE(PumpUntil(*view, [&] { return view->WindowMapped(); }));
}

INSTANTIATE_TEST_SUITE_P(Ways, GtkUserClose,
                         ::testing::Values(UserCloseCase{"EscapeKey", PressEscape},
                                           UserCloseCase{
                                               "WindowManagerClose",
                                               [](GtkWidget* w) { gtk_window_close(GTK_WINDOW(w)); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GtkWebViewTest, WindowSlidesInFromTheBottomOntoTheFrame) {
    const webview::Rect host = view->HostArea();
    ASSERT_GT(host.height, 0);
    // Half the host's size, so the frame differs from the host area and a window that simply
    // filled it would not pass.
    const webview::Rect frame{0, 0, host.width / 2, host.height / 2};
    view->SetFrame(frame);
    view->Show(webview::Transition{false, webview::Edge::Bottom, 0.4});
    // The slide starts just below the host area. With a host 1000 high, y is 1000 at first, 500
    // after 0.2 s of the 0.4 s, and 0 at the end.
    EXPECT_EQ(view->PlacedFrame().y, host.height);
    for (int i = 0; i < 12; ++i) view->Pump(1.0 / 60.0);  // 0.2 s: half way
    EXPECT_EQ(view->GetVisibility(), webview::Visibility::Showing);
    EXPECT_EQ(view->PlacedFrame().y, host.height / 2);
    // Makes 25 pumps in all, one more than the 24 that add up to 0.4 s, so rounding in the steps
    // cannot leave the slide just short of its end.
    for (int i = 0; i < 13; ++i) view->Pump(1.0 / 60.0);
    EXPECT_EQ(view->GetVisibility(), webview::Visibility::Shown);
    // The frame is relative to the host area, so the host's origin is added: a host at (0, 27)
    // puts the frame (0, 0) at (0, 27).
    const webview::Rect expected{host.x + frame.x, host.y + frame.y, frame.width, frame.height};
    // PlacedFrame() is where the view wants the window; the real window follows when the display
    // has acted, hence the wait.
    EXPECT_TRUE(PumpUntil(
        *view, [&] { return view->WindowGeometry() == expected; }, std::chrono::seconds(10)))
        << view->WindowGeometry().x << "," << view->WindowGeometry().y << " " << view->WindowGeometry().width
        << "x" << view->WindowGeometry().height;
    view->Hide();
    EXPECT_TRUE(PumpUntil(
        *view, [&] { return !view->WindowMapped(); }, std::chrono::seconds(10)));
}

TEST_F(GtkWebViewTest, ScriptsReturnTheirValueOrTheirError) {
    view->Load(Url("/plain"));
    ASSERT_TRUE(WaitFor("finished " + Url("/plain")));
    struct Reply {
        bool done = false;
        bool ok = false;
        std::string text;
    };
    // Both scripts are started before either reply is awaited. Each has its own Reply, so the
    // order in which they come back does not matter.
    Reply title;
    Reply thrown;
    // The title proves that the script ran in the loaded page. The brackets make 20 + 22 a sum;
    // without them the text would be "plain:2022".
    view->RunScript("document.title + ':' + (20 + 22)", [&](bool ok, const std::string& text) {
        title = Reply{true, ok, text};
    });
    view->RunScript("throw new Error('nope')", [&](bool ok, const std::string& text) {
        thrown = Reply{true, ok, text};
    });
    ASSERT_TRUE(PumpUntil(*view, [&] { return title.done && thrown.done; }));
    EXPECT_TRUE(title.ok);
    EXPECT_EQ(title.text, "plain:42");
    EXPECT_FALSE(thrown.ok);
    // Searched for rather than compared, since the engine may put more text around the message.
    EXPECT_NE(thrown.text.find("nope"), std::string::npos) << thrown.text;
}

TEST_F(GtkWebViewTest, UnreachableServerIsReportedAsAnError) {
    // Nothing listens on this port, so the connection fails without leaving the machine.
    const std::string url = "http://127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "/";
    view->Load(url);
    ASSERT_TRUE(PumpUntil(*view, [&] { return log->HasPrefix("error"); }))
        << ::testing::PrintToString(log->Lines());
    EXPECT_EQ(log->Lines(), (Lines{"started " + url, "error " + url}));
    PumpUntil(
        *view, [] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(log->HasPrefix("finished"));  // and no built-in error page posing as one
}

// The counterpart of the capitals test: with an empty scheme the same redirect is treated as a
// normal load. The log then shows "started" and "error" for the myapp url instead of a "scheme"
// line.
TEST_F(GtkWebViewTest, WithoutInterceptionAnAppSchemeFailsToLoad) {
    view->SetInterceptScheme("");
    view->Load(Url("/upper"));
    ASSERT_TRUE(PumpUntil(*view, [&] { return log->HasPrefix("error"); }))
        << ::testing::PrintToString(log->Lines());
    EXPECT_EQ(log->Lines(), (Lines{"started " + Url("/upper"), "started myapp://Callback?code=AbC",
                                   "error myapp://Callback?code=AbC"}));
}

TEST_F(GtkWebViewTest, DestroyingTheViewWithAScriptInFlightIsSafe) {
    view->Load(Url("/plain"));
    ASSERT_TRUE(WaitFor("finished " + Url("/plain")));
    // Outlives both views, so a late callback would be seen here and would not write to a dead
    // variable.
    bool called = false;
    // The promise settles after 200 ms, so the reply is still outstanding when the view is
    // destroyed on the next step. The 500 ms of pumping below reach well past that moment.
    view->RunScript("new Promise(r => setTimeout(() => r(1), 200))",
                    [&](bool, const std::string&) { called = true; });
    view.reset();
    // Drive the main context as the frame loop would with another view alive.
    std::string error;
    auto other = GtkWebView::Create(error);
    ASSERT_NE(other, nullptr) << error;
    PumpUntil(
        *other, [] { return false; }, std::chrono::milliseconds(500));
    EXPECT_FALSE(called);
}

// The session starts once per process, so a session with a data directory runs
// in a fresh one: the "threadsafe" death-test style re-executes this binary.
TEST(GtkWebViewSessionDeathTest, DataDirectoryKeepsCookies) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run (scripts/test does)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Named by the parent; the child, started with the parent's environment, uses the same.
    if (std::getenv("WEBVIEW_TEST_DATA_DIR") == nullptr) {
        // The process id keeps test runs at the same time out of each other's folder. Leftovers of
        // an earlier process with the same id are removed, as an old cookie file would pass the
        // check.
        const auto named =
            std::filesystem::temp_directory_path() / ("webview-data-" + std::to_string(::getpid()));
        std::filesystem::remove_all(named);
        // Set before the child starts, which runs this test again from the top. It finds the
        // variable, skips this block and so neither picks a name from its own id nor deletes the
        // folder.
        setenv("WEBVIEW_TEST_DATA_DIR", named.c_str(), 1);
    }
    const std::filesystem::path dir = std::getenv("WEBVIEW_TEST_DATA_DIR");
    // The child reports through its exit code: 0 when the cookie file was written, 2 when no view
    // could be made, 3 when the page did not finish, 4 when no cookie file appeared in time.
    EXPECT_EXIT(
        {
            GtkWebView::ConfigureSession(GtkWebView::SessionOptions{dir.string(), false});
            auto server = std::make_unique<httplib::Server>();
            server->Get("/", [](const httplib::Request&, httplib::Response& r) {
                // Max-Age makes the cookie persistent. Without a lifetime it would be a session
                // cookie, which is kept in memory and not written to disk.
                r.set_header("Set-Cookie", "session=kept; Max-Age=3600; Path=/");
                r.set_content("<html><body>cookie</body></html>", kPage);
            });
            nettest::LocalServer local(std::move(server));
            std::string error;
            auto view = GtkWebView::Create(error);
            if (view == nullptr) std::exit(2);
            bool finished = false;
            view->SetOnPageFinished([&](const std::string&) { finished = true; });
            view->Load(local.Url("/"));
            if (!PumpUntil(*view, [&] { return finished; })) std::exit(3);
            // The network process writes the cookie soon after the response.
            const auto cookies = dir / "cookies.sqlite";
            const bool stored = PumpUntil(*view, [&] {
                std::error_code ec;
                // For a missing file file_size returns the largest possible value, which is above
                // 0, so ec has to be checked as well.
                return std::filesystem::file_size(cookies, ec) > 0 && !ec;
            });
            std::exit(stored ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
    // Checked by the parent after the child has ended, so the file has outlived the session that
    // wrote it.
    EXPECT_TRUE(std::filesystem::exists(dir / "cookies.sqlite"));
    std::filesystem::remove_all(dir);
    // Lets a repeated run in the same process name and empty a folder again.
    unsetenv("WEBVIEW_TEST_DATA_DIR");
}

}  // namespace
