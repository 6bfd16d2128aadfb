#pragma once
// The common base of the tween components: the clock, the play state, the play style and
// the completion signal. Subclasses own the animated value and apply it while
// isPlaying and delayOver are both true.
#include <bit>
#include <cstdint>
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

    // Fields read every frame come first, so that a playing tween's step touches as few
    // cache lines as it can.

    // Run state.
    float timer = 0;
    float totalTime = 0;
    float percentComplete = 0;
    float pingPongCount = 0;
    bool isPlaying = false;
    bool paused = false;
    bool delayOver = false;
    bool isDone = false;

    // Scene settings.
    bool IgnoreTimeScale = false;
    bool playOnStart = false;
    playStyles myTweenType = playStyles::Single;
    float delay = 0;
    float duration = kDefaultDuration;

private:
    // CurveFactor's 1 / duration, and the bits of the duration it belongs to (+0 to start).
    mutable std::uint32_t inverseOf_ = 0;
    mutable float inverseDuration_ = 0;

public:
    TweenCurve myCurve;
    std::string MyTweenName;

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
    float CurveFactor(float t) const {
        // 1 / duration is kept from the last frame: a division every frame would hold up the
        // value that waits for it. The bits are compared, which is an integer compare (and a
        // NaN duration matches itself).
        if (const auto bits = std::bit_cast<std::uint32_t>(duration); bits != inverseOf_) [[unlikely]] {
            inverseOf_ = bits;
            inverseDuration_ = duration > 0 ? 1 / duration : 0;
        }
        return myCurve.Factor(t, delay, duration, inverseDuration_);
    }

protected:
    // The per-frame clock step; returns timer after it.
    float AdvanceClock() {
        const float wait = delay;
        const float total = wait + duration;
        totalTime = total;
        if (paused || !isPlaying) return timer;
        const float t =
            timer + (IgnoreTimeScale ? engine::Time::unscaledFrameTime() : engine::Time::frameTime());
        timer = t;
        // A run of no length is complete at once (and must not turn the progress into NaN).
        percentComplete = total > 0 ? t / total : 1.0f;
        if (t > wait) delayOver = true;
        if (t < total) [[likely]]
            return t;
        EndOfRun();
        return timer;
    }

    // The SingleAndSwitch restart: the run reverses from the point it has reached.
    void MirrorRun();

private:
    // What the play style does when the clock reaches totalTime.
    void EndOfRun();
};

}  // namespace Velloran::Bastrow
