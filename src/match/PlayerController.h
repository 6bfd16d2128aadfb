#pragma once
#include <functional>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class Animator;
}

namespace Velloran::Bastrow {

enum class ShotState : int { EarlyShot = 0, PerfectShot = 1 };

// The batsman: a turning direction marker, a swing per tap, and the contact of bat and ball
// that decides the shot and the direction the ball flies.
class PlayerController : public engine::Component {
public:
    using ShotState = Velloran::Bastrow::ShotState;
    using ShotStateHandler = std::function<void(ShotState)>;
    static inline engine::Event<ShotState> OnShotStateChanged;

    engine::Animator* splatAnimator = nullptr;
    engine::SceneObject* angleMarket = nullptr;
    float maxMarkerRotationSpeed = 36;
    float markerRotationSpeed = 0;
    engine::Animator* animator = nullptr;
    bool isPerfectShot = false;

    void actionOnClick();
    int getPlayerAnimationIndex() const;
    void SetAnimatorIndex(int index);
    void ToggleShot() { isPerfectShot = true; }
    static void ChangeShotState(ShotState shotState);
    engine::Routine RandomAngle(float waitForSeconds);

    // The marker's rotation about z, in [0, 360).
    float MarkerAngle() const;
    // The swing value for a marker angle in [0, 360).
    static int AnimationIndexForAngle(float a);

    void Serialize(engine::Archive& a) override;
    void OnEnabled() override;
    void OnDisabled() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider2D& other) override { OnContact(other); }
    void OnTriggerStay(engine::Collider2D& other) override { OnContact(other); }

private:
    void OnContact(engine::Collider2D& other);
    engine::Connection tapConnection_;
};

}  // namespace Velloran::Bastrow
