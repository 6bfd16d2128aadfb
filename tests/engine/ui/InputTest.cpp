/*
 * Feeds made-up key, touch, mouse and text input into the static input state and reads back what
 * one frame sees. Queue and Inject calls only collect events, and BeginFrame applies them and
 * drops the one-frame results of the frame before. A test therefore queues first, begins a frame
 * and then checks. Since the state is shared by the whole process, the fixture resets it on both
 * sides of a test.
 */
#include "engine/Input.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, KeyDownHoldsForOneFrame) {
    Input::QueueKey(KeyCode::Escape, true);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));  // applied at the next frame
    // The first frame reports the press; the second keeps the key held but clears the down flag,
    // so code polling it reacts once per press.
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::backPressed());
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::QueueKey(KeyCode::Escape, false);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, InjectedKeyIsDownAndUpInOneFrame) {
    // An injected key queues press and release together, so both edges show in one frame and the
    // key does not count as held.
    Input::InjectKey(KeyCode::Return);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
    EXPECT_FALSE(Input::backPressed());
}

TEST_F(InputTest, TapIsATouchThatBeginsAndEnds) {
    Input::InjectTap({100, 200});
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    // Both halves of the tap land in one frame, so the touch already reads Ended. The pointer
    // events still list Down before Up, and code that needs the start must read those.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    const auto& ev = Input::pointerEvents();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].type, PointerEvent::Type::Down);
    EXPECT_EQ(ev[1].type, PointerEvent::Type::Up);
    EXPECT_EQ(ev[0].position, Vector2(100, 200));
    // An ended touch stays readable for the frame it ends in and is gone at the next.
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::pointerEvents().empty());
}

TEST_F(InputTest, HeldTouchMovesThenStaysThenEnds) {
    Input::QueueTouch(0, TouchPhase::Began, {1, 1});
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::QueueTouch(0, TouchPhase::Moved, {5, 5});
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(5, 5));
    // Nothing was queued for this frame, so a finger that is still down turns from Moved to
    // Stationary.
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::QueueTouch(0, TouchPhase::Ended, {5, 5});
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // A release of a finger that never went down is dropped.
    Input::QueueTouch(7, TouchPhase::Ended, {5, 5});
    // This frame also retires finger 0, which ended in the last one, so a count of zero shows that
    // finger 7 added nothing.
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, MouseButtonsAndPosition) {
    Input::InjectClick({30, 40});
    Input::BeginFrame();
    EXPECT_EQ(Input::mousePosition(), Vector2(30, 40));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Input::QueueMouseButton(1, true, {30, 40});  // right button: no pointer event
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::pointerEvents().empty());
    // Asking about a button that was not pressed, even one with a high index, gives false.
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, TypedTextCollectsForTheFrame) {
    Input::QueueText("ab");
    // Pieces queued before the same frame are joined in order, and a character outside ASCII comes
    // through whole.
    Input::QueueText("ç");
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "abç");
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "");
}

}  // namespace
