/*
 * Steps a presenter through showing and hiding with time fed in by hand, so the results depend on
 * no real clock. Show and Hide begin a transition, Advance moves it on, and State, Progress,
 * Opacity and Place are read in between. The host and frame rectangles go into each Place call, so
 * the tests can ask for a position at any point of a slide.
 */
#include "webview/Presenter.h"

#include <gtest/gtest.h>

using webview::Edge;
using webview::Presenter;
using webview::Rect;
using webview::Transition;
using webview::Visibility;

namespace {

// The frame is inset in the host, so each edge gives a start position that differs from the
// resting place.
const Rect kHost{0, 0, 720, 1280};
const Rect kFrame{20, 40, 600, 1000};
// At this step a 0.4 s slide takes 8 frames and a 0.2 s fade takes 4.
constexpr double kFrameTime = 0.05;

void Frames(Presenter& presenter, int frames) {
    for (int i = 0; i < frames; ++i) presenter.Advance(kFrameTime);
}

// Only the axis of the slide changes; the other coordinate stays the frame's. From the bottom, y
// starts at the host's height, 1280; from the top, at minus the frame's height, -1000.
struct EdgeCase {
    Edge edge;
    Rect start;  // where the view sits when the slide begins
};

class SlideFromEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(SlideFromEdge, StartsJustOutsideTheHostAndEndsOnTheFrame) {
    Presenter presenter;
    presenter.Show(Transition{false, GetParam().edge, 0.4});
    EXPECT_EQ(presenter.State(), Visibility::Showing);
    EXPECT_EQ(presenter.Place(kHost, kFrame), GetParam().start);

    Frames(presenter, 4);  // half way in time is half way in space with a symmetric ease
    const Rect mid = presenter.Place(kHost, kFrame);
    // Worked out for the bottom edge: x stays (20 + 20) / 2 = 20 and y is (1280 + 40) / 2 = 660.
    // The sums are even for all four edges, so the integer division loses nothing.
    EXPECT_EQ(mid.x, (GetParam().start.x + kFrame.x) / 2);
    EXPECT_EQ(mid.y, (GetParam().start.y + kFrame.y) / 2);
    EXPECT_EQ(presenter.State(), Visibility::Showing);

