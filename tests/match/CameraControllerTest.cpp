/*
 * Checks how the camera moves through an innings: the wait and glide to the play position, the
 * follow of a struck ball, the paced return, and the glide out that raises GameOver. The tests
 * steer it from outside through the static state of the ball, the countdown and the game manager,
 * then run frames and read the world position. A frame is 1/60 s, so frame counts stand for times.
 */
#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "engine/SceneObject.h"
#include "match/Ball.h"
#include "match/CameraController.h"
#include "match/CountDown.h"
#include "match/GameManager.h"
#include "tween/TweenTransforms.h"

namespace matchtest {
namespace {

using engine::Vector3;
using GS = vb::GameManager::GameState;

class CameraControllerTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        // AddGameManager comes after AddCamera because it looks the camera up while the scene is
        // being built.
        Build([&] {
            cam_ = AddCamera();
            ball_ = AddBall();
            cam_->ball = ball_;
            AddGameManager();
        });
        Frame();
    }
    Vector3 Position() const { return cam_->transform().position(); }
    vb::CameraController* cam_ = nullptr;
    vb::Ball* ball_ = nullptr;
};

TEST_F(CameraControllerTest, WaitsAtTheStartThenGlidesExactlyToThePlayPosition) {
    EXPECT_TRUE(Vector3::Approximately(Position(), {0, 0, -8}));
    EXPECT_TRUE(Vector3::Approximately(cam_->startPosotion, {0, 0, -8}));
    EXPECT_TRUE(Vector3::Approximately(cam_->endPosition, {0, 0, -4}));
    Frames(60);
    EXPECT_TRUE(Vector3::Approximately(Position(), {0, 0, -8}));  // nothing before the countdown ends
    vb::CountDown::ChangeGameState(vb::CountDown::CountDownState::ResumeGame);
    Frames(10);
    EXPECT_TRUE(Vector3::Approximately(Position(), {0, 0, -8}));
    vb::GameManager::SetStartGame(true);
    vb::CountDown::ChangeGameState(vb::CountDown::CountDownState::StartGame);
    // Half of the 1 s glide from -8 to -4. The wide band around -6 proves movement without fixing
    // the easing curve.
    Frames(30);
    EXPECT_LT(Position().z, -4.5f);
    EXPECT_GT(Position().z, -7.5f);
    Frames(32);
    EXPECT_EQ(Position(), Vector3(0, 0, -4));      // exactly: deliveries start only here
    EXPECT_FALSE(cam_->startCameraTween->isDone);  // seen and reset
}

TEST_F(CameraControllerTest, FollowsTheStruckBallByAFixedShareOfTheWayEachFrame) {
    vb::GameManager::SetStartGame(true);
    cam_->transform().SetPosition({0, 0, -4});
    cam_->xMin = -100;
    cam_->xMax = 100;
    ball_->hitBallSpeed = 0;  // a ball that stands still, 10 units off
    ball_->transform().SetPosition({10, 0, 0});
    vb::Ball::SetHasCollided(true);
    Frame();
    // smoothSpeed is 0.1: a tenth of 10 gives 1, then a tenth of the remaining 9 gives 1.9.
    EXPECT_NEAR(Position().x, 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(Position().z, -5);  // the follow depth at once
    Frame();
    EXPECT_NEAR(Position().x, 1.9f, 1e-4);
    // Limits hold however far the ball goes.
    cam_->xMax = 3;
    cam_->yMin = -2;
    ball_->transform().SetPosition({50, -40, 0});
    Frames(200);
    EXPECT_FLOAT_EQ(Position().x, 3);
    EXPECT_FLOAT_EQ(Position().y, -2);
}

TEST_F(CameraControllerTest, HoldsUntilAllowedThenReturnsAtItsSpeedAndUsesThePermissionUp) {
    vb::GameManager::SetStartGame(true);
    cam_->transform().SetPosition({3, 0, -4});
    Frames(30);
    EXPECT_EQ(Position(), Vector3(3, 0, -4));  // holding: the ball was reset, no zone has released it
    cam_->canResetCamera = true;
    Frames(30);  // half a second at 5 per second
    // 2.5 of the 3 units are covered, so 0.5 is left; at 5/60 per frame that takes the 6 frames
    // counted below.
    EXPECT_NEAR(Position().x, 0.5f, 1e-3);
    EXPECT_TRUE(cam_->canResetCamera);
    int frames = 0;
    while (!Vector3::Approximately(Position(), cam_->endPosition) && frames < 20) {
        Frame();
        ++frames;
    }
    EXPECT_NEAR(frames, 6, 1);
    EXPECT_TRUE(cam_->canResetCamera);  // the frame of arrival moved it there
    Frame();
    EXPECT_FALSE(cam_->canResetCamera);  // the first frame standing there clears it
}

TEST_F(CameraControllerTest, TheGlideOutAlwaysWaitsHalfASecondAndEndsTheInningsOnce) {
    cam_->transform().SetPosition({0, 0, -4});
    // A delay other than 0.5, so the check below proves that MoveCameraToStart overwrites it.
    cam_->endCameraTween->delay = 3;
    int gameOver = 0;
    auto c = vb::GameManager::OnGameStateChanged.Subscribe([&](GS s) { gameOver += s == GS::GameOver; });
    cam_->MoveCameraToStart();
    EXPECT_FLOAT_EQ(cam_->endCameraTween->delay, 0.5f);
    Frames(29);
    EXPECT_EQ(Position(), Vector3(0, 0, -4));  // the delay
    // 89 frames are about 1.48 s, just short of the 0.5 s delay plus the 1 s glide; three more
    // pass 1.5 s.
    Frames(60);
    EXPECT_EQ(gameOver, 0);
    Frames(3);
    EXPECT_EQ(gameOver, 1);
    // The end tween moves the rig to z -4 and the camera sits at -4 inside it, so the world z is
    // -8.
    EXPECT_TRUE(Vector3::Approximately(Position(), {0, 0, -8}));
    EXPECT_FALSE(cam_->endCameraTween->isDone);
    Frames(60);
    EXPECT_EQ(gameOver, 1);
}

TEST_F(CameraControllerTest, NothingMovesItBeforeTheInningsStarts) {
    cam_->transform().SetPosition({2, 0, -4});
    // Both the return and the follow are armed here, so the unstarted innings is what holds the
    // camera.
    cam_->canResetCamera = true;
    vb::Ball::SetHasCollided(true);
    Frames(30);
    EXPECT_EQ(Position(), Vector3(2, 0, -4));
}

}  // namespace
}  // namespace matchtest
