/*
 * Steps the clock of a run and decides what happens when it ends. A frame that stays inside a run
 * is handled in the header; idle, paused and final frames come to AdvanceClockAtEdge, which calls
 * EndOfRun once the clock reaches delay plus duration. EndOfRun and Stop both go through the
 * virtual Completed, where subclasses snap to their end value.
 */
#include "tween/TweenBase.h"

#include <cmath>

#include "engine/Archive.h"

namespace Velloran::Bastrow {

void TweenBase::Serialize(engine::Archive& a) {
    a.Field("MyTweenName", MyTweenName);
    a.Field("myTweenType", myTweenType);
    a.Field("myCurve", myCurve);
    a.Field("delay", delay);
    a.Field("duration", duration);
    a.Field("IgnoreTimeScale", IgnoreTimeScale);
    a.Field("playOnStart", playOnStart);
}

void TweenBase::OnCreate() {
    isPlaying = false;
}

void TweenBase::Start() {
    if (playOnStart) Begin();
}

// EndOfRun and Stop test pingPongCount right after this call, so an override has to reach this
// version for a PingPongOnce run to end.
void TweenBase::Completed() {
    if (myTweenType == playStyles::PingPongOnce) pingPongCount += 1;
    if (TweenCompleted.HasSubscribers()) TweenCompleted.Raise();
}

void TweenBase::Pause() {
    paused = true;
}

void TweenBase::Stop() {
    timer = 0;
    isPlaying = false;
    percentComplete = 1;
    isDone = true;
    Completed();
    // A stopped tween begins afresh: a PingPongOnce run counts its legs from 0 again, and one
    // stopped in its return leg gets start and end back in their first order, as a finished
    // run leaves them.
    if (myTweenType == playStyles::PingPongOnce) {
        if (pingPongCount >= 2) SwitchTargets();
        pingPongCount = 0;
    }
}

void TweenBase::Resume() {
    paused = false;
}

void TweenBase::BeginInstantly() {
    if (delay > 0) timer = delay;
    Begin();
}

void TweenBase::Reset() {
    percentComplete = 0;
    isDone = false;
    timer = 0;
}

// With delay 0 and duration 0.4, a run at 0.1 has progress 0.25; that becomes 0.75 and the timer
// 0.3, so the way back takes the 0.1 already spent.
void TweenBase::MirrorRun() {
    percentComplete = std::fabs(percentComplete - 1);
    timer = percentComplete * totalTime;
    SwitchTargets();
}

float TweenBase::AdvanceClockAtEdge() {
    const float wait = delay;
    const float total = wait + duration;
    totalTime = total;
    if (paused || !isPlaying) return timer;
    const float t = timer + (IgnoreTimeScale ? engine::Time::unscaledFrameTime() : engine::Time::frameTime());
    timer = t;
    percentComplete = total > 0 ? t / total : 1.0f;
    if (t > wait) delayOver = true;
    if (t < total) return t;
    // Time past the end is dropped: with a total of 0.4, a looping clock that reaches 0.41
    // restarts at 0, and that 0 is what the caller gets.
    EndOfRun();
    return timer;
}

void TweenBase::EndOfRun() {
    switch (myTweenType) {
        case playStyles::Single:
            percentComplete = 1;
            isPlaying = false;
            delayOver = false;
            timer = 0;
            isDone = true;
            Completed();
            break;
        case playStyles::PingPong:
            timer = 0;
            // Completed comes before the swap so that the snap lands on the end of the leg just
            // played; swapped first, it would jump back to that leg's start.
            Completed();
            SwitchTargets();
            if (delay > 0) delayOver = false;
            break;
        case playStyles::Looping:
            timer = 0;
            Completed();
            if (delay > 0) delayOver = false;
            break;
        case playStyles::SingleAndSwitch:
            percentComplete = 1;
            isPlaying = false;
            delayOver = false;
            timer = 0;
            isDone = true;
            Completed();
            SwitchTargets();
            percentComplete = 0;
            isDone = false;
            timer = 0;
            break;
        case playStyles::PingPongOnce:
            if (pingPongCount >= 2) break;
            timer = 0;
            Completed();
            SwitchTargets();
            if (delay > 0) delayOver = false;
            if (pingPongCount >= 2) {
                pingPongCount = 0;
                isPlaying = false;
                delayOver = false;
                isDone = true;
                percentComplete = 1;
                timer = 0;
            }
            break;
    }
}

}  // namespace Velloran::Bastrow
