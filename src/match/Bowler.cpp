#include "match/Bowler.h"

#include "engine/World.h"
#include "engine/animation/Animator.h"
#include "match/AudioManager.h"
#include "match/Ball.h"

namespace Velloran::Bastrow {

void Bowler::Awake() { _instance = this; }

void Bowler::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void Bowler::Start() {
    bowlerAnimator = GetComponent<engine::Animator>();
    if (!bowlerAnimator) bowlerAnimator = gameObject().GetComponentInChildren<engine::Animator>(true);
    ball = engine::FindObjectOfType<Ball>(true);
}

void Bowler::Bowl() {
    if (ball) ball->OnBowl();
    AudioManager::PlaySFX(PLAYSFX::BallSwing);
}

}  // namespace Velloran::Bastrow
