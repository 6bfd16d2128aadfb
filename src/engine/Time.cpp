/*
 * Advances one clock, held in static members, by the frame length passed in.
 */
#include "engine/Time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(double unscaledSeconds) {
    // A 0.5 s stall counts as 1/3 s; at scale 0.5, time_ then gains about 0.167 s.
    double dt = std::clamp(unscaledSeconds, 0.0, static_cast<double>(maximumFrameTime()));
    unscaledFrameTime_ = static_cast<float>(dt);
    unscaledTime_ += dt;
    frameTime_ = static_cast<float>(dt * timeScale_);
    time_ += static_cast<double>(frameTime_);
    ++frameCount_;
}

void Time::Reset() {
    frameTime_ = unscaledFrameTime_ = 0;
    time_ = unscaledTime_ = 0;
    timeScale_ = 1;
    frameCount_ = 0;
    targetFrameRate_ = 60;
}

}  // namespace engine
