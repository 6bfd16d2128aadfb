/*
 * Declares a field zone that turns an arriving ball into runs and an announcement, with its scores
 * and text renderer loaded from the scene and its other links looked up in OnCreate.
 */
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "match/PLAYSFX.h"

namespace engine {
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace Velloran::Bastrow {

class CameraController;
class TweenTransforms;
enum class ShotState : int;

// A zone at the edge of the field; its text is announced at the moment of the hit.
class Boundary : public engine::Component {
public:
    enum class ObjectType : int { Score = 0, Out = 1 };

    ObjectType objectType = ObjectType::Score;
    // Runs for a hit not marked perfect; also the number announced for an early shot.
    int earlyScore = 0;
    int perfectScore = 0;
    PLAYSFX playSFX = PLAYSFX::Cheer;
    engine::MeshRenderer* textMeshRender = nullptr;
    // Found on textMeshRender's object in OnCreate, like tweenScoreUI below; both stay null
    // without it.
    engine::TextMesh* textMesh = nullptr;
    TweenTransforms* tweenScoreUI = nullptr;
    CameraController* cameraController = nullptr;
    std::string textSortingLayerName = "Default";
    int textSortingOrder = 20;

    void TweenScore();
    void ResetCamera();

    void Serialize(engine::Archive& a) override;
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider2D& other) override;

private:
    void PlayerController_OnShotStateChanged(ShotState shotState);
    engine::Connection shotConnection_;
};

}  // namespace Velloran::Bastrow
