#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "MatchFixture.h"
#include "engine/SceneObject.h"
#include "engine/animation/Animator.h"
#include "match/Ball.h"
#include "match/CameraController.h"
#include "match/GameManager.h"
#include "match/InputHandler.h"
#include "match/PlayerController.h"

namespace matchtest {
namespace {

class PlayerControllerTest : public MatchFixture {
protected:
    void Make(float markerSpeed, float markerAngle = 0, float reach = 0) {
        Build([&] {
            cam_ = AddCamera();
            ball_ = AddBall();
            cam_->ball = ball_;
            AddGameManager();
            AddAudioManager();
            batsman_ = AddBatsman("Batsman", markerSpeed, reach);
            batsman_->angleMarket->transform().SetLocalEulerAngles({0, 0, markerAngle});
        });
        shots_.clear();
        connection_ = vb::PlayerController::OnShotStateChanged.Subscribe([this](vb::ShotState s) {
            shots_.push_back(s);
            perfectWhenRaised_.push_back(vb::GameManager::IsPerfectHit());
        });
        Frame();
    }
    std::string_view State() const { return batsman_->animator->GetCurrentAnimatorStateInfo(0).name; }

public:
    // One delivery per tap frame from the release: '-' not played, 'P' perfect, 'e' early.
    std::string Row(float reach, float afterPitch) {
        std::string row;
        for (int tap = 10; tap <= 45; ++tap) {
            ResetEngine();
            Make(0, 10, reach);
            for (auto& s : ball_->ballSpeed) s.speed[2] = afterPitch;
            Deliver(static_cast<float>(tap) / 60);
            row += shots_.empty() ? '-' : shots_[0] == vb::ShotState::PerfectShot ? 'P' : 'e';
        }
        return row;
    }

protected:
    // Releases the ball and taps tapAfter seconds later (negative: no tap); runs 1.5 s.
    void Deliver(float tapAfter) {
        ball_->OnBowl();
        const int tapFrame = tapAfter < 0 ? -1 : static_cast<int>(std::lround(tapAfter * 60));
        for (int i = 0; i < 90; ++i) {
            if (i == tapFrame) vb::InputHandler::OnTap.Raise();
            Frame();
        }
    }

