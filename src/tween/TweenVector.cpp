/*
 * Moves a 3D vector between two ends on the clock of TweenBase. Begin rewinds or mirrors the run;
 * Update then advances the clock and, once the delay is over, writes the blended vector to
 * vector3Results. Completed leaves the result exactly on endVector.
 */
#include "tween/TweenVector.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "engine/Archive.h"
#include "engine/Log.h"

namespace Velloran::Bastrow {

namespace {

// Shortest decimal text that reads back as the same float.
std::string Decimal(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

void TweenVector::Serialize(engine::Archive& a) {
    TweenBase::Serialize(a);
    a.Field("startingVector", startingVector);
    a.Field("endVector", endVector);
}

void TweenVector::Restart(bool logMirror) {
    // An idle SingleAndSwitch tween is rewound like the other styles; mirroring needs a run in
    // progress.
    if (isPlaying && myTweenType == playStyles::SingleAndSwitch) {
        if (logMirror)
            engine::Log::Info("I was " + Decimal(percentComplete) + "% complete. After switching I will be " +
                              Decimal(std::fabs(percentComplete - 1)) + " % complete");
        MirrorRun();
    } else {
        percentComplete = 0;
        isDone = false;
        timer = 0;
    }
}

void TweenVector::Begin() {
    Restart(true);
    isPlaying = true;
}

void TweenVector::Begin(engine::Vector3 pos1, engine::Vector3 pos2) {
    // The ends are stored after the restart, so pos1 and pos2 stand whatever mirroring did to the
    // old ones.
    Restart(false);
    startingVector = pos1;
    endVector = pos2;
    isPlaying = true;
}

void TweenVector::SwitchTargets() {
    std::swap(startingVector, endVector);
}

void TweenVector::Completed() {
    TweenBase::Completed();
    vector3Results = endVector;
}

void TweenVector::Update() {
    const float t = AdvanceClock();
    if (isPlaying && delayOver)
        vector3Results = engine::Vector3::LerpUnclamped(startingVector, endVector, CurveFactor(t));
}

}  // namespace Velloran::Bastrow
