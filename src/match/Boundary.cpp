/*
 * Scores a ball that enters the zone and announces it. The text is chosen early, when
 * PlayerController reports the shot, and shown later, when the ball arrives in OnTriggerEnter,
 * which also resets the ball, plays the sound and adds the runs. Update waits for the
 * announcement's tween to finish before ResetCamera hides the text, calls the camera back and
 * clears CanBowl.
 */
#include "match/Boundary.h"

#include "engine/Archive.h"
#include "engine/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "match/AudioManager.h"
#include "match/Ball.h"
#include "match/CameraController.h"
#include "match/DataManager.h"
#include "match/GameManager.h"
#include "match/LayerID.h"
#include "match/PlayerController.h"
#include "tween/TweenTransforms.h"

namespace Velloran::Bastrow {

void Boundary::Serialize(engine::Archive& a) {
    a.Field("objectType", objectType);
    a.Field("earlyScore", earlyScore);
    a.Field("perfectScore", perfectScore);
    a.Field("playSFX", playSFX);
    a.Field("textMeshRender", textMeshRender);
    a.Field("textSortingLayerName", textSortingLayerName);
    a.Field("textSortingOrder", textSortingOrder);
}

void Boundary::OnCreate() {
    cameraController = engine::FindFirst<CameraController>(true);
    if (textMeshRender) {
        textMesh = textMeshRender->Get<engine::TextMesh>();
        tweenScoreUI = textMeshRender->Get<TweenTransforms>();
    }
}

void Boundary::OnEnabled() {
    shotConnection_ = PlayerController::OnShotStateChanged.Subscribe(
        [this](ShotState s) { PlayerController_OnShotStateChanged(s); });
}

void Boundary::OnDisabled() {
    shotConnection_.Disconnect();
}

void Boundary::Start() {
    if (!textMeshRender) return;
    textMeshRender->SetSortingLayerName(textSortingLayerName);
    textMeshRender->SetSortingOrder(textSortingOrder);
    textMeshRender->SetEnabled(false);
}

// With perfectScore 6 and earlyScore 4, a perfect shot reads "6 RUNS!" and an early one "4 RUNS!".
// Any other state leaves the previous text in place.
void Boundary::PlayerController_OnShotStateChanged(ShotState shotState) {
    if (!textMesh) return;
    if (objectType == ObjectType::Out) {
        textMesh->SetText("OUT!");
    } else if (shotState == ShotState::PerfectShot) {
        textMesh->SetText(std::to_string(perfectScore) + " RUNS!");
    } else if (shotState == ShotState::EarlyShot) {
        textMesh->SetText(std::to_string(earlyScore) + " RUNS!");
    }
}

void Boundary::OnTriggerEnter(engine::Collider2D& other) {
    if (other.sceneObject().layer() != static_cast<int>(LayerID::Ball)) return;
    Ball::SetHasCollided(true);
    if (Ball::_instance) Ball::_instance->resetBall();
    TweenScore();
    AudioManager::PlaySFX(playSFX);
    // The flag belongs to the current delivery, since GameManager clears it before the next one; a
    // hit not marked perfect scores earlyScore.
    int runs = GameManager::IsPerfectHit() ? perfectScore : earlyScore;
    if (auto* dm = DataManager::instance) {
        dm->SetTotalScore(dm->totalScore() + runs);
        dm->RunsCounter(runs);
    }
}

void Boundary::TweenScore() {
    if (textMeshRender) textMeshRender->SetEnabled(true);
    if (tweenScoreUI) tweenScoreUI->Begin();
}

void Boundary::Update() {
    if (tweenScoreUI && tweenScoreUI->isDone) {
        // Without this, the finished tween would call ResetCamera again on the next frame.
        tweenScoreUI->Reset();
        ResetCamera();
    }
}

void Boundary::ResetCamera() {
    // Clearing CanBowl permits the next ball, though GameManager also waits until the camera is
    // back at its endPosition.
    GameManager::SetCanBowl(false);
    if (cameraController) cameraController->canResetCamera = true;
    if (textMeshRender) textMeshRender->SetEnabled(false);
}

}  // namespace Velloran::Bastrow
