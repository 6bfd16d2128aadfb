// The "Game" scene's deliveries as the batsman meets them: the perfect window of every swing
// narrows as the ball comes faster, the three paths pitch, turn and arrive differently, and
// the window the scripted player works out is the one the game plays.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "HeadlessGameFixture.h"
#include "app/GameContent.h"
#include "app/ScriptedBatsman.h"
#include "engine/Application.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioBackend.h"
#include "match/Ball.h"
#include "match/DataManager.h"
#include "match/InputHandler.h"
#include "match/PlayerController.h"

namespace {

using app::ScriptedBatsman;
namespace vb = Velloran::Bastrow;

class DeliveryTimingTest : public testsupport::HeadlessGameFixture {
protected:
    // A fresh scene with the marker held at markerAngle, and one ball of the path and speed
    // released and moved one frame.
    void Release(int type, int speed, float markerAngle = 10) {
        ResetEngine();
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game"));
        Frame();
        batsman_ = engine::FindFirst<vb::PlayerController>();
        ball_ = vb::Ball::_instance;
        ASSERT_NE(batsman_, nullptr);
        ASSERT_NE(ball_, nullptr);
        batsman_->maxMarkerRotationSpeed = batsman_->markerRotationSpeed = 0;
        batsman_->angleMarket->transform().SetLocalEulerAngles({0, 0, markerAngle});
        vb::DataManager::instance->ballDeliveryData = {{type, speed}};
        ball_->ballDeliveryIndex = 0;
        ball_->OnBowl();
        releasedAt_ = engine::Time::time();
        Frame();
    }
    // Seconds from the release until the ball meets the bat at rest.
    double Arrival() const {
        return engine::Time::time() - releasedAt_ +
               static_cast<double>(ScriptedBatsman::SecondsToContact(*ball_, *batsman_));
    }

    vb::PlayerController* batsman_ = nullptr;
    vb::Ball* ball_ = nullptr;
    double releasedAt_ = 0;
};

}  // namespace

TEST_F(DeliveryTimingTest, EverySwingsPerfectWindowNarrowsAsTheBallComesFaster) {
    for (int type = 0; type < 3; ++type)
        for (int shot = 1; shot <= 6; ++shot) {
            float last = 1e9f;
            for (int speed = 0; speed < 3; ++speed) {
                Release(type, speed);
                const ScriptedBatsman::Window w = ScriptedBatsman::PerfectWindow(*ball_, *batsman_, shot);
                ASSERT_FALSE(w.empty()) << type << " " << speed << " " << shot;
                // Slow to medium to fast: at least 8 ms narrower each time.
                EXPECT_LT(w.width(), last - 0.008f)
                    << "path " << type << ", speed " << speed << ", shot " << shot;
                last = w.width();
            }
        }
}

TEST_F(DeliveryTimingTest, TheThreePathsPitchTurnAndArriveDifferently) {
    Release(1, 0);
    const auto& paths = ball_->ballType;
    ASSERT_EQ(paths.size(), 3u);
    for (std::size_t a = 0; a < 3; ++a)
        for (std::size_t b = a + 1; b < 3; ++b)
            EXPECT_GT(engine::Vector3::Distance(paths[a].path[1], paths[b].path[1]), 0.25f)
                << paths[a].type << " and " << paths[b].type << " pitch too close";
    // The spinners turn after pitching, each its own way; the straight one hardly.
    auto turn = [&](std::size_t i) { return paths[i].path[2].x - paths[i].path[1].x; };
    EXPECT_GT(turn(0), 0.3f);
    EXPECT_LT(turn(2), -0.3f);
    EXPECT_LT(std::fabs(turn(1)), 0.05f);
    for (int speed = 0; speed < 3; ++speed) {
        double arrival[3];
        for (int type = 0; type < 3; ++type) {
            Release(type, speed);
            arrival[type] = Arrival();
        }
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                EXPECT_GT(std::fabs(arrival[a] - arrival[b]), 0.015)
                    << "speed " << speed << ": paths " << a << " and " << b << " arrive together ("
                    << arrival[a] << " s, " << arrival[b] << " s)";
        // The short one, which comes on slower off the pitch for longest, arrives last.
        EXPECT_GT(arrival[2], arrival[0]) << speed;
        EXPECT_GT(arrival[2], arrival[1]) << speed;
    }
}

// Tap by tap, frame by frame, what the game makes of each tap agrees with the window: perfect
// inside it, not played before it, early after it.
TEST_F(DeliveryTimingTest, TheWorkedOutWindowIsTheOneTheGamePlays) {
    for (int speed : {0, 2}) {
        Release(1, speed);
        const double planned = engine::Time::time();
        const int shot = batsman_->getPlayerAnimationIndex();
        const ScriptedBatsman::Window w = ScriptedBatsman::PerfectWindow(*ball_, *batsman_, shot);
        ASSERT_FALSE(w.empty());
        const double touch = static_cast<double>(ScriptedBatsman::SecondsToContact(*ball_, *batsman_));
        int perfect = 0;
        for (int k = 0; static_cast<double>(k) / 60 < touch + 0.05; ++k) {
            const double tap = static_cast<double>(k) / 60;  // from the planning moment
            const char expected = tap < static_cast<double>(w.from)  ? '-'
                                  : tap <= static_cast<double>(w.to) ? 'P'
                                                                     : 'e';
            if (std::fabs(tap - static_cast<double>(w.from)) < 0.002 ||
                std::fabs(tap - static_cast<double>(w.to)) < 0.002)
                continue;  // on an edge
            Release(1, speed);
            ASSERT_NEAR(engine::Time::time(), planned, 1e-9);
            char got = 0;
            auto c = vb::PlayerController::OnShotStateChanged.Subscribe(
                [&](vb::ShotState s) { got = s == vb::ShotState::PerfectShot ? 'P' : 'e'; });
            for (int i = 0; i < k; ++i) Frame();
            vb::InputHandler::OnTap.Raise();
            for (int i = 0; i < 90 && !got; ++i) Frame();
            vb::PlayerController::OnShotStateChanged.Unsubscribe(c);
            if (!got) got = '-';
            if (expected == 'e' && got == '-') continue;  // so late the ball was gone
            EXPECT_EQ(got, expected) << "speed " << speed << ", tap " << tap * 1000 << " ms, window "
                                     << w.from * 1000 << " .. " << w.to * 1000 << " ms";
            perfect += got == 'P';
        }
        EXPECT_GE(perfect, 4) << speed;
    }
}
