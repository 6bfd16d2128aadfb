/*
 * Drives the innings rules: state changes and their time-scale effects, the choice of batsman, the
 * carried score, the cycle of bowling and settling a ball, and the message shown for a shot. The
 * plain tests build just the parts they need, while the delivery tests share a scene whose camera
 * already stands at the play position. Tests arrange static state or raise events, run frames
 * where needed, then read flags, settings or the fixture's delivery count.
 */
#include <gtest/gtest.h>

#include <functional>

#include "MatchFixture.h"
#include "bridge/VexaBridge.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Text.h"
#include "match/Ball.h"
#include "match/Bowler.h"
#include "match/CameraController.h"
#include "match/DataManager.h"
#include "match/GameManager.h"
#include "match/PlayerController.h"
#include "tween/TweenAlpha.h"
#include "tween/TweenTransforms.h"

namespace matchtest {
namespace {

using GS = vb::GameManager::GameState;

class GameManagerTest : public MatchFixture {};

TEST_F(GameManagerTest, StateEffectsComeAfterTheEventInSubscriptionOrder) {
    struct Case {
        GS state;
        float scaleBefore, scaleAfter;
    } cases[] = {{GS::Paused, 1, 0},          {GS::InGame, 0, 1},        {GS::StartMenu, 0.5f, 0.5f},
                 {GS::StartGame, 0.5f, 0.5f}, {GS::Restart, 0.5f, 0.5f}, {GS::CountDown, 0.5f, 0.5f}};
    // Each scaleBefore differs from what an effect would set, and 0.5 marks the states that must
    // leave the scale alone.
    for (const auto& c : cases) {
        engine::Time::SetTimeScale(c.scaleBefore);
        std::vector<std::string> seen;
        auto first = vb::GameManager::OnGameStateChanged.Subscribe([&](GS s) {
            // The handler records the time scale at the moment it runs, which shows whether the
            // effect came before or after it.
            seen.push_back("first:" + std::to_string(static_cast<int>(s)) + "@" +
                           std::to_string(engine::Time::timeScale()));
        });
        auto second = vb::GameManager::OnGameStateChanged.Subscribe([&](GS) { seen.push_back("second"); });
        vb::GameManager::ChangeGameState(c.state);
        // Both handlers refer to this round's seen, so they are disconnected before it goes out of
        // scope.
        first.Disconnect();
        second.Disconnect();
        ASSERT_EQ(seen.size(), 2u) << static_cast<int>(c.state);
        // Subscribers ran at the old time scale, then the effect applied.
        EXPECT_EQ(seen[0],
                  "first:" + std::to_string(static_cast<int>(c.state)) + "@" + std::to_string(c.scaleBefore));
        EXPECT_EQ(seen[1], "second");
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.scaleAfter) << static_cast<int>(c.state);
    }
    // Without subscribers the effect still applies.
    engine::Time::SetTimeScale(1);
    vb::GameManager::ChangeGameState(GS::Paused);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
}

TEST_F(GameManagerTest, TogglePlayerShowsTheSecondEntryForIndexZeroAndStoresTheIndex) {
    engine::SceneObject *p0 = nullptr, *p1 = nullptr, *k0 = nullptr, *k1 = nullptr;
    vb::GameManager* gm = nullptr;
    Build([&] {
        p0 = engine::SceneObject::Create("P0");
        p1 = engine::SceneObject::Create("P1");
        k0 = engine::SceneObject::Create("K0");
        k1 = engine::SceneObject::Create("K1");
        gm = AddGameManager({p0, p1}, {k0, k1});
    });
    struct Case {
        int index;
        bool p0, p1, k0, k1;
    } cases[] = {{0, false, true, false, true}, {1, true, false, true, false}, {7, true, false, true, false}};
    // Index 0 shows the second entry, while both 1 and 7 show the first: the index picks a side
    // and is not used as a list position, yet 7 is stored as given.
    for (const auto& c : cases) {
        gm->playerIndex = c.index;
        gm->TogglePlayer();
        EXPECT_EQ(p0->IsActive(), c.p0) << c.index;
        EXPECT_EQ(p1->IsActive(), c.p1) << c.index;
        EXPECT_EQ(k0->IsActive(), c.k0) << c.index;
        EXPECT_EQ(k1->IsActive(), c.k1) << c.index;
        // The fallback of -1 matches no case, so a key that was never written fails the check.
        EXPECT_EQ(engine::Settings::GetInt("PlayerIndex", -1), c.index);
    }
}

TEST_F(GameManagerTest, SceneStartSendsTheGameLoadedEventHidesTheLabelAndEntersCountDown) {
    engine::SceneObject *p0 = nullptr, *p1 = nullptr;
    vb::GameManager* gm = nullptr;
    std::vector<GS> states;
    // Subscribed before the scene is built, so a state raised while the objects wake is caught
    // too.
    auto c = vb::GameManager::OnGameStateChanged.Subscribe([&](GS s) { states.push_back(s); });
    Build([&] {
        p0 = engine::SceneObject::Create("P0");
        p1 = engine::SceneObject::Create("P1");
        gm = AddGameManager({p0, p1}, {});
    });
    Frame();
    c.Disconnect();
    EXPECT_EQ(states, std::vector<GS>{GS::CountDown});
    EXPECT_FALSE(gm->gratification->sceneObject().IsActive());
    // CountDown toggled the players for index 0: the second one shows.
    EXPECT_FALSE(p0->IsActive());
    EXPECT_TRUE(p1->IsActive());
    EXPECT_EQ(engine::Settings::GetInt("CurrentScore", -1), 0);
}

TEST_F(GameManagerTest, AContinuedInningsRestoresTheBatsmanAndTheCarriedScore) {
    // Stored before the build, because the restored values are checked right after it, with no
    // frame in between.
    engine::Settings::SetInt("PlayerIndex", 1);
    engine::Settings::SetInt("CurrentScore", 37);
    engine::SceneObject *p0 = nullptr, *p1 = nullptr;
    vb::DataManager* dm = nullptr;
    Build([&] {
        AddBridge(/*continuedGame=*/true);
        p0 = engine::SceneObject::Create("P0");
        p1 = engine::SceneObject::Create("P1");
        AddGameManager({p0, p1}, {});
        dm = AddDataManager();
    });
    EXPECT_EQ(vb::GameManager::PlayerIndex(), 1);
    EXPECT_TRUE(p0->IsActive());
    EXPECT_FALSE(p1->IsActive());
    EXPECT_EQ(dm->TotalScore, 37);
    EXPECT_EQ(dm->text->text(), "RUNS:37");
    Frame();
    // Not cleared for a continued innings; the scene start keeps the stored batsman.
    EXPECT_EQ(engine::Settings::GetInt("CurrentScore", -1), 37);
    EXPECT_EQ(vb::GameManager::PlayerIndex(), 1);
    EXPECT_TRUE(p0->IsActive());
}

TEST_F(GameManagerTest, AFreshInningsClearsTheCarriedScoreAndKeepsTheLabel) {
    engine::Settings::SetInt("CurrentScore", 37);
    vb::DataManager* dm = nullptr;
    Build([&] {
        // A bridge is present here too; its flag is what marks the innings as fresh.
        AddBridge(/*continuedGame=*/false);
        AddGameManager();
        dm = AddDataManager();
    });
    EXPECT_EQ(engine::Settings::GetInt("CurrentScore", -1), 0);
    EXPECT_EQ(dm->TotalScore, 0);
    // AddDataManager writes RUNS:0 itself, so this shows that waking leaves the label as it was
    // built.
    EXPECT_EQ(dm->text->text(), "RUNS:0");
}

// The per-frame rule with the camera at its play position.
class DeliveryCycleTest : public MatchFixture {
protected:
    // Runs one frame for the scene start, then puts the camera straight at its end position, so
    // the tests skip the glide. The innings is not started yet: each test does that itself when it
    // is ready.
    void SetUp() override {
        MatchFixture::SetUp();
        Build([&] {
            cam_ = AddCamera();
            ball_ = AddBall();
            cam_->ball = ball_;
            bowler_ = AddBowler();
            gm_ = AddGameManager();
            AddDataManager();
            AddAudioManager();
        });
        Frame();
        cam_->transform().SetPosition(cam_->endPosition);
    }
    vb::CameraController* cam_ = nullptr;
    vb::Ball* ball_ = nullptr;
    vb::Bowler* bowler_ = nullptr;
    vb::GameManager* gm_ = nullptr;
};

TEST_F(DeliveryCycleTest, NothingIsBowledBeforeTheInningsStartsOrAwayFromThePlayPosition) {
    Frames(120);
    EXPECT_FALSE(vb::GameManager::CanBowl());
    EXPECT_EQ(deliveries_, 0);
    vb::GameManager::SetStartGame(true);
    // Being 0.01 off the play position is already enough to hold back the bowler.
    cam_->transform().SetPosition({0, 0, -4.01f});
    Frames(120);
    EXPECT_FALSE(vb::GameManager::CanBowl());
    EXPECT_EQ(deliveries_, 0);
}

TEST_F(DeliveryCycleTest, ArrivalBowlsOnceAndTheAnimationReleasesTheBall) {
    vb::GameManager::SetStartGame(true);
    // Set by hand so that the check below shows the new delivery clearing the flag.
    vb::GameManager::SetIsPerfectHit(true);
    Frame();
    EXPECT_TRUE(vb::GameManager::CanBowl());
    EXPECT_FALSE(vb::GameManager::IsPerfectHit());
    Frame();  // the bowler's animator takes the trigger at its next step
    EXPECT_TRUE(bowler_->bowlerAnimator->GetCurrentAnimatorStateInfo(0).IsName("Bowl"));
    EXPECT_EQ(deliveries_, 0);  // the release comes at the animation's moment
    Frames(40);
    EXPECT_EQ(deliveries_, 1);
    EXPECT_EQ(Plays("BallSwing"), 1);
    EXPECT_TRUE(ball_->isBowling);
    // While the delivery is unsettled the rule never bowls again, though the camera is there.
    Frames(600);
    // 600 frames are 10 s, far longer than the 40 frames within which the first release came.
    EXPECT_EQ(deliveries_, 1);
    // The delivery settles without an out: the next arrival bowls again.
    vb::GameManager::SetCanBowl(false);
    ball_->resetBall();
    Frames(60);
    EXPECT_EQ(deliveries_, 2);
}

// A struck ball that only the catch-all rope stops: the camera comes back and the next ball
// is bowled, rather than the innings waiting for ever.
TEST_F(DeliveryCycleTest, ABallTakenByTheRopeIsFollowedByTheNextBall) {
    // The box is 0.3 wide around x -3 and 6 high around y 0, so it covers x -3.15 to -2.85 and y
    // -3 to 3.
    AddTrigger("Rope", 12, {-3, 0}, {0.3f, 6});
    vb::GameManager::SetStartGame(true);
    // FramesUntil gives 0 if the condition already holds and -1 at its limit, so asking for more
    // than 0 rejects both.
    ASSERT_GT(FramesUntil([&] { return ball_->isBowling; }), 0);
    EXPECT_EQ(deliveries_, 1);
    vb::Ball::SetHitAngle(90);  // off to the left, into the rope
    vb::Ball::SetHasCollided(true);
    ASSERT_GT(FramesUntil([&] { return !ball_->isBowling; }), 0);
    EXPECT_FALSE(vb::GameManager::CanBowl());
    ASSERT_GT(FramesUntil([&] { return deliveries_ == 2; }, 600), 0);
    EXPECT_FALSE(vb::GameManager::IsPlayerOut());
    EXPECT_TRUE(vb::GameManager::StartGame());
}

TEST_F(DeliveryCycleTest, AnOutAtThePlayPositionEndsTheInningsAtTheNextStep) {
    vb::GameManager::SetStartGame(true);
    // With CanBowl false the rule is free to act, and the out flag must win over bowling a new
    // ball.
    vb::GameManager::SetCanBowl(false);
    vb::GameManager::SetIsPlayerOut(true);
    int gameOver = 0;
    auto c = vb::GameManager::OnGameStateChanged.Subscribe([&](GS s) { gameOver += s == GS::GameOver; });
    Frame();
    EXPECT_FALSE(vb::GameManager::StartGame());
    EXPECT_FALSE(vb::GameManager::IsPlayerOut());
    EXPECT_TRUE(cam_->endCameraTween->isPlaying);
    EXPECT_FLOAT_EQ(cam_->endCameraTween->delay, 0.5f);
    EXPECT_EQ(deliveries_, 0);
    // 0.5 s delay and the 1 s glide: then GameOver, once.
    Frames(80);
    // 81 frames are 1.35 s, under the 1.5 s of delay and glide; 20 more make about 1.68 s.
    EXPECT_EQ(gameOver, 0);
    Frames(20);
    EXPECT_EQ(gameOver, 1);
    EXPECT_TRUE(engine::Vector3::Approximately(cam_->transform().position(), {0, 0, -8}));
    Frames(120);
    EXPECT_EQ(gameOver, 1);
}

// Each ball's timing, as the player felt it: a bat that met the ball before the swing's
// perfect moment came through late; a swing over before the ball came was too early.
TEST_F(GameManagerTest, TheShotTextNamesTheTimingOfEachBall) {
    vb::GameManager* gm = nullptr;
    Build([&] { gm = AddGameManager(); });
    Frame();
    const struct {
        // Each entry raises the signal directly, with no batsman or ball in the scene, so the
        // manager's reaction is tested by itself.
        std::function<void()> happen;
        const char* text;
    } cases[] = {
        {[] { vb::PlayerController::ChangeShotState(vb::ShotState::EarlyShot); }, "LATE"},
        {[] { vb::PlayerController::ChangeShotState(vb::ShotState::PerfectShot); }, "PERFECT SHOT!"},
        {[] { vb::PlayerController::OnSwingOver.Raise(); }, "TOO EARLY"},
    };
    for (const auto& c : cases) {
        Frames(120);  // the last text has faded
        // The label must be hidden first, or the check after happen() could pass on the label left
        // from the case before.
        ASSERT_FALSE(gm->gratification->sceneObject().IsActive()) << c.text;
        c.happen();
        EXPECT_TRUE(gm->gratification->sceneObject().IsActive()) << c.text;
        EXPECT_EQ(gm->gratification->text(), c.text);
    }
}

TEST_F(GameManagerTest, APerfectShotShowsTheMessageUntilItsFadeEndsAndARepeatRestartsIt) {
    vb::GameManager* gm = nullptr;
    Build([&] { gm = AddGameManager(); });
    Frame();
    engine::SceneObject& label = gm->gratification->sceneObject();
    EXPECT_FALSE(label.IsActive());
    vb::PlayerController::ChangeShotState(vb::ShotState::PerfectShot);
    EXPECT_TRUE(label.IsActive());
    EXPECT_EQ(gm->gratification->text(), "PERFECT SHOT!");
    EXPECT_TRUE(vb::GameManager::IsPerfectHit());
    Frames(12);  // 0.2 s into the 0.4 s fade
    EXPECT_TRUE(label.IsActive());
    EXPECT_LT(gm->gratification->color().a, 1.0f);
    vb::PlayerController::ChangeShotState(vb::ShotState::PerfectShot);
    // This is 0.5 s after the first shot, past the end of its 0.4 s fade, so a visible label
    // proves the restart.
    Frames(18);  // 0.3 s after the restart: still fading
    EXPECT_TRUE(label.IsActive());
    Frames(12);
    EXPECT_FALSE(label.IsActive());
    // The finished flag has been reset, and the label was hidden with its alpha left at 0.
    EXPECT_FALSE(gm->tweenGratification->isDone);
    EXPECT_FLOAT_EQ(gm->gratification->color().a, 0);
}

}  // namespace
}  // namespace matchtest
