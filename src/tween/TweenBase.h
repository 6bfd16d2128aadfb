#pragma once
// The common base of the tween components: the clock, the play state, the play style and
// the completion signal. Subclasses own the animated value and apply it while
// isPlaying and delayOver are both true.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Time.h"
#include "tween/TweenCurve.h"

namespace Velloran::Bastrow {

class TweenBase : public engine::Component {
public:
    enum class playStyles : int {
        Single = 0,
        PingPong = 1,
        Looping = 2,
        SingleAndSwitch = 3,
        PingPongOnce = 4
    };

    using TweenCompletedEvent = std::function<void()>;
    // Raised at the end of every run or leg of every tween, and by Stop(); carries no sender.
    static inline engine::Event<> TweenCompleted;

    static constexpr float kDefaultDuration = 0.4f;

    // Scene settings and run state a frame inside a run does not read.
    std::string MyTweenName;
    float pingPongCount = 0;
    bool isDone = false;
    bool playOnStart = false;
    playStyles myTweenType = playStyles::Single;
    TweenCurve myCurve;

    // What a frame inside a run reads and writes comes last, after the curve's per-frame part
    // and before the subclass's values, so that a playing tween's step touches as few cache
    // lines as it can.
    float timer = 0;
    float totalTime = 0;
    float percentComplete = 0;
    bool isPlaying = false;
    bool paused = false;
    bool delayOver = false;
    bool IgnoreTimeScale = false;       // scene setting
    float delay = 0;                    // scene setting
    float duration = kDefaultDuration;  // scene setting

public:
    void Serialize(engine::Archive& a) override;

    // Creation step.
    void OnCreate() override;
    // Scene-start step.
    void Start() override;
    // Starts or restarts a run; each subclass gives its own restart rule.
    virtual void Begin() {}
    // Exchanges the start and end values.
    virtual void SwitchTargets() {}
    // End of every run or leg, and Stop(). Subclasses run this first, then snap to their end value.
    virtual void Completed();
    virtual void Pause();
    virtual void Stop();
    virtual void Resume();
    // Per-frame step: advances the clock and handles the end of a run.
    void Update() override { AdvanceClock(); }

    // Starts the run at the end of its delay.
    void BeginInstantly();
    // Clears the clock and the done latch; the play state is left as it is.
    void Reset();

    // Interpolation factor in [0, 1] for clock t (this frame's timer): the curve at the moving
    // part's normalised time. A run with no moving part is all end.
    float CurveFactor(float t) const { return myCurve.RunFactor(t, delay, duration); }

protected:
    // The per-frame clock step; returns timer after it.
    float AdvanceClock() {
        float t;
        if (AdvanceMidRun(engine::Time::frameTime(), engine::Time::unscaledFrameTime(), t)) [[likely]]
            return t;
        return AdvanceClockAtEdge();
    }

    // The clock step of a frame inside a playing run, given this frame's scaled and unscaled
    // time: sets t to the new timer. Any other frame (idle, paused, the run's end) is left to
    // AdvanceClockAtEdge: then this returns false having changed nothing.
    bool AdvanceMidRun(float scaled, float unscaled, float& t) {
        if (!isPlaying || paused) return false;
        const float wait = delay;
        const float total = wait + duration;
        const float next = timer + (IgnoreTimeScale ? unscaled : scaled);
        if (!(next < total)) [[unlikely]]
            return false;
        totalTime = total;
        timer = next;
        // A run of no length is complete at once (and must not turn the progress into NaN).
        percentComplete = total > 0 ? next / total : 1.0f;
        if (next > wait) delayOver = true;
        t = next;
        return true;
    }

    // The SingleAndSwitch restart: the run reverses from the point it has reached.
    void MirrorRun();

private:
    // The clock step of the frames AdvanceMidRun leaves.
    float AdvanceClockAtEdge();
    // What the play style does when the clock reaches totalTime.
    void EndOfRun();
};

}  // namespace Velloran::Bastrow
