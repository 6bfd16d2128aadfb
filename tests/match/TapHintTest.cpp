/*
 * Checks when the tap hint is visible during an innings and how having seen it is stored. Make()
 * builds a scene with a ball, a label and a hint wired to that label; the tests then drive the
 * ball and the player controller by hand and read the label's active flag. The seen mark lives in
 * the engine settings, which outlast ResetEngine(), so a reset followed by Make() acts as the next
 * innings.
 */
#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/ui/Text.h"
#include "match/Ball.h"
#include "match/PlayerController.h"
#include "match/TapHint.h"

namespace matchtest {
namespace {

class TapHintTest : public MatchFixture {
protected:
    void Make() {
        Build([&] {
            ball_ = AddBall();
            AddAudioManager();
            engine::SceneObject* label = engine::SceneObject::Create("HintLabel");
            text_ = label->AddComponent<engine::ui::Text>();
            hint_ = engine::SceneObject::Create("Hint")->AddComponent<vb::TapHint>();
            hint_->text = text_;
        });
        Frame();
    }
    bool Shown() const { return text_->sceneObject().IsActive(); }
    vb::Ball* ball_ = nullptr;
    engine::ui::Text* text_ = nullptr;
    vb::TapHint* hint_ = nullptr;
};

TEST_F(TapHintTest, ANewPlayersFirstBallSaysWhenToTapUntilTheBallIsPlayed) {
    Make();
    EXPECT_FALSE(Shown());
    ball_->OnBowl();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(text_->text(), "TAP JUST BEFORE THE BALL REACHES THE BAT");
    vb::PlayerController::ChangeShotState(vb::ShotState::PerfectShot);
    EXPECT_FALSE(Shown());
    // The next ball of the innings has no hint.
    ball_->resetBall();
    ball_->OnBowl();
    EXPECT_FALSE(Shown());
    // Stored as seen when the innings' scene ends, not in the middle of play.
    EXPECT_FALSE(engine::Settings::HasKey(vb::TapHint::SEEN_KEY));
    ResetEngine();
    EXPECT_EQ(engine::Settings::GetInt(vb::TapHint::SEEN_KEY, 0), 1);
}

TEST_F(TapHintTest, ItGoesWithAMissedOrSettledBallAndNeverComesBack) {
    // The reset at the top of the second pass ends the first innings' scene and so stores the
    // mark: the hint shows for innings 0 and stays hidden for innings 1.
    for (int innings = 0; innings < 2; ++innings) {
        ResetEngine();
        Make();
        ball_->OnBowl();
        EXPECT_EQ(Shown(), innings == 0) << innings;
        if (innings == 0) {
            vb::PlayerController::OnSwingOver.Raise();
            EXPECT_FALSE(Shown());
        }
    }
    // A settled delivery takes it away too.
    engine::Settings::SetInt(vb::TapHint::SEEN_KEY, 0);
    // The mark went back to 0 while the second innings' scene, whose hint never showed, was still
    // up. Ending that scene must not store 1 again, or the hint would not show below.
    ResetEngine();
    Make();
    ball_->OnBowl();
    ASSERT_TRUE(Shown());
    ball_->resetBall();
    Frame();
    EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace matchtest
