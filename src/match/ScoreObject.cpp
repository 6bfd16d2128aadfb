/*
 * Decides what happens when the ball enters a zone: runs for a scoring area, or a dismissal at the
 * stumps or a fielder. Both outcomes play the zone's sound and animation, mark the ball as
 * collided, reset it and float the zone's text upwards. Update watches for the end of that tween
 * and then ends the delivery by hiding the text and asking for the camera reset. The perfect-hit
 * flag and the ball's shadow, both set by PlayerController at bat contact, steer the decision.
 */
#include "match/ScoreObject.h"

#include "engine/Archive.h"
#include "engine/World.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "match/AudioManager.h"
#include "match/Ball.h"
#include "match/CameraController.h"
#include "match/DataManager.h"
#include "match/GameManager.h"
#include "match/LayerID.h"
#include "tween/TweenTransforms.h"

namespace Velloran::Bastrow {

void ScoreObject::Serialize(engine::Archive& a) {
    a.Field("objectType", objectType);
    a.Field("earlyScore", earlyScore);
    a.Field("perfectScore", perfectScore);
    a.Field("earlyScorePoints", earlyScorePoints);
    a.Field("perfectScorePoints", perfectScorePoints);
    a.Field("playSFX", playSFX);
    a.Field("textSortingLayerName", textSortingLayerName);
    a.Field("textSortingOrder", textSortingOrder);
}

void ScoreObject::OnCreate() {
    animator = Get<engine::Animator>();
    ball = engine::FindFirst<Ball>(true);
    cameraController = engine::FindFirst<CameraController>(true);
    // Takes the first child whose search yields a mesh renderer, so the order of children matters
    // if several carry one.
    for (engine::Transform* child : transform().children()) {
        std::vector<engine::MeshRenderer*> found;
        child->sceneObject().FindAllInChildren(found, true);
        if (!found.empty()) {
            textMeshRender = found.front();
            break;
        }
    }
    if (textMeshRender) {
        textMesh = textMeshRender->Get<engine::TextMesh>();
        tweenScoreUI = textMeshRender->Get<TweenTransforms>();
    }
}

void ScoreObject::Start() {
    if (!textMeshRender) return;
    textMeshRender->SetSortingLayerName(textSortingLayerName);
    textMeshRender->SetSortingOrder(textSortingOrder);
    // The resting position must be read before any tween moves the text; both the tween and
    // ResetCamera rely on it.
    textPos = scoreStartPos = textMeshRender->transform().position();
    textMeshRender->SetEnabled(false);
}

void ScoreObject::OnTriggerEnter(engine::Collider2D& other) {
    if (other.sceneObject().layer() != static_cast<int>(LayerID::Ball)) return;
    if (objectType == ObjectType::Score) {
        if (animator) animator->Play("Hit");
        AudioManager::PlaySFX(playSFX);
        Ball::SetHasCollided(true);
        if (ball) ball->resetBall();
        // The flag from the last bat contact picks text and runs together, so with points of 4 and
        // 6 a perfect hit adds 6.
        bool perfect = GameManager::IsPerfectHit();
        if (textMesh) textMesh->SetText(perfect ? perfectScore : earlyScore);
        int runs = perfect ? perfectScorePoints : earlyScorePoints;
        if (auto* dm = DataManager::instance) {
            dm->SetTotalScore(dm->totalScore() + runs);
            dm->RunsCounter(runs);
        }
        TweenScore();
        return;
    }
    // Two independent tests: bowled at the stumps, caught by a fielder.
    bool shadowActive = ball && ball->shadow && ball->shadow->IsActive();
    // An active shadow means the bat has not met this ball, so it was bowled.
    if (!GameManager::IsPerfectHit() && shadowActive && sceneObject().name() == "Stump1") {
        BatsmanOut();
        TweenScore();
    }
    // Read again because BatsmanOut may just have reset the ball. The names differ, so one object
    // can pass only one of the two tests.
    shadowActive = ball && ball->shadow && ball->shadow->IsActive();
    if (!GameManager::IsPerfectHit() && !shadowActive && sceneObject().name() == "Fielder") {
        BatsmanOut();
        TweenScore();
    }
}

void ScoreObject::BatsmanOut() {
    AudioManager::PlaySFX(playSFX);
    // Bowling stops at once, while the text is still rising; ResetCamera clears the flag again
    // when the tween ends.
    GameManager::SetCanBowl(false);
    GameManager::SetIsPlayerOut(true);
    if (animator) animator->Play("Hit");
    Ball::SetHasCollided(true);
    if (ball) ball->resetBall();
}

void ScoreObject::TweenScore() {
    if (textMeshRender) textMeshRender->SetEnabled(true);
    if (!tweenScoreUI) return;
    tweenScoreUI->startingVector = scoreStartPos;
    // The text rises half a unit, from y 1.0 to 1.5 for example, and starts from the saved
    // position, so repeated runs do not drift.
    tweenScoreUI->endVector = scoreStartPos + engine::Vector3{0, 0.5f, 0};
    tweenScoreUI->duration = 2;
    tweenScoreUI->Begin();
}

void ScoreObject::Update() {
    // Clearing isDone makes the reset run once for each finished tween instead of every frame.
    if (tweenScoreUI && tweenScoreUI->isDone) {
        ResetCamera();
        tweenScoreUI->percentComplete = 0;
        tweenScoreUI->isDone = false;
        tweenScoreUI->timer = 0;
    }
}

void ScoreObject::ResetCamera() {
    GameManager::SetCanBowl(false);
    if (animator) animator->Play("Idle");
    if (textMeshRender) {
        textMeshRender->transform().SetPosition(textPos);
        textMeshRender->SetEnabled(false);
    }
    if (cameraController) cameraController->canResetCamera = true;
}

}  // namespace Velloran::Bastrow
