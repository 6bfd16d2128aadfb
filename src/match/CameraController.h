#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace Velloran::Bastrow {

class Ball;
class TweenTransforms;

// Glides the match camera in after the countdown, follows the struck ball within limits,
// returns it to the play position, and glides out after an out.
class CameraController : public engine::Component {
public:
    engine::Vector3 startPosotion{0, 0, -8};
    engine::Vector3 endPosition{0, 0, -4};
    float zEndPosition = -6;
    Ball* ball = nullptr;
    float cameraSpeed = 4;
    float xMin = -3, xMax = 3, yMin = -2, yMax = 4;
    float smoothSpeed = 0.1f;
    bool canResetCamera = false;
    engine::Vector3 desiredPosition{}, smoothedPosition{};
    TweenTransforms* startCameraTween = nullptr;
    TweenTransforms* endCameraTween = nullptr;

    void MoveCameraToCenter();
    void MoveCameraToStart();

    void Serialize(engine::Archive& a) override;
    void OnEnabled() override;
    void OnDisabled() override;
    void Start() override;
    void Update() override;
    void AfterUpdate() override;

private:
    engine::Transform* cameraTransform_ = nullptr;
    engine::Connection countDownConnection_;
};

}  // namespace Velloran::Bastrow
