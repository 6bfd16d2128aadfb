#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace engine {
class Animator;
class AnimationClip;
class BoxCollider2D;
struct AnimationCurve;
}  // namespace engine

namespace Velloran::Bastrow {

class Ball;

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
    // The trigger as a clip poses it at clipTime (a swing may move the bat's reach); what the
    // clip does not shape stays as the collider is now. Without a clip, BatBox().
    engine::Rect BatBoxAt(const engine::AnimationClip* clip, float clipTime) const;
    // What BatBoxAt looks up, looked up once for the many poses of one judgement: the trigger
    // and the clip's curves that shape it.
    struct BatShape {
        const engine::BoxCollider2D* bat = nullptr;
        const engine::AnimationCurve* offsetX = nullptr;
        const engine::AnimationCurve* offsetY = nullptr;
        const engine::AnimationCurve* sizeX = nullptr;
        const engine::AnimationCurve* sizeY = nullptr;
    };
    BatShape BatShapeOf(const engine::AnimationClip* clip) const;
    engine::Rect BatBoxAt(const BatShape& shape, float clipTime) const;
    // At a physics step: the swing being played, or the last one, in scaled time: when it
    // started, reaches its perfect moment and ends, and its clip and pace. No swing yet: all
    // three times are -infinity.
    struct SwingTimes {
        double start, perfect, end;
        std::shared_ptr<const engine::AnimationClip> clip;
        float rate = 1;  // clip seconds per second
    };
    SwingTimes LastSwing() const;
    // The moment the swing's bat first met the ball, the ball worked back along its path and
    // the bat as the swing posed it at each moment; none when they did not meet in the swing.
    std::optional<double> ContactDuring(const SwingTimes& swing, const Ball& ball) const;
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
    SwingTimes lastSwing_{-kNever, -kNever, -kNever, nullptr, 1};
    double swingOverFor_ = -kNever;  // the release whose too-early swing was announced
    static constexpr double kNever = 1e300;
    engine::Connection tapConnection_;
};

}  // namespace Velloran::Bastrow
