#pragma once
// A scripted player for the match: it picks a batsman on the selection panel, watches each
// delivery and taps through InputHandler when the ball is the chosen number of frames from
// the bat, and keeps the innings' tally for the ball-by-ball and the JSON report.
#include <cstdint>
#include <iosfwd>
#include <random>
#include <string>

#include "engine/Event.h"
#include "engine/Math.h"

namespace Velloran::Bastrow {
class Ball;
class InputHandler;
class PlayerController;
}  // namespace Velloran::Bastrow

namespace app {

class ScriptedBatsman {
public:
    enum class Mode { Perfect, Early, Random };
    // "perfect", "early" or "random"; anything else is Random.
    static Mode ParseMode(const std::string& text);
    static const char* ModeName(Mode mode);

    // Frames between the tap and the first contact of ball and bat that each mode aims for.
    // A tap reaches the animator in the frame it is made; the swing's perfect moment is
    // 2/14 s in (the 9th frame at 60 fps) and the swing lasts 4/14 s (17 frames).
    static constexpr int kPerfectLeadFrames = 13;
    static constexpr int kEarlyLeadFrames = 4;

    struct Tally {
        int balls = 0;  // deliveries released
        int total = 0;
        int ones = 0, twos = 0, threes = 0, fours = 0, sixes = 0;
        int perfect = 0, early = 0;
        const char* ended = nullptr;  // "bowled", "caught" or null while not out
        long frames = 0;
    };

    // ballByBall: where one line per settled ball goes; null for none.
    ScriptedBatsman(Mode mode, std::uint32_t seed, std::ostream* ballByBall = nullptr);
    ~ScriptedBatsman();
    ScriptedBatsman(const ScriptedBatsman&) = delete;
    ScriptedBatsman& operator=(const ScriptedBatsman&) = delete;

    // Adds the Input-stage hook that looks at the match once per frame.
    void Install();
    // Stop once this many balls have been bowled and settled (negative: no limit).
    void SetMaxBalls(long n) { maxBalls_ = n; }

    // One look at the match: picks a batsman, taps, notes settled balls.
    void Step();

    // The innings is over (GameOver reached) or the ball limit is reached.
    bool finished() const { return gameOver_ || (maxBalls_ >= 0 && settled_ >= maxBalls_); }
    bool gameOver() const { return gameOver_; }
    int settledBalls() const { return settled_; }
    const Tally& tally();  // brought up to date
    std::string ReportJson();

    // Frames until the ball first overlaps the active batsman's trigger if nothing stops
    // it, simulated along its path at frameSeconds per frame; -1 when it will not (not
    // bowling, struck, or no contact within limit frames).
    static int FramesToContact(const Velloran::Bastrow::Ball& ball,
                               const Velloran::Bastrow::PlayerController& batsman, float frameSeconds,
                               int limit = 240);

private:
    void PickBatsman();
    void Watch(Velloran::Bastrow::Ball& ball);
    void BallSettled(const Velloran::Bastrow::Ball& ball);
    void Refresh();
    int ChooseLead();

    Mode mode_;
    std::mt19937 rng_;
    std::ostream* out_;
    long maxBalls_ = -1;
    std::uint64_t hook_ = 0;
    engine::Connections connections_;

    Tally tally_;
    bool picked_ = false;
    bool gameOver_ = false;
    int settled_ = 0;

    // The delivery being watched.
    bool inDelivery_ = false;
    bool tapped_ = false;
    int lead_ = kPerfectLeadFrames;  // -1: no tap for this ball
    int shot_ = -1;                  // -1 none, 0 early, 1 perfect
    float hitAngle_ = 0;
    int totalAtRelease_ = 0;
    int typeId_ = 0, speedId_ = 0;
    Velloran::Bastrow::PlayerController* batsman_ = nullptr;
    Velloran::Bastrow::InputHandler* input_ = nullptr;
};

}  // namespace app
