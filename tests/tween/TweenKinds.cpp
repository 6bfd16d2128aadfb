/*
 * Describes five tween types in one uniform way, so the same check can be run over them all. A
 * Kind carries a name, a function that creates a ready tween on a new object, functions that read
 * its current, start and end value as one number, and a Restart value. The tweens are set up to
 * run that number from 0 to 1, which makes the readings comparable. No tween exists until a
 * creating function is called.
 */
#include "TweenKinds.h"

#include "engine/SceneObject.h"
#include "tween/TweenAlpha.h"
#include "tween/TweenColor.h"
#include "tween/TweenTransforms.h"
#include "tween/TweenValue.h"
#include "tween/TweenVector.h"

using namespace Velloran::Bastrow;

namespace tweentest {

namespace {

template <class T>
T* On(const char* name) {
    return engine::SceneObject::Create(name)->AddComponent<T>();
}

// The same length and no delay for each kind, so a given frame finds them at the same point of
// their run.
template <class T>
void Timing(T* t) {
    t->duration = 0.5f;
    t->delay = 0;
}

// The readers here and in the other kinds cast without a check, so they must be given a tween made
// by the same Kind.
Kind ValueKind() {
    return {"TweenValue",
            [] {
                auto* t = On<TweenValue>("value");
                Timing(t);
                t->startValue = 0;
                t->endValue = 1;
                return t;
            },
            [](TweenBase& b) { return static_cast<TweenValue&>(b).value; },
            [](TweenBase& b) { return static_cast<TweenValue&>(b).startValue; },
            [](TweenBase& b) { return static_cast<TweenValue&>(b).endValue; },
            Restart::ClockToZeroValueToEnd,
            false};
}

Kind AlphaKind() {
    return {"TweenAlpha",
            [] {
                auto* t = On<TweenAlpha>("alpha");
                Timing(t);
                t->startValue = 0;
                t->endValue = 1;
                return t;
            },
            [](TweenBase& b) { return static_cast<TweenAlpha&>(b).value; },
            [](TweenBase& b) { return static_cast<TweenAlpha&>(b).startValue; },
            [](TweenBase& b) { return static_cast<TweenAlpha&>(b).endValue; },
            Restart::ClockToZeroValueToEnd,
            false};
}

Kind ColorKind() {
    return {"TweenColor",
            [] {
                auto* t = On<TweenColor>("color");
                Timing(t);
                // Only red changes, because red is the channel the readers return.
                t->startingColor = {0, 0, 0, 1};
                t->endColor = {1, 0, 0, 1};
                return t;
            },
            [](TweenBase& b) { return static_cast<TweenColor&>(b).colorResults.r; },
            [](TweenBase& b) { return static_cast<TweenColor&>(b).startingColor.r; },
            [](TweenBase& b) { return static_cast<TweenColor&>(b).endColor.r; },
            Restart::Nothing,
            false};
}

Kind VectorKind() {
    return {"TweenVector",
            [] {
                auto* t = On<TweenVector>("vector");
                Timing(t);
                // Only y changes, matching the y that the readers return.
                t->startingVector = {0, 0, 0};
                t->endVector = {0, 1, 0};
                return t;
            },
            [](TweenBase& b) { return static_cast<TweenVector&>(b).vector3Results.y; },
            [](TweenBase& b) { return static_cast<TweenVector&>(b).startingVector.y; },
            [](TweenBase& b) { return static_cast<TweenVector&>(b).endVector.y; },
            Restart::FreshRun,
            true};
}

// Start and end are read through TweenVector, which needs TweenTransforms to derive from it.
Kind TransformsKind() {
    return {"TweenTransforms",
            [] {
                auto* t = On<TweenTransforms>("transforms");
                Timing(t);
                // The first reader looks at the object's position, so position must be the
                // property being animated.
                t->TweenTransformProperty = TweenTransforms::TransformTypes::Position;
                t->startingVector = {0, 0, 0};
                t->endVector = {0, 1, 0};
                return t;
            },
            // The channel is what reached the object, not the tween's own result.
            [](TweenBase& b) { return b.transform().position().y; },
            [](TweenBase& b) { return static_cast<TweenVector&>(b).startingVector.y; },
            [](TweenBase& b) { return static_cast<TweenVector&>(b).endVector.y; }, Restart::FreshRun, true};
}

}  // namespace

const std::vector<Kind>& AllKinds() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid between tests.
    static const std::vector<Kind> kinds{ValueKind(), AlphaKind(), ColorKind(), VectorKind(),
                                         TransformsKind()};
    return kinds;
}

}  // namespace tweentest
