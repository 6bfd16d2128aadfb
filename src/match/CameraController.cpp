/*
 * Moves the camera in three ways that take turns: a tween in when the countdown starts the game,
 * following or returning in AfterUpdate while StartGame holds, and a tween out that ends in
 * GameOver. GameManager clears StartGame before it calls MoveCameraToStart, so AfterUpdate leaves
 * the closing tween alone.
 */
#include "match/CameraController.h"

#include "engine/Archive.h"
#include "engine/Time.h"
#include "match/Ball.h"
#include "match/CountDown.h"
#include "match/GameManager.h"
#include "tween/TweenTransforms.h"

namespace Velloran::Bastrow {

void CameraController::Serialize(engine::Archive& a) {
    a.Field("startPosotion", startPosotion);
    a.Field("endPosition", endPosition);
    a.Field("zEndPosition", zEndPosition);
    a.Field("ball", ball);
    a.Field("cameraSpeed", cameraSpeed);
    a.Field("xMin", xMin);
    a.Field("xMax", xMax);
    a.Field("yMin", yMin);
    a.Field("yMax", yMax);
    a.Field("smoothSpeed", smoothSpeed);
    a.Field("startCameraTween", startCameraTween);
    a.Field("endCameraTween", endCameraTween);
}

void CameraController::OnEnabled() {
    countDownConnection_ = CountDown::OnCountDownStateChanged.Subscribe([this](CountDown::CountDownState s) {
        if (s == CountDown::CountDownState::StartGame) MoveCameraToCenter();
    });
}

void CameraController::OnDisabled() {
    countDownConnection_.Disconnect();
}

void CameraController::Start() {
    startPosotion = {0, 0, -8};
    endPosition = {0, 0, -4};
    cameraTransform_ = &transform();
    cameraTransform_->SetPosition(startPosotion);
}

void CameraController::MoveCameraToCenter() {
    if (startCameraTween) startCameraTween->Begin();
}

void CameraController::MoveCameraToStart() {
    if (!endCameraTween) return;
    endCameraTween->delay = 0.5f;
    endCameraTween->Begin();
}

void CameraController::Update() {
    // The end of the closing tween is what raises GameOver; Reset then keeps the next frame from
    // raising it again.
    if (endCameraTween && endCameraTween->isDone) {
        GameManager::ChangeGameState(GameManager::GameState::GameOver);
        endCameraTween->Reset();
    }
    if (startCameraTween && startCameraTween->isDone) startCameraTween->Reset();
}

void CameraController::AfterUpdate() {
    if (!GameManager::StartGame() || !cameraTransform_) return;
    engine::Vector3 pos = cameraTransform_->position();
    if (Ball::HasCollided() && ball) {
        engine::Vector3 b = ball->transform().position();
        desiredPosition = {b.x, b.y, zEndPosition};
        // smoothSpeed is a share of the remaining distance per frame, not a speed: at 0.1, a ball
        // resting at x 2 draws the camera from 0 to 0.2, then to 0.38.
        smoothedPosition = engine::Vector3::Lerp(pos, desiredPosition, engine::Mathf::Clamp01(smoothSpeed));
        cameraTransform_->SetPosition({engine::Mathf::Clamp(smoothedPosition.x, xMin, xMax),
                                       engine::Mathf::Clamp(smoothedPosition.y, yMin, yMax), zEndPosition});
    } else if (!engine::Vector3::Approximately(pos, endPosition) && canResetCamera) {
        // Reached when the ball is no longer in its struck flight and a return was asked for.
        cameraTransform_->SetPosition(
            engine::Vector3::MoveTowards(pos, endPosition, cameraSpeed * engine::Time::frameTime()));
    } else {
        // Arrival ends the request, so the camera stays put until canResetCamera is set again.
        canResetCamera = false;
    }
}

}  // namespace Velloran::Bastrow
