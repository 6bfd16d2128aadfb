/*
 * Keeps the shared bowler instance, finds its animator and the ball in Start, and passes the
 * release on to Ball::OnBowl.
 */
#include "match/Bowler.h"

#include "engine/World.h"
#include "engine/animation/Animator.h"
#include "match/AudioManager.h"
#include "match/Ball.h"

namespace Velloran::Bastrow {

void Bowler::OnCreate() {
    _instance = this;
}

void Bowler::OnDestroyed() {
    if (_instance == this) _instance = nullptr;
}

void Bowler::Start() {
    bowlerAnimator = Get<engine::Animator>();
    if (!bowlerAnimator) bowlerAnimator = sceneObject().FindInChildren<engine::Animator>(true);
    ball = engine::FindFirst<Ball>(true);
}

void Bowler::Bowl() {
    if (ball) ball->OnBowl();
    // The swing sound plays even when OnBowl ignores the call because a ball is still out.
    AudioManager::PlaySFX(PLAYSFX::BallSwing);
}

}  // namespace Velloran::Bastrow