    Frames(presenter, 4);
    EXPECT_EQ(presenter.State(), Visibility::Shown);
    EXPECT_EQ(presenter.Place(kHost, kFrame), kFrame);
    EXPECT_DOUBLE_EQ(presenter.Opacity(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Edges, SlideFromEdge,
                         ::testing::Values(EdgeCase{Edge::Bottom, Rect{20, 1280, 600, 1000}},
                                           EdgeCase{Edge::Top, Rect{20, -1000, 600, 1000}},
                                           EdgeCase{Edge::Left, Rect{-600, 40, 600, 1000}},
                                           EdgeCase{Edge::Right, Rect{720, 40, 600, 1000}}));

// A transition is immediate when it has neither fade nor edge, whatever its duration, or when its
// duration is zero or negative, even with both fade and edge set.
struct ImmediateCase {
    const char* name;
    Transition transition;
};

class ImmediateTransition : public ::testing::TestWithParam<ImmediateCase> {};

// No Advance is called, so both changes of state must be complete when Show and Hide return.
TEST_P(ImmediateTransition, ShowsAndHidesAtOnce) {
    Presenter presenter;
    presenter.Show(GetParam().transition);
    EXPECT_EQ(presenter.State(), Visibility::Shown);
    EXPECT_EQ(presenter.Place(kHost, kFrame), kFrame);
    presenter.Hide(GetParam().transition);
    EXPECT_EQ(presenter.State(), Visibility::Hidden);
}

INSTANTIATE_TEST_SUITE_P(Transitions, ImmediateTransition,
                         ::testing::Values(ImmediateCase{"NoFadeNoEdge", Transition{false, Edge::None, 0.4}},
                                           ImmediateCase{"ZeroDuration", Transition{true, Edge::Bottom, 0.0}},
                                           ImmediateCase{"NegativeDuration",
                                                         Transition{true, Edge::Top, -1.0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Presenter, SlideInThenImmediateHideThenSlideAgainStartsOffScreen) {
    Presenter presenter;
    presenter.Show(Transition{false, Edge::Bottom, 0.4});
    Frames(presenter, 8);
    // A default transition hides at once. It must also take the progress back to the start, or the
    // next slide would begin on the frame at y = 40 instead of at 1280.
    presenter.Hide(Transition{});
    EXPECT_EQ(presenter.State(), Visibility::Hidden);
    presenter.Show(Transition{false, Edge::Bottom, 0.4});
    EXPECT_EQ(presenter.Place(kHost, kFrame).y, 1280);
}

TEST(Presenter, FadeRunsOpacityFromZeroToOne) {
    Presenter presenter;
    presenter.Show(Transition{true, Edge::None, 0.2});
    EXPECT_DOUBLE_EQ(presenter.Opacity(), 0.0);
    EXPECT_EQ(presenter.Place(kHost, kFrame), kFrame);  // a fade does not move the view
    Frames(presenter, 2);
    // Two frames are 0.1 s of 0.2 s, and the symmetric ease gives exactly one half there.
    EXPECT_DOUBLE_EQ(presenter.Opacity(), 0.5);
    Frames(presenter, 2);
    EXPECT_DOUBLE_EQ(presenter.Opacity(), 1.0);
    EXPECT_EQ(presenter.State(), Visibility::Shown);
}

// Turning round keeps the progress, so the view does not jump. The way back takes only as long as
// the way in so far: 2 frames here, not the 8 of a full slide.
TEST(Presenter, HideDuringShowReversesFromWhereTheViewIs) {
    Presenter presenter;
    presenter.Show(Transition{false, Edge::Bottom, 0.4});
    Frames(presenter, 2);  // a quarter in
    const double progress = presenter.Progress();
    presenter.Hide(Transition{false, Edge::Bottom, 0.4});
    EXPECT_EQ(presenter.State(), Visibility::Hiding);
    EXPECT_DOUBLE_EQ(presenter.Progress(), progress);
    Frames(presenter, 2);
    EXPECT_EQ(presenter.State(), Visibility::Hidden);
    // A hidden presenter still answers Place, with the off-screen position below the host.
    EXPECT_EQ(presenter.Place(kHost, kFrame).y, 1280);
}

TEST(Presenter, ShowWhenShownAndHideWhenHiddenChangeNothing) {
    Presenter presenter;
    // A new presenter is already hidden, so this must not start a slide out.
    presenter.Hide(Transition{false, Edge::Bottom, 0.4});
    EXPECT_EQ(presenter.State(), Visibility::Hidden);
    presenter.Show(Transition{});
    // The view is already shown, so this must not restart the slide from the bottom edge; the
    // state would then be Showing.
    presenter.Show(Transition{false, Edge::Bottom, 0.4});
    EXPECT_EQ(presenter.State(), Visibility::Shown);
    EXPECT_EQ(presenter.Place(kHost, kFrame), kFrame);
}

TEST(Presenter, TimeStandsStillWithoutAdvanceOrWithANegativeStep) {
    Presenter presenter;
    presenter.Show(Transition{false, Edge::Bottom, 0.4});
    // A negative step is ignored rather than subtracted, so progress cannot drop below zero.
    presenter.Advance(-1.0);
    presenter.Advance(0.0);
    EXPECT_DOUBLE_EQ(presenter.Progress(), 0.0);
    presenter.Advance(10.0);  // a long frame ends the slide, never overshoots
    EXPECT_DOUBLE_EQ(presenter.Progress(), 1.0);
    EXPECT_EQ(presenter.State(), Visibility::Shown);
}

}  // namespace
