#pragma once
// A scripted player for the whole game, from the main menu to the leaderboard, pressing the
// menus' own buttons: it waits for the start-up sign-in, presses PLAY, bats each innings
// through a ScriptedBatsman, pays for an extra life at the first game-over when the popup
// offers it, bats the continued innings, goes home and opens the leaderboard. Optionally it
// saves a screenshot at each of those moments.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/ScriptedBatsman.h"
#include "engine/Event.h"

namespace app {

class ScriptedTour {
public:
    enum class Phase { SigningIn, Menu, Batting, GameOver, Paying, Home, Leaderboard, Done };
    static const char* PhaseName(Phase phase);

    // How long each wait may last, in frames at 60 per second, before the tour gives up on it.
    static constexpr long kSignInFrames = 60L * 20;
    static constexpr long kPaymentFrames = 60L * 60;
    static constexpr long kStallFrames = 60L * 60;
    static constexpr long kLeaderboardFrames = 60L * 5;

    // screenshotStem: "build/screenshots/tour" saves tour-menu.png, tour-delivery.png,
    // tour-gameover.png and tour-leaderboard.png; empty saves none.
    ScriptedTour(ScriptedBatsman::Style style, std::uint32_t seed, std::ostream* ballByBall,
                 std::string screenshotStem = "");
    ~ScriptedTour();
    ScriptedTour(const ScriptedTour&) = delete;
    ScriptedTour& operator=(const ScriptedTour&) = delete;

    // Whether the tour pays for an extra life when the game-over popup offers one (it does
    // unless told otherwise).
    void SetPaysForExtraLife(bool pays) { paysForExtraLife_ = pays; }

    // Adds the Input-stage hook that plays one step per frame.
    void Install();
    void Step();

    Phase phase() const { return phase_; }
    bool finished() const { return phase_ == Phase::Done; }
    // Why the tour ended early; empty when it went the whole way.
    const std::string& failure() const { return failure_; }

    struct Innings {
        int total = 0;
        int balls = 0;
        bool continued = false;  // a continue paid for with Zindles
        int startedFrom = 0;     // the total the innings opened with
    };
    const std::vector<Innings>& innings() const { return innings_; }
    bool paid() const { return paid_; }
    bool paymentFailed() const { return paymentFailed_; }
    int leaderboardRows() const { return leaderboardRows_; }
    const std::vector<std::string>& screenshots() const { return screenshots_; }
    // One JSON object describing the tour.
    std::string ReportJson() const;

private:
    void Enter(Phase next);
    void Fail(const std::string& why);
    void Shoot(const std::string& moment);
    void StartInnings(bool continued);
    void EndInnings();
    void OnGameOverShown();

    ScriptedBatsman::Style style_;
    std::uint32_t seed_;
    std::ostream* out_;
    std::string stem_;
    std::uint64_t hook_ = 0;
    engine::Connections connections_;

    Phase phase_ = Phase::SigningIn;
    long phaseFrames_ = 0;
    std::string loginEvent_;
    bool gameSceneLoaded_ = false;
    bool leaderboardArrived_ = false;
    bool offerShown_ = false;
    long deliveryFrame_ = -1;
    bool deliveryShot_ = false;
    bool gameOverShot_ = false;
    bool paysForExtraLife_ = true;
    bool paid_ = false;
    bool paymentFailed_ = false;
    int scoreAtGameOver_ = 0;
    int leaderboardRows_ = 0;
    std::unique_ptr<ScriptedBatsman> batsman_;
    std::vector<Innings> innings_;
    std::vector<std::string> screenshots_;
    std::string failure_;
};

}  // namespace app
