/*
 * Plays single deliveries in a small match scene and checks the ball's path, its reaction to
 * trigger layers and how the next delivery is chosen. A delivery starts with OnBowl, runs from the
 * start position to the pitch point and on to a last point, and may turn into a hit when an angle
 * and the collided flag are set. Touching the stumps or boundary layer ends it and puts the ball
 * back at its start. Game state is reached through static GameManager and Ball calls, so these act
 * on the ball the fixture built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "MatchFixture.h"
#include "engine/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "match/Ball.h"
#include "match/CameraController.h"
#include "match/DataManager.h"
#include "match/GameManager.h"
#include "match/Util.h"
#include "tween/TweenTransforms.h"

namespace matchtest {
namespace {

using engine::Vector3;

class BallTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        Build([&] {
            cam_ = AddCamera();
            ball_ = AddBall();
            // The camera has to know the ball, since a finished delivery is reported to it through
            // canResetCamera.
            cam_->ball = ball_;
            gm_ = AddGameManager();
            dm_ = AddDataManager();
            AddAudioManager();
        });
        // One frame passes before the test body, so the tests see the ball as it stands after its
        // first update.
        Frame();
    }
    // Frames until the ball passes y, at most limit.
    int FramesUntilBelow(float y, int limit = 600) {
        // Returns the number of frames taken, so a test can check the time as well as the arrival.
        return FramesUntil([&] { return ball_->transform().position().y < y; }, limit);
    }
    // True once a delivery has been reset. It also holds before the first one, so a wait on it
    // makes sense only after OnBowl.
    bool AtRest() const { return ball_->positionIndex == 0 && !ball_->isBowling; }
    vb::CameraController* cam_ = nullptr;
    vb::Ball* ball_ = nullptr;
    vb::GameManager* gm_ = nullptr;
    vb::DataManager* dm_ = nullptr;
};

TEST_F(BallTest, FlightDirectionForAnAngle) {
    const float h = std::sqrt(3.0f) / 2;
    struct Case {
        float theta;
        Vector3 direction;
    } cases[] = {{0, {0, 1, 0}},   {90, {-1, 0, 0}}, {180, {0, -1, 0}},
                 {270, {1, 0, 0}}, {-90, {1, 0, 0}}, {300, {h, 0.5f, 0}}};
    // Zero degrees points up and angles turn anticlockwise, so the direction is (-sin, cos): 300
    // gives (0.866, 0.5), and -90 equals 270.
    for (const auto& c : cases) {
        Vector3 v = vb::Ball::VectorFromAngle(c.theta);
        EXPECT_NEAR(v.x, c.direction.x, 1e-5) << c.theta;
        EXPECT_NEAR(v.y, c.direction.y, 1e-5) << c.theta;
        EXPECT_EQ(v.z, 0) << c.theta;
    }
}

TEST_F(BallTest, StartsHiddenAtItsStartPosition) {
    EXPECT_FALSE(ball_->spriteRenderer->enabled());
    EXPECT_TRUE(Vector3::Approximately(ball_->transform().position(), ball_->startPos));
    EXPECT_EQ(ball_->positionIndex, 0);
    EXPECT_EQ(ball_->trailRenderer->sortingOrder(), 19);
}

TEST_F(BallTest, AReleaseDuringADeliveryIsIgnored) {
    ball_->OnBowl();
    EXPECT_EQ(deliveries_, 1);
    EXPECT_TRUE(ball_->spriteRenderer->enabled());
    EXPECT_TRUE(ball_->trailRenderer->enabled());
    EXPECT_TRUE(ball_->shadow->IsActive());
    EXPECT_TRUE(ball_->tweenShrinkBall->isPlaying);
    // Moves the tween and the ball part of the way, so a restart by the second release would show
    // in the timer or the position.
    Frames(6);
    const float timer = ball_->tweenShrinkBall->timer;
    const Vector3 at = ball_->transform().position();
    ball_->OnBowl();
    EXPECT_EQ(deliveries_, 1);
    EXPECT_FLOAT_EQ(ball_->tweenShrinkBall->timer, timer);  // no second shrink
    EXPECT_TRUE(Vector3::Approximately(ball_->transform().position(), at));
    EXPECT_EQ(ball_->positionIndex, 1);
}

TEST_F(BallTest, ThePitchSoundsOnceAndTheBallGoesOnAtTheSecondSpeed) {
    ball_->OnBowl();
    // 2 units at 4 per second to the pitch point.
    int frames = FramesUntilBelow(-0.0001f);
    // Half a second is 30 frames, plus one to get past the threshold just below the pitch point at
    // y 0.
    EXPECT_NEAR(frames, 31, 1);
    EXPECT_EQ(Plays("BallPitch"), 1);
    EXPECT_EQ(ball_->positionIndex, 2);
    EXPECT_TRUE(ball_->tweenExpandBall->isPlaying);
    // Then 2 per second: a quarter second is half a unit.
    const float y = ball_->transform().position().y;
    // The speed change is measured from where the ball is now, which avoids counting any part of
    // the first stretch.
    Frames(15);
    EXPECT_NEAR(ball_->transform().position().y, y - 0.5f, 1e-3);
    // It rests at the last point and never pitches again.
    Frames(120);
    EXPECT_TRUE(Vector3::Approximately(ball_->transform().position(), {0, -1, 0}));
    EXPECT_EQ(ball_->positionIndex, 2);
    EXPECT_EQ(Plays("BallPitch"), 1);
}

TEST_F(BallTest, AStruckBallFliesAtItsHitSpeedAlongTheHitAngle) {
    ball_->OnBowl();
    Frames(10);
    const Vector3 from = ball_->transform().position();
    // The angle is set before the collided flag, so it is already in place when the flag turns the
    // delivery into a hit.
    vb::Ball::SetHitAngle(90);
    vb::Ball::SetHasCollided(true);
    // 60 frames are one second, and 90 degrees points to the left, so the ball moves by -5 in x
    // and not at all in y.
    Frames(60);
    Vector3 moved = ball_->transform().position() - from;
    EXPECT_NEAR(moved.x, -5, 1e-3);  // 5 units per second of scaled time
    EXPECT_NEAR(moved.y, 0, 1e-4);
    // Paused, it stands still.
    engine::Time::SetTimeScale(0);
    const Vector3 still = ball_->transform().position();
    Frames(30);
    EXPECT_TRUE(Vector3::Approximately(ball_->transform().position(), still));
}

TEST_F(BallTest, AnUnplayedBallOnTheStumpsLayerGetsTheBatsmanOut) {
    // The trigger lies between the pitch point at y 0 and the last point at y -1, so an unplayed
    // ball runs into it.
    Build([&] { AddTrigger("Stumps", 10, {0, -0.6f}, {1, 0.2f}); });
    vb::GameManager::SetCanBowl(true);
    // Starting from 4 separates the two outcomes: getting out starts the sequence over and ends at
    // 1, where an ordinary delivery would have counted on to 5.
    ball_->ballDeliveryIndex = 4;
    ball_->OnBowl();
    ASSERT_GT(FramesUntil([&] { return AtRest(); }), 0);
    EXPECT_TRUE(vb::GameManager::IsPlayerOut());
    EXPECT_FALSE(vb::GameManager::CanBowl());
    EXPECT_EQ(ball_->ballDeliveryIndex, 1);
    EXPECT_EQ(ball_->positionIndex, 0);
    EXPECT_FALSE(ball_->spriteRenderer->enabled());
    EXPECT_TRUE(Vector3::Approximately(ball_->transform().position(), ball_->startPos));
}

// The shadow's active state is what the out rules read, so a reset keeps it; but it is not
// drawn under a ball that is back in the bowler's hand, and the next release draws it again.
TEST_F(BallTest, AResetKeepsTheShadowsStateButStopsDrawingIt) {
    Build([&] { AddTrigger("Stumps", 10, {0, -0.6f}, {1, 0.2f}); });
    // The renderer is added to the shadow by the test itself, so drawing can be told apart from
    // the object's active state.
    auto* drawn = ball_->shadow->AddComponent<engine::SpriteRenderer>();
    ball_->OnBowl();
    EXPECT_TRUE(ball_->shadow->IsActive());
    EXPECT_TRUE(drawn->enabled());
    ASSERT_GT(FramesUntil([&] { return AtRest(); }), 0);
    EXPECT_TRUE(ball_->shadow->IsActive());
    EXPECT_FALSE(drawn->enabled());
    ball_->OnBowl();
    EXPECT_TRUE(drawn->enabled());
}

TEST_F(BallTest, APlayedBallOnTheStumpsLayerChangesNothing) {
    // These stumps lie below the ball's last point at y -1, so only a struck ball can reach them.
    Build([&] { AddTrigger("Stumps", 10, {0, -2.0f}, {1, 0.2f}); });
    vb::GameManager::SetCanBowl(true);
    ball_->OnBowl();
    FramesUntilBelow(-0.5f);
    vb::Ball::SetHitAngle(180);  // straight down onto the stumps
    vb::Ball::SetHasCollided(true);
    // 40 frames at 5 units per second are about 3.3 units, which carries the ball from -0.5
    // through the trigger and out below it. Still being in flight there shows that no reset took
    // place.
    Frames(40);
    EXPECT_FALSE(vb::GameManager::IsPlayerOut());
    EXPECT_TRUE(vb::GameManager::CanBowl());
    EXPECT_TRUE(ball_->hasCollided);
    EXPECT_LT(ball_->transform().position().y, -2.2f);
}

TEST_F(BallTest, TheBoundaryLayerTakesTheBallInAnyPhaseAndReleasesTheCamera) {
    Build([&] { AddTrigger("Rope", 12, {0, -0.6f}, {4, 0.2f}); });
    vb::GameManager::SetCanBowl(true);
    // Delivered into it.
    ball_->OnBowl();
    ASSERT_GT(FramesUntil([&] { return AtRest(); }), 0);
    EXPECT_TRUE(cam_->canResetCamera);
    EXPECT_FALSE(vb::GameManager::CanBowl());  // settled: the next ball may come
    EXPECT_FALSE(vb::GameManager::IsPlayerOut());
    EXPECT_EQ(ball_->ballDeliveryIndex, 1);
    // Struck into it.
    cam_->canResetCamera = false;
    ball_->OnBowl();
    // The ball is struck early, well above the rope, so it meets the trigger as a hit and not as a
    // delivery.
    Frames(5);
    vb::Ball::SetHitAngle(180);
    vb::Ball::SetHasCollided(true);
    ASSERT_GT(FramesUntil([&] { return AtRest(); }), 0);
    EXPECT_TRUE(cam_->canResetCamera);
    EXPECT_FALSE(ball_->hasCollided);
    EXPECT_EQ(ball_->ballDeliveryIndex, 2);
}

TEST_F(BallTest, GameOverRewindsThePreparedSequence) {
    ball_->ballDeliveryIndex = 5;
    // Pausing comes first to show that the rewind belongs to GameOver and not to any change of
    // state.
    vb::GameManager::ChangeGameState(vb::GameManager::GameState::Paused);
    EXPECT_EQ(ball_->ballDeliveryIndex, 5);
    vb::GameManager::ChangeGameState(vb::GameManager::GameState::GameOver);
    EXPECT_EQ(ball_->ballDeliveryIndex, 0);
}

// While the index lies inside the prepared list, type and speed come from that entry. Past its
// end, or with an empty list, both are drawn at random from 0 to 2.
TEST_F(BallTest, ThePreparedSequenceComesFirstThenRandomChoices) {
    dm_->ballDeliveryData = {{2, 1}, {0, 2}, {1, 0}};
    for (int i = 0; i < 3; ++i) {
        ball_->ballDeliveryIndex = i;
        ball_->SetBallDelivery();
        EXPECT_EQ(ball_->ballTypeID, dm_->ballDeliveryData[static_cast<std::size_t>(i)].ballType);
        EXPECT_EQ(ball_->ballSpeedID, dm_->ballDeliveryData[static_cast<std::size_t>(i)].ballSpeed);
    }
    // A fixed seed makes the 200 draws repeatable, so whether all nine pairs turn up does not vary
    // from run to run.
    vb::Util::Seed(7);
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 200; ++i) {
        // Three entries occupy indexes 0 to 2, so 3 is the first one past the end.
        ball_->ballDeliveryIndex = 3;
        ball_->SetBallDelivery();
        ASSERT_GE(ball_->ballTypeID, 0);
        ASSERT_LT(ball_->ballTypeID, 3);
        ASSERT_GE(ball_->ballSpeedID, 0);
        ASSERT_LT(ball_->ballSpeedID, 3);
        seen.insert({ball_->ballTypeID, ball_->ballSpeedID});
    }
    EXPECT_EQ(seen.size(), 9u);  // both chosen, independently
    dm_->ballDeliveryData.clear();
    // Index 0 would be a valid entry in a filled list; with the list empty it must fall back to a
    // random choice.
    ball_->ballDeliveryIndex = 0;
    std::set<int> types;
    for (int i = 0; i < 100; ++i) {
        ball_->SetBallDelivery();
        types.insert(ball_->ballTypeID);
    }
    EXPECT_EQ(types.size(), 3u);
}

TEST_F(BallTest, TheSameSeedGivesTheSameDeliveries) {
    // Without prepared entries every pick comes from the random generator, which is what the seed
    // controls.
    dm_->ballDeliveryData.clear();
    auto run = [&] {
        vb::Util::Seed(42);
        std::vector<int> picks;
        for (int i = 0; i < 20; ++i) {
            ball_->SetBallDelivery();
            // Folds the pair into one number without overlap, because the speed stays below 3:
            // type 2 with speed 1 becomes 7.
            picks.push_back(ball_->ballTypeID * 3 + ball_->ballSpeedID);
        }
        return picks;
    };
    // Each run seeds again before drawing; without that the second would carry on from where the
    // first stopped.
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace matchtest
