/*
 * Checks what a delivery is worth once the ball meets a scoring zone, a fielder, the stumps or a
 * boundary. Make() builds the scene with the zones a test asks for, Strike() or Bowl() starts a
 * delivery, and the test steps frames until the ball is back at rest. It then reads the runs from
 * the data manager, the out and can-bowl flags from the game manager's static state, and the
 * pop-up from the zone itself. No batsman is built, so Strike() stands in for the bat. A second
 * delivery in the same test has to wait until the first one's pop-up has finished.
 */
#include <gtest/gtest.h>

#include <functional>

#include "MatchFixture.h"
#include "engine/SceneObject.h"
#include "engine/animation/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "match/Ball.h"
#include "match/Boundary.h"
#include "match/CameraController.h"
#include "match/DataManager.h"
#include "match/GameManager.h"
#include "match/PlayerController.h"
#include "match/ScoreObject.h"
#include "tween/TweenTransforms.h"

namespace matchtest {
namespace {

// Object types handed to AddZone and AddBoundary. The type alone does not decide an out: a kOut
// boundary still adds its runs, and a kOut zone also depends on its name.
constexpr int kScore = 0, kOut = 1;

class ScoringTest : public MatchFixture {
protected:
    // The zones callback runs last inside Build(), so zones are created together with the ball and
    // the managers. Build() has returned before Make() does, so pointers the callback assigns by
    // reference are ready for the test.
    void Make(const std::function<void()>& zones) {
        Build([&] {
            cam_ = AddCamera();
            ball_ = AddBall();
            cam_->ball = ball_;
            AddGameManager();
            dm_ = AddDataManager();
            AddAudioManager();
            zones();
        });
        Frame();
        vb::GameManager::SetStartGame(true);
    }
    // Releases the ball and, a few frames on, plays it as the bat would: the shadow goes, the
    // shot is announced and the ball flies at angle.
    void Strike(float angle, bool perfect) {
        // Three frames at 4 units a second take the ball from y = 2 to about 1.8, which is why the
        // side zones are centred on y = 1.8. Angles turn anticlockwise from straight up the pitch:
        // 90 flies to negative x, 180 down, 270 to positive x.
        Bowl();
        Frames(3);
        vb::Ball::SetHitAngle(angle);
        ball_->shadow->SetActive(false);
        vb::Ball::SetHasCollided(true);
        vb::PlayerController::ChangeShotState(perfect ? vb::ShotState::PerfectShot
                                                      : vb::ShotState::EarlyShot);
    }
    void Bowl() {
        // CanBowl stays true while a delivery is in progress and turns false when it is over, so
        // tests read false as "the next ball may come".
        vb::GameManager::SetCanBowl(true);
        // Clears the flag a previous perfect shot left behind, so each delivery starts as not
        // perfect.
        vb::GameManager::SetIsPerfectHit(false);
        ball_->OnBowl();
    }
    bool AtRest() const { return ball_->positionIndex == 0 && !ball_->isBowling; }
    static std::string_view StateOf(vb::ScoreObject* z) {
        return z->animator->GetCurrentAnimatorStateInfo(0).name;
    }

