#pragma once
// Every tween kind seen through one float channel, so that the clock, play-style and
// restart rules can be checked as tables over all of them.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tween/TweenBase.h"

namespace tweentest {

// How Begin() treats a tween that is already playing (besides the SingleAndSwitch mirror,
// which all kinds share).
enum class Restart {
    ClockToZeroValueToEnd,  // TweenValue, TweenAlpha
    FreshRun,               // TweenVector, TweenTransforms: percentComplete, isDone and timer cleared
    Nothing,                // TweenColor
};

struct Kind {
    std::string name;
    // A tween on a new object, animating the channel from 0 to 1 over 0.5 s with no delay.
    std::function<Velloran::Bastrow::TweenBase*()> make;
    std::function<float(Velloran::Bastrow::TweenBase&)> current;
    std::function<float(Velloran::Bastrow::TweenBase&)> start;
    std::function<float(Velloran::Bastrow::TweenBase&)> end;
    Restart restart;
    // Begin() on an idle tween clears its clock and done latch.
    bool beginClearsIdleClock;
};

const std::vector<Kind>& AllKinds();

inline void PrintTo(const Kind& kind, std::ostream* os) {
    *os << kind.name;
}

}  // namespace tweentest
