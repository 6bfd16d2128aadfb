#pragma once
#include <functional>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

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
    // Raised once a delivery when the ball reaches the bat after the swing made for it is over.
    static inline engine::Event<> OnSwingOver;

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
    // The batsman's trigger as a world box (empty without one).
    engine::Rect BatBox() const;
    // At a physics step: the swing being played, or the last one, in scaled time: when it
    // started, reaches its perfect moment and ends. No swing yet: all three are -infinity.
    struct SwingTimes {
        double start, perfect, end;
    };
    SwingTimes LastSwing() const;
    // The swing value for a marker angle in [0, 360).
    static int AnimationIndexForAngle(float a);

    void Serialize(engine::Archive& a) override;
    void OnEnabled() override;
    void OnDisabled() override;
    void Start() override;
    void Update() override;
    void PhysicsStep() override;
    void OnTriggerEnter(engine::Collider2D& other) override { OnContact(other); }
    void OnTriggerStay(engine::Collider2D& other) override { OnContact(other); }

private:
    void OnContact(engine::Collider2D& other);
    // The current swing from the animator's pose at the end of the last frame (read at a
    // physics step); false when idle.
    bool SwingFromPose(SwingTimes& out) const;
    SwingTimes lastSwing_{-kNever, -kNever, -kNever};
    double swingOverFor_ = -kNever;  // the release whose too-early swing was announced
    static constexpr double kNever = 1e300;
    engine::Connection tapConnection_;
};

}  // namespace Velloran::Bastrow
