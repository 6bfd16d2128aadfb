#pragma once
// A scripted player for the match: it picks a batsman on the selection panel, watches each
// delivery and taps through InputHandler at a moment set by its style, and keeps the
// innings' tally for the ball-by-ball and the JSON report.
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
    // Perfect: every tap in the middle of the perfect window. Early: every tap late enough
    // for the bat to meet the ball before the swing's perfect moment. Random: anything from
    // a swing over before the ball comes to a late poke, now and then none. Human: the middle
    // of the perfect window plus a normally distributed error of sigmaMs milliseconds.
    enum class Mode { Perfect, Early, Random, Human };
    struct Style {
        Mode mode = Mode::Random;
        float sigmaMs = 0;
        Style(Mode m = Mode::Random, float sigma = 0) : mode(m), sigmaMs(sigma) {}
    };
    // "perfect", "early", "random" or "human:SIGMA" (milliseconds, 0 to 1000); false for
    // anything else.
    static bool ParseStyle(const std::string& text, Style& style);
    static std::string StyleName(const Style& style);

    struct Tally {
        int balls = 0;  // deliveries released
        int total = 0;
        int ones = 0, twos = 0, threes = 0, fours = 0, sixes = 0;
        int perfect = 0, early = 0;
        const char* ended = nullptr;  // "bowled", "caught" or null while not out
        // The perfect window of each swing played (perfect and human styles), by ball speed
        // (Slow, Medium, Fast): the sum in seconds and the count.
        double windowSum[3] = {0, 0, 0};
        int windows[3] = {0, 0, 0};
        long frames = 0;
    };

    // ballByBall: where one line per settled ball goes; null for none. The seed picks the
    // batsman, the timing errors and the deliveries after the prepared sequence.
    ScriptedBatsman(Style style, std::uint32_t seed, std::ostream* ballByBall = nullptr);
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
    // Seconds of play until the moving ball first touches the batsman's trigger, followed
    // continuously along its path; negative when it will not.
    static float SecondsToContact(const Velloran::Bastrow::Ball& ball,
                                  const Velloran::Bastrow::PlayerController& batsman);

    // The swing a tap starts for a "Shot" value, as its animation has it: length and perfect
    // moment, in seconds.
    struct Swing {
        float length = 0, perfect = 0;
    };
    static Swing SwingOf(const Velloran::Bastrow::PlayerController& batsman, int shot);
    // Seconds before the ball meets the bat at rest at which a tap is in the middle of the
    // early-shot window (the bat meets it before the perfect moment).
    static float EarlyLead(const Swing& s) { return s.perfect / 2; }
    // The taps that make the swing for a "Shot" value meet the ball perfectly: from and to, in
    // seconds from the end of the last frame, worked out as the batsman judges contact (the
    // first moment the ball, followed along its path, touches the bat as the swing poses it).
    // Empty (to < from) when no tap does.
    struct Window {
        float from = 0, to = -1;
        bool empty() const { return to < from; }
        float width() const { return empty() ? 0 : to - from; }
        float middle() const { return (from + to) / 2; }
    };
    static Window PerfectWindow(const Velloran::Bastrow::Ball& ball,
                                const Velloran::Bastrow::PlayerController& batsman, int shot);

private:
    void PickBatsman();
    void Watch(Velloran::Bastrow::Ball& ball);
    void BallSettled(const Velloran::Bastrow::Ball& ball);
    void Refresh();
    // This ball's timing: how far from the ideal moment the tap comes (seconds, later is
    // positive), or for the random style the lead itself; NaN for no tap.
    float ChooseError();
    // When to tap (scaled time) with the swing for the shot; caches its perfect window.
    double TapAt(int shot, double now);

    Style style_;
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
    bool planned_ = false;
    bool tapped_ = false;
    double contactAt_ = 0;  // scaled time at which the ball will meet the bat at rest
    double plannedAt_ = 0;  // when the windows were worked out
    Window windows_[7];     // by "Shot" value, from plannedAt_, once worked out
    bool haveWindow_[7] = {};
    float error_ = 0;
    int shot_ = -1;  // -1 none, 0 early, 1 perfect
    float hitAngle_ = 0;
    int totalAtRelease_ = 0;
    int typeId_ = 0, speedId_ = 0;
    Velloran::Bastrow::PlayerController* batsman_ = nullptr;
    Velloran::Bastrow::InputHandler* input_ = nullptr;
};

}  // namespace app
