// The behaviour every backend shares: scheme catching rules, placement, the
// host area and orientation, and the close request.
#include "webview/WebView.h"

#include "webview/EventLog.h"

#include <gtest/gtest.h>

#include <vector>

using webview::Edge;
using webview::Orientation;
using webview::Rect;
using webview::Transition;
using webview::Visibility;

namespace {

// A backend that records what the shared code asks of its window.
class RecordingView final : public webview::WebView {
public:
    using Placement = webview::WebView::Placement;
    // The host area is portrait and starts away from the desktop origin, so a test can tell a
    // frame relative to the host area from one in desktop coordinates.
    RecordingView() : WebView(Rect{100, 50, 720, 1280}) {}

    std::string_view Backend() const override { return "recording"; }
    void Load(const std::string&) override {}
    std::string CurrentUrl() const override { return {}; }
    void RunScript(const std::string&, ScriptHandler) override {}

    // Passes the area on as the one the monitor reports, a separate way in from SetHostArea: it
    // gives way once the app has set an area itself.
    void MonitorChanged(const Rect& area) { ObserveHostArea(area); }

    // Placements in the order they were asked for, so back() is where the window stands now and
    // the size tells whether a step applied anything.
    std::vector<Placement> applied;
    int pumps = 0;

protected:
    void Apply(const Placement& placement) override { applied.push_back(placement); }
    void PumpBackend() override { ++pumps; }
};

// accepted is what SetInterceptScheme must return for scheme; intercepted is what Intercepts must
// then answer for url on the same view.
struct InterceptCase {
    const char* scheme;
    bool accepted;
    const char* url;
    bool intercepted;
};

class InterceptScheme : public ::testing::TestWithParam<InterceptCase> {};

TEST_P(InterceptScheme, CatchesOnlyThatSchemeWhateverItsCase) {
    RecordingView view;
    EXPECT_EQ(view.SetInterceptScheme(GetParam().scheme), GetParam().accepted);
    EXPECT_EQ(view.Intercepts(GetParam().url), GetParam().intercepted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterceptScheme,
    ::testing::Values(InterceptCase{"myapp", true, "myapp://callback?code=abc", true},
                      InterceptCase{"MyApp", true, "myapp://callback", true},
                      InterceptCase{"myapp", true, "MYAPP://callback", true},
                      InterceptCase{"myapp", true, "myapp:callback", true},
                      InterceptCase{"myapp", true, "myapp2://callback", false},
                      InterceptCase{"myapp", true, "https://wallet.example/myapp://x", false},
                      InterceptCase{"myapp", true, "https://myapp.example/", false},
                      InterceptCase{"com.velloran.bastrow", true, "com.velloran.bastrow://cb", true},
                      InterceptCase{"", true, "myapp://callback", false},
                      InterceptCase{"my app", false, "my app://callback", false},
                      InterceptCase{"myapp://", false, "myapp://callback", false}));

// A refused scheme does not leave the earlier one in force: "myapp" was set first, yet its URLs
// are no longer caught afterwards.
TEST(WebView, InvalidSchemeTurnsCatchingOff) {
    RecordingView view;
    ASSERT_TRUE(view.SetInterceptScheme("myapp"));
    EXPECT_FALSE(view.SetInterceptScheme("not valid"));
    EXPECT_EQ(view.InterceptScheme(), "");
    EXPECT_FALSE(view.Intercepts("myapp://x"));
}

TEST(WebView, FrameFillsTheHostAreaUntilSet) {
    RecordingView view;
    // The frame is relative to the host area, so it starts at (0, 0) although the host area starts
    // at (100, 50).
    EXPECT_EQ(view.Frame(), (Rect{0, 0, 720, 1280}));
    view.SetFrame(Rect{10, 20, 300, 400});
    EXPECT_EQ(view.Frame(), (Rect{10, 20, 300, 400}));
    // A frame the app has set keeps its numbers when the host area changes; just the default one
    // follows the new size.
    view.SetHostArea(Rect{0, 0, 1280, 720});
    EXPECT_EQ(view.Frame(), (Rect{10, 20, 300, 400}));
}

TEST(WebView, WindowIsPlacedInDesktopCoordinatesAndOnlyWhenItChanges) {
    RecordingView view;
    view.Show(Transition{false, Edge::Bottom, 0.4});
    ASSERT_FALSE(view.applied.empty());
    const auto first = view.applied.back();
    EXPECT_TRUE(first.mapped);
    // Host area starts at (100, 50): the view starts just below its bottom edge.
    EXPECT_EQ(first.frame, (Rect{100, 50 + 1280, 720, 1280}));

    const std::size_t before = view.applied.size();
    // The backend is pumped even when no time passes, but an unchanged placement must not be
    // applied again.
    view.Pump(0.0);  // no time, no change, nothing applied
    EXPECT_EQ(view.applied.size(), before);
    EXPECT_EQ(view.pumps, 1);

    // 30 steps of 1/60 s make 0.5 s, past the 0.4 s of the slide, so the view has come to rest at
    // the host area's own corner.
    for (int i = 0; i < 30; ++i) view.Pump(1.0 / 60.0);
    EXPECT_EQ(view.GetVisibility(), Visibility::Shown);
    EXPECT_EQ(view.applied.back().frame, (Rect{100, 50, 720, 1280}));

    // Without a transition, hiding takes effect inside the call: the window is unmapped with no
    // Pump in between.
    view.Hide();
    EXPECT_FALSE(view.applied.back().mapped);
    EXPECT_FALSE(view.IsVisible());
}

TEST(WebView, HostAreaResizeReportsTheOrientationAndMovesTheView) {
    RecordingView view;
    // The log is attached before the first change, or the early events would be missed.
    webviewtest::EventLog log(view);
    view.Show();
    view.SetHostArea(Rect{0, 0, 1280, 720});    // rotated
    view.SetHostArea(Rect{40, 40, 1280, 720});  // moved only: no event
    view.SetHostArea(Rect{40, 40, 720, 1280});  // back to portrait
    // Three changes give two events, because an event marks a turn between portrait and landscape
    // and not a new position or size.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"orientation landscape", "orientation portrait"}));
    EXPECT_EQ(view.GetOrientation(), Orientation::Portrait);
    // No frame was set, so the view takes the whole host area and moves along with it.
    EXPECT_EQ(view.applied.back().frame, (Rect{40, 40, 720, 1280}));
}

TEST(WebView, MonitorChangesAreFollowedUntilTheAppSetsTheHostArea) {
    RecordingView view;
    webviewtest::EventLog log(view);
    view.MonitorChanged(Rect{0, 0, 1920, 1080});
    EXPECT_EQ(view.HostArea(), (Rect{0, 0, 1920, 1080}));
    view.SetHostArea(Rect{10, 10, 540, 960});
    // This area is portrait like the one just set, so the log could not show a wrongly followed
    // monitor; the HostArea check below is what does.
    view.MonitorChanged(Rect{0, 0, 1080, 1920});
    EXPECT_EQ(view.HostArea(), (Rect{10, 10, 540, 960}));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"orientation landscape", "orientation portrait"}));
}

