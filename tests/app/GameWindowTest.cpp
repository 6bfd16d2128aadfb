// The game's window as the X server shows it, read from a connection of the test's own: the
// smallest size the player can drag it to and the icon the desktop draws for it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef Status
#undef True
#undef False

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/MatchRunner.h"
#include "engine/Application.h"
#include "support/XWindowSearch.h"

namespace {

TEST(GameWindowTest, TheWindowKeepsItsMinimumSizeAndCarriesTheGamesIcon) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
    app::Options options;
    options.frames = 3;
    app::MatchRunner runner(options);
    runner.OpenBackends();
    ASSERT_TRUE(runner.windowed());
    engine::Application::RunHeadless(3);

    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window w = testsupport::FindWindowTitled(d, DefaultRootWindow(d), "Bastrow");
    ASSERT_NE(w, 0u);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_NE(XGetWMNormalHints(d, w, &hints, &supplied), 0);
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, app::MatchRunner::kMinimumWindowWidth);
    EXPECT_EQ(hints.min_height, app::MatchRunner::kMinimumWindowHeight);

    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom icon = XInternAtom(d, "_NET_WM_ICON", 0);
    ASSERT_EQ(XGetWindowProperty(d, w, icon, 0, 2, 0, XA_CARDINAL, &type, &format, &items, &after, &data), 0);
    ASSERT_EQ(items, 2u) << "no icon on the window";
    const long* size = reinterpret_cast<const long*>(data);
    EXPECT_EQ(size[0], 256);
    EXPECT_EQ(size[1], 256);
    XFree(data);
    XCloseDisplay(d);
}

}  // namespace