    vb::CameraController* cam_ = nullptr;
    vb::Ball* ball_ = nullptr;
    vb::PlayerController* batsman_ = nullptr;
    std::vector<vb::ShotState> shots_;
    std::vector<bool> perfectWhenRaised_;
    engine::Connection connection_;
};

TEST_F(PlayerControllerTest, TheMarkerTurnsSixSecondsOneWayThenReversesEveryFive) {
    Make(36);
    const float start = batsman_->MarkerAngle();
    Frames(360);  // six seconds from the first step
    EXPECT_NEAR(batsman_->MarkerAngle(), start + 216, 0.7);
    EXPECT_FLOAT_EQ(batsman_->markerRotationSpeed, -36);
    Frames(300);
    EXPECT_NEAR(batsman_->MarkerAngle(), start + 36, 1.4);
    EXPECT_FLOAT_EQ(batsman_->markerRotationSpeed, 36);
    Frames(300);
    EXPECT_NEAR(batsman_->MarkerAngle(), start + 216, 2.1);
    // Paused, it holds, and so does its clock.
    engine::Time::SetTimeScale(0);
    const float held = batsman_->MarkerAngle();
    Frames(600);
    EXPECT_FLOAT_EQ(batsman_->MarkerAngle(), held);
    EXPECT_FLOAT_EQ(batsman_->markerRotationSpeed, -36);
}

struct SwingCase {
    float angle;
    const char* state;
};

class SwingTest : public PlayerControllerTest, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(SwingTest, ATapStartsTheSwingOfTheMarkersSector) {
    const SwingCase& c = GetParam();
    Make(0, c.angle);
    EXPECT_EQ(State(), "Player-Idle");
    batsman_->isPerfectShot = true;
    vb::InputHandler::OnTap.Raise();
    EXPECT_FALSE(batsman_->isPerfectShot);
    Frame();
    EXPECT_EQ(State(), c.state);
    Frames(20);  // the swing is over and back to idle
    EXPECT_EQ(State(), "Player-Idle");
    EXPECT_TRUE(batsman_->isPerfectShot);  // it stays true until the next tap
}

INSTANTIATE_TEST_SUITE_P(Sectors, SwingTest,
                         ::testing::Values(SwingCase{0, "Shot 4"}, SwingCase{45, "Shot 5"},
                                           SwingCase{120, "Shot 2"}, SwingCase{180, "Shot 3"},
                                           SwingCase{240, "Shot 1"}, SwingCase{300, "Shot 6"}));

TEST_F(PlayerControllerTest, ATapOnTheBatsmanOffTheFieldChangesNothing) {
    Make(0);
    batsman_->sceneObject().SetActive(false);
    vb::InputHandler::OnTap.Raise();
    batsman_->SetAnimatorIndex(3);
    EXPECT_EQ(batsman_->animator->GetInteger("Shot"), 0);
}

TEST_F(PlayerControllerTest, ABallReachingTheIdleBatIsNotPlayed) {
    Make(0);
    Deliver(-1);
    EXPECT_TRUE(shots_.empty());
    EXPECT_FALSE(ball_->hasCollided);
    EXPECT_TRUE(ball_->shadow->IsActive());
    EXPECT_EQ(Plays("BatNormalHit"), 0);
    EXPECT_TRUE(engine::Vector3::Approximately(ball_->transform().position(), {0, -1, 0}));  // it went on
}

// A swing that is over before the ball comes is announced once for that ball; a ball left
// alone, or a swing from before the release, is not a too-early swing.
TEST_F(PlayerControllerTest, ASwingOverBeforeTheBallComesIsAnnouncedOnce) {
    const struct {
        float tapAfter;  // seconds after the release; negative: none
        bool tapBeforeRelease;
        int announced;
    } cases[] = {{0.2f, false, 1}, {-1, false, 0}, {-1, true, 0}};
    for (const auto& c : cases) {
        ResetEngine();
        Make(0, 10);
        int announced = 0;
        engine::Connection swing = vb::PlayerController::OnSwingOver.Subscribe([&] { ++announced; });
        if (c.tapBeforeRelease) {
            vb::InputHandler::OnTap.Raise();
            Frames(30);  // the whole swing, before the ball is bowled
        }
        Deliver(c.tapAfter);
        EXPECT_EQ(announced, c.announced) << c.tapAfter << " " << c.tapBeforeRelease;
        EXPECT_TRUE(shots_.empty());
        EXPECT_FALSE(ball_->hasCollided);
    }
}

TEST_F(PlayerControllerTest, ContactBeforeThePerfectMomentIsAnEarlyShot) {
    Make(0, 300);
    // The ball meets the bat's trigger 0.6 s after release; the swing starts 0.05 s before.
    Deliver(0.55f);
    ASSERT_EQ(shots_.size(), 1u);  // later overlaps of the same delivery are ignored
    EXPECT_EQ(shots_[0], vb::ShotState::EarlyShot);
    EXPECT_FALSE(vb::GameManager::IsPerfectHit());
    EXPECT_FLOAT_EQ(ball_->hitAngle, 300);
    EXPECT_FALSE(ball_->shadow->IsActive());
    EXPECT_EQ(Plays("BatNormalHit"), 1);
    EXPECT_TRUE(ball_->hasCollided);
    // It flies along (sqrt(3)/2, 1/2).
    engine::Vector3 p = ball_->transform().position();
    EXPECT_GT(p.x, 2);
    EXPECT_NEAR(p.y - (-0.2f), p.x / std::sqrt(3.0f), 0.15);
}

// Physics steps (50 a second) and frames (60) drift against each other; what the player's
// tap earns must not depend on where in that cycle the ball was bowled.
TEST_F(PlayerControllerTest, ThePerfectWindowDoesNotMoveWithThePhaseOfThePhysicsSteps) {
    auto outcomes = [&](int phase) {
        std::string row;
        for (int tap = 12; tap <= 40; ++tap) {
            ResetEngine();
            Make(0, 10);
            Frames(phase);
            Deliver(static_cast<float>(tap) / 60);
            row += shots_.empty() ? '-' : shots_[0] == vb::ShotState::PerfectShot ? 'P' : 'e';
        }
        return row;
    };
    const std::string first = outcomes(0);
    // Too early (the swing is over), perfect, then late (met before the perfect moment).
    EXPECT_NE(first.find('-'), std::string::npos) << first;
    EXPECT_NE(first.find('P'), std::string::npos) << first;
    EXPECT_NE(first.find('e'), std::string::npos) << first;
    EXPECT_LT(first.find('P'), first.find('e')) << first;
    for (int phase = 1; phase < 6; ++phase)  // the six frames of a step cycle
        EXPECT_EQ(outcomes(phase), first) << "phase " << phase;
}

// Tap by tap (one per frame after the release), what a ball coming off the pitch at the given
// speed earns: '-' not played, 'P' perfect, 'e' early.
std::string OutcomeRow(PlayerControllerTest& t, float reach, float afterPitch);

// A bat that reaches further up the pitch from the perfect moment meets a ball there at once:
// the tap is perfect although the ball would reach the bat at rest before the perfect moment.
TEST_F(PlayerControllerTest, TheBatsReachMeetsTheBallAtThePerfectMoment) {
    // The ball pitches at 0.5 s and comes on at 2 units/s: it touches the bat at rest (top at
    // -0.3) at 0.6 s and the reach (0.16 further up) at 0.52 s. A tap at 0.45 s reaches its
    // perfect moment (1/7 s in) at 0.593 s: the reach meets the ball there, the bat at rest at
    // 0.6 s; both after the perfect moment.
    for (float reach : {0.0f, 0.16f}) {
        ResetEngine();
        Make(0, 10, reach);
        Deliver(0.45f);
        ASSERT_EQ(shots_.size(), 1u) << reach;
        EXPECT_EQ(shots_[0], vb::ShotState::PerfectShot) << reach;
    }
    // Earlier taps: the swing is over before the ball reaches the bat at rest, but its reach
    // met the ball after the perfect moment. A tap perfect without the reach is perfect with it.
    int reachOnly = 0;
    for (int tap = 18; tap <= 36; ++tap) {
        ResetEngine();
        Make(0, 10, 0);
        Deliver(static_cast<float>(tap) / 60);
        const bool still = !shots_.empty() && shots_[0] == vb::ShotState::PerfectShot;
        ResetEngine();
        Make(0, 10, 0.16f);
        Deliver(static_cast<float>(tap) / 60);
        const bool reaching = !shots_.empty() && shots_[0] == vb::ShotState::PerfectShot;
        EXPECT_TRUE(reaching || !still) << "tap frame " << tap << ": perfect without the reach only";
        reachOnly += reaching && !still;
    }
    EXPECT_GE(reachOnly, 3);  // 0.08 s through the reach at 2 units/s: about five frames
}

// With a bat that stays put, the window is the swing's (length - perfect moment) whatever the
// ball; with a reach, the ball's time through it adds to the window, less the faster it comes.
TEST_F(PlayerControllerTest, WithAReachThePerfectWindowNarrowsWithTheBallsSpeed) {
    auto perfectTaps = [&](float reach, float afterPitch) {
        const std::string row = OutcomeRow(*this, reach, afterPitch);
        EXPECT_LT(row.find('P'), row.find('e')) << row;
        return static_cast<int>(std::count(row.begin(), row.end(), 'P'));
    };
    const int stillSlow = perfectTaps(0, 2), stillFast = perfectTaps(0, 4);
    EXPECT_NEAR(stillSlow, stillFast, 1);
    const int slow = perfectTaps(0.16f, 2), fast = perfectTaps(0.16f, 4);
    // 0.08 s through the reach at 2 units/s, 0.04 s at 4: about five frames and two more taps.
    EXPECT_GE(slow, stillSlow + 4);
    EXPECT_GE(fast, stillFast + 1);
    EXPECT_GE(slow, fast + 2);
}

std::string OutcomeRow(PlayerControllerTest& t, float reach, float afterPitch) {
    return t.Row(reach, afterPitch);
}

TEST_F(PlayerControllerTest, ContactAfterThePerfectMomentIsAPerfectShot) {
    Make(0, 10);
    Deliver(0.4f);
    ASSERT_EQ(shots_.size(), 1u);
    EXPECT_EQ(shots_[0], vb::ShotState::PerfectShot);
    // Subscribers run before the flag is set; it holds afterwards.
    EXPECT_FALSE(perfectWhenRaised_[0]);
    EXPECT_TRUE(vb::GameManager::IsPerfectHit());
    EXPECT_FLOAT_EQ(ball_->hitAngle, 10);
    EXPECT_EQ(Plays("BatNormalHit"), 1);  // the same sound for both kinds
    EXPECT_EQ(batsman_->splatAnimator->GetCurrentAnimatorStateInfo(0).name, "Idle");  // played, and done
}

TEST_F(PlayerControllerTest, TheHitEffectPlaysAtContact) {
    Make(0, 10);
    ball_->OnBowl();
    int frames = 0;
    for (; frames < 90 && shots_.empty(); ++frames) {
        if (frames == 24) vb::InputHandler::OnTap.Raise();
        Frame();
    }
    ASSERT_EQ(shots_.size(), 1u);
    EXPECT_EQ(batsman_->splatAnimator->GetCurrentAnimatorStateInfo(0).name, "Play");
}

}  // namespace
}  // namespace matchtest
