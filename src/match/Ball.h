#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "match/BallSpeed.h"
#include "match/BallType.h"

namespace engine {
class SpriteRenderer;
class TrailRenderer;
}  // namespace engine

namespace Velloran::Bastrow {

class CameraController;
class TweenTransforms;

// The one ball: released by the bowler, it follows its path through the pitch point, flies
// off at the hit angle once struck, and goes back to its start, hidden, after each outcome.
class Ball : public engine::Component {
public:
    enum class BallTypePool : int { Spin1 = 0, Normal = 1, Spin2 = 2 };
    enum class BallSpeedPool : int { Slow = 0, Medium = 1, Fast = 2 };

    static inline Ball* _instance = nullptr;

    std::vector<BallType> ballType;
    std::vector<BallSpeed> ballSpeed;
    int ballTypeID = 0;
    int ballSpeedID = 0;
    engine::SceneObject* shadow = nullptr;
    TweenTransforms* tweenShrinkBall = nullptr;
    TweenTransforms* tweenExpandBall = nullptr;
    float hitAngle = 0;
    bool hasCollided = false;
    int ballDeliveryIndex = 0;
    int positionIndex = 0;
    float hitBallSpeed = 5;
    bool isBowling = false;
    engine::Vector3 startPos{0.3f, -1.4f, 0};
    engine::SpriteRenderer* spriteRenderer = nullptr;
    engine::TrailRenderer* trailRenderer = nullptr;
    CameraController* cameraController = nullptr;
    double releasedAt = -1;  // scaled time of the last release

    static float HitAngle() { return _instance ? _instance->hitAngle : 0; }
    static void SetHitAngle(float v) {
        if (_instance) _instance->hitAngle = v;
    }
    static bool HasCollided() { return _instance && _instance->hasCollided; }
    static void SetHasCollided(bool v) {
        if (_instance) _instance->hasCollided = v;
    }

    // Raised at each release with the path and speed indices chosen (for reports and the scripted player).
    static inline engine::Event<int, int> OnDelivery;

    void OnBowl();
    void SetBallDelivery();
    // The ball's trigger radius in world units.
    float Radius() const;
    // Seconds the ball has been on the leg of its path it is on, by the end of its last move
    // (0 when it is not moving along its path).
    float SecondsOnLeg() const;
    // Where the ball was that many seconds before the end of its last move, worked back along
    // the leg it is on (no further back than the leg's start).
    engine::Vector3 PositionAgo(float seconds) const;
    void resetBall();
    static engine::Vector3 VectorFromAngle(float theta);

    void Serialize(engine::Archive& a) override;
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void Start() override;
    void Update() override;
    void OnDestroyed() override;
    void OnTriggerEnter(engine::Collider2D& other) override { OnContact(other); }
    void OnTriggerStay(engine::Collider2D& other) override { OnContact(other); }

private:
    void OnContact(engine::Collider2D& other);
    void ShowShadow(bool shown);
    engine::Connection stateConnection_;
};

}  // namespace Velloran::Bastrow