    vb::CameraController* cam_ = nullptr;
    vb::Ball* ball_ = nullptr;
    vb::DataManager* dm_ = nullptr;
};

TEST_F(ScoringTest, APerfectShotIntoAZoneScoresItsPerfectRunsAndHoldsTheNextBallForThePopup) {
    vb::ScoreObject* zone = nullptr;
    Make([&] { zone = AddZone("Four", kScore, {-2, 1.8f}, {0.5f, 1}, 2, 4, "TWO", "FOUR!"); });
    EXPECT_FALSE(zone->textMeshRender->enabled());
    const engine::Vector3 rest = zone->textMeshRender->transform().position();
    Strike(90, /*perfect=*/true);
    // FramesUntil gives 0 if the ball was already at rest and -1 if it never got there, so asking
    // for more than 0 rules out both.
    ASSERT_GT(FramesUntil([&] { return AtRest(); }), 0);
    EXPECT_EQ(dm_->TotalScore, 4);
    EXPECT_EQ(dm_->num4Runs, 1);
    EXPECT_EQ(dm_->num2Runs, 0);
    EXPECT_EQ(dm_->text->text(), "RUNS:4");
    EXPECT_EQ(zone->textMesh->text(), "FOUR!");
    EXPECT_TRUE(zone->textMeshRender->enabled());
    EXPECT_EQ(StateOf(zone), "Hit");
    EXPECT_EQ(Plays("Score"), 1);
    EXPECT_FALSE(ball_->hasCollided);
    // The pop-up rises half a unit over two seconds; until then the delivery is not over.
    Frames(60);
    // One second into the two-second rise of 0.5 units, the text should be 0.25 higher; the
    // tolerance covers a frame or so of drift.
    EXPECT_NEAR(zone->textMeshRender->transform().position().y, rest.y + 0.25f, 0.03);
    EXPECT_TRUE(vb::GameManager::CanBowl());
    EXPECT_FALSE(cam_->canResetCamera);
    // 60 + 62 = 122 frames, just past the 120 that two seconds take.
    Frames(62);
    EXPECT_FALSE(vb::GameManager::CanBowl());
    // The camera may still be waiting to reset or may already have arrived at its end position;
    // either shows that the delivery was closed.
    EXPECT_TRUE(cam_->canResetCamera ||
                engine::Vector3::Approximately(cam_->transform().position(), cam_->endPosition));
    EXPECT_FALSE(zone->textMeshRender->enabled());
    EXPECT_EQ(StateOf(zone), "Idle");
    // The text must return to where it started and the tween's done flag must be cleared,
    // otherwise a second hit on this zone could not show its pop-up the same way.
    EXPECT_TRUE(engine::Vector3::Approximately(zone->textMeshRender->transform().position(), rest));
    EXPECT_FALSE(zone->tweenScoreUI->isDone);
}

TEST_F(ScoringTest, AnEarlyShotIntoAZoneScoresItsEarlyRuns) {
    vb::ScoreObject* zone = nullptr;
    Make([&] { zone = AddZone("Two", kScore, {-2, 1.8f}, {0.5f, 1}, 2, 4, "TWO", "FOUR!"); });
    Strike(90, /*perfect=*/false);
    ASSERT_GT(FramesUntil([&] { return AtRest(); }), 0);
    EXPECT_EQ(dm_->TotalScore, 2);
    EXPECT_EQ(dm_->num2Runs, 1);
    EXPECT_EQ(zone->textMesh->text(), "TWO");
}

TEST_F(ScoringTest, AFielderCatchesAnEarlyShotButNotAPerfectOne) {
    vb::ScoreObject* fielder = nullptr;
    vb::ScoreObject* behind = nullptr;
    Make([&] {
        fielder = AddZone("Fielder", kOut, {-2, 1.8f}, {0.5f, 1});
        // Straight behind the fielder on the ball's line, so it can only score if the fielder lets
        // the ball through.
        behind = AddZone("Deep", kScore, {-4, 1.8f}, {0.5f, 1}, 3, 3, "THREE", "THREE");
    });
    Strike(90, /*perfect=*/true);
    ASSERT_GT(FramesUntil([&] { return AtRest(); }), 0);
    EXPECT_FALSE(vb::GameManager::IsPlayerOut());
    EXPECT_EQ(StateOf(fielder), "Idle");
    EXPECT_EQ(dm_->TotalScore, 3);  // it flew on past him
    // Lets the two-second pop-up of the deep zone (120 frames) finish before the next ball.
    Frames(130);

    Strike(90, /*perfect=*/false);
    ASSERT_GT(FramesUntil([&] { return AtRest(); }), 0);
    EXPECT_TRUE(vb::GameManager::IsPlayerOut());
    EXPECT_FALSE(vb::GameManager::CanBowl());
    EXPECT_EQ(StateOf(fielder), "Hit");
    EXPECT_TRUE(fielder->textMeshRender->enabled());
    EXPECT_EQ(dm_->TotalScore, 3);
    EXPECT_EQ(StateOf(behind), "Idle");
}

TEST_F(ScoringTest, TheStumpsGetAnUnplayedBallOutAndIgnoreAPlayedOne) {
    vb::ScoreObject* stumps = nullptr;
    // The trigger spans y from -1.05 to -0.75 and so contains the last point of the ball's path,
    // (0, -1): an unplayed ball always reaches it.
    Make([&] { stumps = AddZone("Stump1", kOut, {0, -0.9f}, {1, 0.3f}); });
    Strike(180, /*perfect=*/false);  // played, straight down through them
    Frames(120);
    EXPECT_FALSE(vb::GameManager::IsPlayerOut());
    EXPECT_EQ(StateOf(stumps), "Idle");

    // Ends the played delivery by hand. The shadow is then hidden on purpose, so that the release
    // itself has to bring it back.
    ball_->resetBall();
    ball_->shadow->SetActive(false);
    Bowl();  // the release shows the shadow again; unplayed
    ASSERT_GT(FramesUntil([&] { return AtRest(); }), 0);
    EXPECT_TRUE(vb::GameManager::IsPlayerOut());
    EXPECT_FALSE(vb::GameManager::CanBowl());
    EXPECT_EQ(StateOf(stumps), "Hit");
}

TEST_F(ScoringTest, OutObjectsWithOtherNamesDoNothing) {
    vb::ScoreObject* other = nullptr;
    // Same type, place and size as the stumps in the test above; only the name differs, so the
    // name must be what makes the difference.
    Make([&] { other = AddZone("Umpire", kOut, {0, -0.9f}, {1, 0.3f}); });
    Bowl();
    // An unplayed ball needs about 0.5 s to the pitch and 0.5 s beyond it, so two seconds cover
    // the whole path. Nothing closes the delivery, hence CanBowl stays true.
    Frames(120);
    EXPECT_FALSE(vb::GameManager::IsPlayerOut());
    EXPECT_TRUE(vb::GameManager::CanBowl());
    EXPECT_EQ(StateOf(other), "Idle");
    EXPECT_FALSE(other->textMeshRender->enabled());
}

TEST_F(ScoringTest, BoundariesShowTheTextOfTheLatestShot) {
    vb::Boundary *left = nullptr, *right = nullptr, *dead = nullptr;
    Make([&] {
        left = AddBoundary("Left", kScore, {-3, 1.8f}, {0.5f, 4}, 4, 6);
        right = AddBoundary("Right", kScore, {3, 1.8f}, {0.5f, 4}, 4, 6);
        dead = AddBoundary("Dead", kOut, {0, 4.5f}, {4, 0.5f}, 2, 2);
    });
    Strike(90, /*perfect=*/true);
    // No frame has run since the shot was announced, so the texts come from the announcement and
    // not from contact. The out boundary keeps "OUT!" whatever its runs are.
    EXPECT_EQ(left->textMesh->text(), "6 RUNS!");
    EXPECT_EQ(right->textMesh->text(), "6 RUNS!");
    EXPECT_EQ(dead->textMesh->text(), "OUT!");
    ASSERT_GT(FramesUntil([&] { return AtRest(); }), 0);
    EXPECT_EQ(dm_->TotalScore, 6);
    EXPECT_EQ(dm_->num6Runs, 1);
    EXPECT_TRUE(left->textMeshRender->enabled());
    EXPECT_FALSE(right->textMeshRender->enabled());
    EXPECT_EQ(Plays("Cheer"), 1);
    // Its own tween (1 s here), then the next ball may come.
    EXPECT_TRUE(vb::GameManager::CanBowl());
    Frames(65);
    EXPECT_FALSE(vb::GameManager::CanBowl());
    EXPECT_FALSE(left->textMeshRender->enabled());

    // The next ball, an early one: every boundary shows the new text.
    Strike(270, /*perfect=*/false);
    EXPECT_EQ(left->textMesh->text(), "4 RUNS!");
    EXPECT_EQ(right->textMesh->text(), "4 RUNS!");
    ASSERT_GT(FramesUntil([&] { return AtRest(); }), 0);
    EXPECT_EQ(dm_->TotalScore, 10);
    EXPECT_EQ(dm_->num4Runs, 1);
    Frames(65);

    // The out boundary shows "OUT!", adds its runs, and the innings goes on.
    Strike(0, /*perfect=*/false);
    ASSERT_GT(FramesUntil([&] { return AtRest(); }), 0);
    EXPECT_TRUE(dead->textMeshRender->enabled());
    EXPECT_EQ(dead->textMesh->text(), "OUT!");
    EXPECT_EQ(dm_->TotalScore, 12);
    EXPECT_FALSE(vb::GameManager::IsPlayerOut());
}

TEST_F(ScoringTest, RunsCounterTalliesOnlyScoringStrokes) {
    Make([] {});
    // 5, 0, -1 and 7 have no tally and must leave the others alone; 2 comes twice, to show that
    // the tallies add up.
    for (int runs : {1, 2, 3, 4, 6, 5, 0, -1, 7, 2}) dm_->RunsCounter(runs);
    EXPECT_EQ(dm_->num1Run, 1);
    EXPECT_EQ(dm_->num2Runs, 2);
    EXPECT_EQ(dm_->num3Runs, 1);
    EXPECT_EQ(dm_->num4Runs, 1);
    EXPECT_EQ(dm_->num6Runs, 1);
}

TEST_F(ScoringTest, TheBestScoreOnlyRisesAndTheLabelFollowsTheTotal) {
    Make([] {});
    dm_->highScore = 20;
    dm_->SetTotalScore(12);
    EXPECT_EQ(dm_->HighScore(), 20);
    EXPECT_EQ(dm_->text->text(), "RUNS:12");
    // SetTotalScore replaces the total and does not add to it: after 12 and then 25 the total is
    // 25, not 37. Only the second value beats the best score of 20.
    dm_->SetTotalScore(25);
    EXPECT_EQ(dm_->HighScore(), 25);
    EXPECT_EQ(dm_->totalScore(), 25);
}

}  // namespace
}  // namespace matchtest
