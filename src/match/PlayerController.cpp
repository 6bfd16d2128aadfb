#include "match/PlayerController.h"

#include "engine/Archive.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider2D.h"
#include "match/AudioManager.h"
#include "match/Ball.h"
#include "match/GameManager.h"
#include "match/InputHandler.h"
#include "match/LayerID.h"

namespace Velloran::Bastrow {

void PlayerController::Serialize(engine::Archive& a) {
    a.Field("splatAnimator", splatAnimator);
    a.Field("angleMarket", angleMarket);
    a.Field("maxMarkerRotationSpeed", maxMarkerRotationSpeed);
}

void PlayerController::OnEnabled() {
    tapConnection_ = InputHandler::OnTap.Subscribe([this] { actionOnClick(); });
}

void PlayerController::OnDisabled() {
    tapConnection_.Disconnect();
}

void PlayerController::Start() {
    animator = Get<engine::Animator>();
    StartRoutine(RandomAngle(5));
    markerRotationSpeed = maxMarkerRotationSpeed;
}

engine::Routine PlayerController::RandomAngle(float waitForSeconds) {
    co_await engine::WaitSeconds{1};
    for (;;) {
        co_await engine::WaitSeconds{waitForSeconds};
        markerRotationSpeed =
            markerRotationSpeed == maxMarkerRotationSpeed ? -maxMarkerRotationSpeed : maxMarkerRotationSpeed;
    }
}

void PlayerController::Update() {
    if (angleMarket) angleMarket->transform().Rotate({0, 0, markerRotationSpeed * engine::Time::frameTime()});
}

float PlayerController::MarkerAngle() const {
    if (!angleMarket) return 0;
    return engine::Mathf::Repeat360(angleMarket->transform().eulerAngles().z);
}

int PlayerController::AnimationIndexForAngle(float a) {
    if (a >= 0 && a <= 30) return 4;
    if (a > 30 && a <= 90) return 5;
    if (a > 90 && a <= 150) return 2;
    // Above 150 the six signed sectors continue: s = a - 360 past 180.
    float s = a > 180 ? a - 360 : a;
    if (s > 150 || s <= -150) return 3;
    if (s > -150 && s <= -90) return 1;
    if (s > -90 && s < -30) return 6;
    return 4;  // -30 <= s < 0
}

int PlayerController::getPlayerAnimationIndex() const {
    return AnimationIndexForAngle(MarkerAngle());
}

void PlayerController::actionOnClick() {
    if (animator && sceneObject().IsActiveInScene()) SetAnimatorIndex(getPlayerAnimationIndex());
}

void PlayerController::SetAnimatorIndex(int index) {
    if (!sceneObject().IsActiveInScene() || !animator) return;
    animator->SetInteger("Shot", index);
    isPerfectShot = false;
}

void PlayerController::ChangeShotState(ShotState shotState) {
    OnShotStateChanged.Raise(shotState);
    if (shotState == ShotState::PerfectShot)
        GameManager::SetIsPerfectHit(true);
    else if (shotState == ShotState::EarlyShot)
        GameManager::SetIsPerfectHit(false);
}

void PlayerController::OnContact(engine::Collider2D& other) {
    if (other.sceneObject().layer() != static_cast<int>(LayerID::Ball)) return;
    if (Ball::HasCollided()) return;
    if (!animator || animator->GetCurrentAnimatorStateInfo(0).IsName("Player-Idle")) return;
    Ball::SetHitAngle(MarkerAngle());
    if (Ball::_instance && Ball::_instance->shadow) Ball::_instance->shadow->SetActive(false);
    Ball::SetHasCollided(true);
    ChangeShotState(isPerfectShot ? ShotState::PerfectShot : ShotState::EarlyShot);
    if (splatAnimator && splatAnimator->sceneObject().IsActiveInScene()) splatAnimator->Play("Play");
    AudioManager::PlaySFX(PLAYSFX::BatNormalHit);
}

}  // namespace Velloran::Bastrow
