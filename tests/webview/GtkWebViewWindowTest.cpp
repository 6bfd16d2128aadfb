// The desktop view's window as the X server sees it, from a connection of the test's own, on a
// private X server (nothing else there takes the keyboard): it goes away in the call that hides
// or destroys the view, stacks over the parent window it is given, takes the keyboard and gives
// it back, and stays inside its host area while it slides.
#include "webview/GtkWebView.h"

#include "support/PrivateXServer.h"
#include "support/XWindowSearch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef Status
#undef True
#undef False

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using webview::GtkWebView;
using namespace std::chrono_literals;

namespace {

// One private Xvfb for this program, started before GTK is, and stopped at the end.
class PrivateDisplay : public ::testing::Environment {
public:
    void SetUp() override {
        server_ = std::make_unique<testsupport::PrivateXServer>(1024, 768);
        ASSERT_TRUE(server_->ok()) << "Xvfb did not start";
        setenv("DISPLAY", server_->display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
    }
    void TearDown() override { server_.reset(); }

private:
    std::unique_ptr<testsupport::PrivateXServer> server_;
};

const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new PrivateDisplay);

int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

class GtkWebViewWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        x_ = XOpenDisplay(nullptr);
        ASSERT_NE(x_, nullptr);
        XSetErrorHandler(IgnoreXErrors);
        GtkWebView::ConfigureSession(GtkWebView::SessionOptions{"", false});
        std::string error;
        view_ = GtkWebView::Create(error);
        ASSERT_NE(view_, nullptr) << error;
    }
    void TearDown() override {
        view_.reset();
        webview::WebView::SetParentWindow(0);
        if (x_ != nullptr) XCloseDisplay(x_);
    }

    // The view's window, found by its title on the X server.
    Window PageWindow() { return testsupport::FindWindowTitled(x_, DefaultRootWindow(x_), "Web page"); }
    // What the X server says now: -1 for no such window, else the map state.
    int MapState(Window w) {
        XWindowAttributes a;
        XSync(x_, 0);
        if (XGetWindowAttributes(x_, w, &a) == 0) return -1;
        return a.map_state;
    }
    Window Focus() {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(x_, &focus, &revert);
        return focus;
    }

    // Frames as the game runs them, until done() or the limit.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            view_->Pump(1.0 / 60.0);
            std::this_thread::sleep_for(5ms);
        }
        return done();
    }
    // Waits without running a frame: whatever reaches the X server now was sent already.
    bool WaitUnpumped(const std::function<bool()>& done) {
        for (int i = 0; i < 20 && !done(); ++i) std::this_thread::sleep_for(10ms);
        return done();
    }

    Window ShowAndFind() {
        view_->Show();
        Window page = 0;
        PumpUntil([&] { return (page = PageWindow()) != 0 && MapState(page) == IsViewable; });
        return page;
    }

    Display* x_ = nullptr;
    std::unique_ptr<GtkWebView> view_;
};

TEST_F(GtkWebViewWindowTest, HidingUnmapsTheWindowAtOnce) {
    const Window page = ShowAndFind();
    ASSERT_NE(page, 0u);
    view_->Hide();
    EXPECT_TRUE(WaitUnpumped([&] { return MapState(page) != IsViewable; }));
}

TEST_F(GtkWebViewWindowTest, DestroyingTheViewRemovesTheWindowAtOnce) {
    const Window page = ShowAndFind();
    ASSERT_NE(page, 0u);
    view_.reset();
    EXPECT_TRUE(WaitUnpumped([&] { return MapState(page) == -1; }));
}

TEST_F(GtkWebViewWindowTest, StacksOverItsParentTakesTheKeyboardAndGivesItBack) {
    const Window game = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 50, 40, 640, 360, 0, 0, 0);
    XStoreName(x_, game, "Game");
    XMapWindow(x_, game);
    XSync(x_, 0);
    XSetInputFocus(x_, game, RevertToParent, CurrentTime);
    XSync(x_, 0);
    webview::WebView::SetParentWindow(game);

    const Window page = ShowAndFind();
    ASSERT_NE(page, 0u);
    Window transientFor = 0;
    ASSERT_NE(XGetTransientForHint(x_, page, &transientFor), 0);
    EXPECT_EQ(transientFor, game);
    EXPECT_TRUE(PumpUntil([&] { return Focus() == page; }, 2s)) << "focus on " << Focus();

    view_->Hide();
    EXPECT_TRUE(PumpUntil([&] { return Focus() == game; }, 1s)) << "focus on " << Focus();
    XDestroyWindow(x_, game);
    XSync(x_, 0);
}

TEST_F(GtkWebViewWindowTest, SlidingInShowsOnlyThePartOverTheHostArea) {
    const webview::Rect host{100, 80, 480, 320};
    view_->SetHostArea(host);
    view_->Show(webview::Transition{false, webview::Edge::Bottom, 0.4});
    Window page = 0;
    int looks = 0;
    int partial = 0;
    for (int frame = 0; frame < 40; ++frame) {
        view_->Pump(1.0 / 60.0);
        std::this_thread::sleep_for(5ms);
        if (page == 0) page = PageWindow();
        if (page == 0 || MapState(page) != IsViewable) continue;
        XWindowAttributes a;
        XGetWindowAttributes(x_, page, &a);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(x_, page, DefaultRootWindow(x_), 0, 0, &x, &y, &child);
        ++looks;
        // On its way up only the top of the page shows, at the bottom of the host area.
        if (a.height < host.height && y + a.height == host.y + host.height) ++partial;
        EXPECT_GE(x, host.x);
        EXPECT_GE(y, host.y);
        EXPECT_LE(x + a.width, host.x + host.width);
        EXPECT_LE(y + a.height, host.y + host.height) << "frame " << frame;
    }
    EXPECT_GT(looks, 5);
    EXPECT_GT(partial, 2);
    EXPECT_TRUE(PumpUntil([&] {
        const webview::Rect at = view_->WindowGeometry();
        return at == host;
    })) << view_->WindowGeometry().x
        << "," << view_->WindowGeometry().y << " " << view_->WindowGeometry().width << "x"
        << view_->WindowGeometry().height;
}

}  // namespace
