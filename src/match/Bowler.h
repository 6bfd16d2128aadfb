#pragma once
#include "engine/Component.h"

namespace engine {
class Animator;
}

namespace Velloran::Bastrow {

class Ball;

// Connects the bowler's animation to the ball's release.
class Bowler : public engine::Component {
public:
    static inline Bowler* _instance = nullptr;

    engine::Animator* bowlerAnimator = nullptr;
    Ball* ball = nullptr;

    static engine::Animator* BowlerAnimator() { return _instance ? _instance->bowlerAnimator : nullptr; }
    static void SetBowlerAnimator(engine::Animator* a) {
        if (_instance) _instance->bowlerAnimator = a;
    }

    // Called by the bowling animation at the moment of release.
    void Bowl();

    void OnCreate() override;
    void Start() override;
    void OnDestroyed() override;
};

}  // namespace Velloran::Bastrow