TEST(WebView, ScreenAreaReachesEveryViewAndTheNextOnes) {
    RecordingView first;
    RecordingView second;
    webviewtest::EventLog firstLog(first);
    second.SetHostArea(Rect{0, 0, 100, 100});  // the screen area overrides a view's own, too
    // The screen area is shared by the whole class: it moves the views that exist and is the
    // starting area of those made until the reset. The reset also keeps it from leaking into other
    // tests in this process.
    webview::WebView::SetScreenArea(Rect{300, 200, 1280, 720});
    RecordingView later;
    webview::WebView::ResetScreenArea();
    RecordingView afterReset;

    // Resetting does not move views that already took the screen area, so all three still have it,
    // including the one built just before the reset.
    for (const RecordingView* view : {&first, &second, &later})
        EXPECT_EQ(view->HostArea(), (Rect{300, 200, 1280, 720}));
    EXPECT_EQ(firstLog.Lines(), (std::vector<std::string>{"orientation landscape"}));
    EXPECT_EQ(afterReset.HostArea(), (Rect{100, 50, 720, 1280}));
    // Once the app has said where the screen is, the monitor no longer decides.
    later.MonitorChanged(Rect{0, 0, 1920, 1080});
    EXPECT_EQ(later.HostArea(), (Rect{300, 200, 1280, 720}));
}

// answer has no effect when haveHandler is false; the expected result is then to close.
struct CloseCase {
    const char* name;
    bool haveHandler;
    bool answer;
    bool closed;
};

class CloseRequest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseRequest, ShouldCloseDecides) {
    RecordingView view;
    int asked = 0;
    if (GetParam().haveHandler) {
        view.SetShouldClose([&] {
            ++asked;
            return GetParam().answer;
        });
    }
    view.Show();
    // The return value says whether the view closes, and the handler is asked exactly once for a
    // request.
    EXPECT_EQ(view.RequestClose(), GetParam().closed);
    EXPECT_EQ(asked, GetParam().haveHandler ? 1 : 0);
    EXPECT_EQ(view.IsVisible(), !GetParam().closed);
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseRequest,
                         ::testing::Values(CloseCase{"NoHandlerCloses", false, false, true},
                                           CloseCase{"TrueCloses", true, true, true},
                                           CloseCase{"FalseKeepsIt", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WebView, CloseLetsAHidingSlideStartedByTheHandlerFinish) {
    RecordingView view;
    view.Show();
    // The handler starts its own slide and then agrees to close. RequestClose must see that the
    // view is already hiding and not cut the slide short, hence Hiding right after the call and
    // Hidden once 0.5 s have been pumped.
    view.SetShouldClose([&] {
        view.Hide(Transition{false, Edge::Bottom, 0.4});
        return true;
    });
    EXPECT_TRUE(view.RequestClose());
    EXPECT_EQ(view.GetVisibility(), Visibility::Hiding);
    for (int i = 0; i < 30; ++i) view.Pump(1.0 / 60.0);
    EXPECT_EQ(view.GetVisibility(), Visibility::Hidden);
}

TEST(WebView, AHandlerMayReplaceItselfWhileRunning) {
    RecordingView view;
    std::vector<int> calls;
    // Setting a new handler from inside the old one must not destroy the function that is still
    // running. The new one takes over from the next event, so the first turn adds 1 and the second
    // adds 2, with nothing run twice.
    view.SetOnOrientationChanged([&](Orientation) {
        calls.push_back(1);
        view.SetOnOrientationChanged([&](Orientation) { calls.push_back(2); });
    });
    view.SetHostArea(Rect{0, 0, 1280, 720});
    view.SetHostArea(Rect{0, 0, 720, 1280});
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

}  // namespace
