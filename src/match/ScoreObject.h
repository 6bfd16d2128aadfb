/*
 * Describes a field zone by serialized settings, namely its type, texts, runs and sound, and by
 * pointers that OnCreate looks up in the scene. The pointers are not owned, and users check them
 * for null, so a zone without an animator or text still scores.
 */
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "match/PLAYSFX.h"

namespace engine {
class Animator;
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace Velloran::Bastrow {

class Ball;
class CameraController;
class TweenTransforms;

// A zone in the field: a scoring area, or an out object ("Stump1", "Fielder").
class ScoreObject : public engine::Component {
public:
    // Out only rules out scoring; which dismissal applies depends on the object's name.
    enum class ObjectType : int { Score = 0, Out = 1 };

    ObjectType objectType = ObjectType::Score;
    std::string earlyScore;
    std::string perfectScore;
    int earlyScorePoints = 0;
    int perfectScorePoints = 0;
    PLAYSFX playSFX = PLAYSFX::Score;
    engine::Animator* animator = nullptr;
    Ball* ball = nullptr;
    CameraController* cameraController = nullptr;
    engine::MeshRenderer* textMeshRender = nullptr;
    engine::TextMesh* textMesh = nullptr;
    TweenTransforms* tweenScoreUI = nullptr;
    std::string textSortingLayerName = "Default";
    int textSortingOrder = 20;
    // Both hold the text's position from Start: scoreStartPos feeds the tween and textPos restores
    // the text afterwards.
    engine::Vector3 textPos{}, scoreStartPos{};

    void TweenScore();
    void ResetCamera();

    void Serialize(engine::Archive& a) override;
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider2D& other) override;

private:
    void BatsmanOut();
};

}  // namespace Velloran::Bastrow
