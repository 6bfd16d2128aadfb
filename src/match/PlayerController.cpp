/*
 * Turns taps into swings and judges where in a swing the bat met the ball. A tap picks a shot from
 * the marker's angle and hands it to the animator; each physics step then records the running
 * swing's times. When the ball's trigger contact is reported, OnContact takes the current or last
 * swing, works out the moment of contact within it, and publishes the result through Ball,
 * GameManager and OnShotStateChanged. Swing and contact times are all in scaled game time,
 * measured from the pose at the end of the last frame.
 */
#include "match/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/Archive.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactTime.h"
#include "match/AudioManager.h"
#include "match/Ball.h"
#include "match/GameManager.h"
#include "match/InputHandler.h"
#include "match/LayerID.h"

namespace Velloran::Bastrow {

void PlayerController::Serialize(engine::Archive& a) {
    a.Field("splatAnimator", splatAnimator);
    a.Field("angleMarket", angleMarket);
    a.Field("maxMarkerRotationSpeed", maxMarkerRotationSpeed);
}

void PlayerController::OnEnabled() {
    // The handler captures this, so the connection must not outlive the component's enabled time;
    // OnDisabled drops it.
    tapConnection_ = InputHandler::OnTap.Subscribe([this] { actionOnClick(); });
}

void PlayerController::OnDisabled() {
    tapConnection_.Disconnect();
}

void PlayerController::Start() {
    animator = Get<engine::Animator>();
    // The routine waits before it first touches markerRotationSpeed, so setting the speed on the
    // next line is early enough.
    StartRoutine(RandomAngle(5));
    markerRotationSpeed = maxMarkerRotationSpeed;
}

// Reverses the marker for as long as the routine runs. Called with 5, it flips first after 1 + 5 =
// 6 seconds and then every 5; at the default 36 degrees per second the marker sweeps 180 degrees
// between flips.
engine::Routine PlayerController::RandomAngle(float waitForSeconds) {
    co_await engine::WaitSeconds{1};
    for (;;) {
        co_await engine::WaitSeconds{waitForSeconds};
        markerRotationSpeed =
            markerRotationSpeed == maxMarkerRotationSpeed ? -maxMarkerRotationSpeed : maxMarkerRotationSpeed;
    }
}

void PlayerController::Update() {
    if (angleMarket) angleMarket->transform().Rotate({0, 0, markerRotationSpeed * engine::Time::frameTime()});
}

void PlayerController::PhysicsStep() {
    // Remember the swing, so that a contact seen just after it ended is still judged by it.
    SwingTimes s;
    // An idle pose returns false and leaves the earlier record in place.
    if (SwingFromPose(s)) lastSwing_ = s;
}

engine::Rect PlayerController::BatBox() const {
    return BatBoxAt(nullptr, 0);
}

engine::Rect PlayerController::BatBoxAt(const engine::AnimationClip* clip, float clipTime) const {
    return BatBoxAt(BatShapeOf(clip), clipTime);
}

PlayerController::BatShape PlayerController::BatShapeOf(const engine::AnimationClip* clip) const {
    BatShape shape;
    shape.bat = Get<engine::BoxCollider2D>();
    if (!clip) return shape;
    using P = engine::AnimatedProperty;
    // A missing curve and one without keys both become null, which BatBoxAt reads as "use the
    // collider's own value".
    const auto curve = [&](P property) -> const engine::AnimationCurve* {
        const auto* c = clip->FindCurve("", property);
        return c && !c->keys.empty() ? c : nullptr;
    };
    shape.offsetX = curve(P::ColliderOffsetX);
    shape.offsetY = curve(P::ColliderOffsetY);
    shape.sizeX = curve(P::ColliderSizeX);
    shape.sizeY = curve(P::ColliderSizeY);
    return shape;
}

engine::Rect PlayerController::BatBoxAt(const BatShape& shape, float clipTime) const {
    if (!shape.bat) return {};
    engine::Vector2 offset = shape.bat->offset(), size = shape.bat->size();
    if (shape.offsetX) offset.x = shape.offsetX->Evaluate(clipTime);
    if (shape.offsetY) offset.y = shape.offsetY->Evaluate(clipTime);
    if (shape.sizeX) size.x = shape.sizeX->Evaluate(clipTime);
    if (shape.sizeY) size.y = shape.sizeY->Evaluate(clipTime);
    const engine::Transform& t = transform();
    engine::Vector3 s = t.lossyScale();
    engine::Vector3 centre = t.TransformPoint({offset.x, offset.y, 0});
    // The absolute value keeps width and height positive on a mirrored object: size 2 at scale
    // -1.5 gives width 3. The result is axis-aligned, so rotation moves the centre but does not
    // tilt the box.
    float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
    return {centre.x - w / 2, centre.y - h / 2, w, h};
}

bool PlayerController::SwingFromPose(SwingTimes& out) const {
    if (!animator || !animator->controller() || animator->layerCount() == 0) return false;
    engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    if (info.name.empty() || info.IsName("Player-Idle")) return false;
    const auto& layer = animator->controller()->layers[0];
    int index = layer.FindState(info.name);
    if (index < 0) return false;
    const auto& state = layer.states[static_cast<std::size_t>(index)];
    // Negative speeds count as 0, and a rate of 0 is refused below because the times are divided
    // by it.
    const float rate = std::max(info.speed, 0.0f) * std::max(animator->speed(), 0.0f);
    if (!state.clip || rate <= 0) return false;
    // Read at physics steps: the poses are those of the end of the last frame, and the clock
    // has already moved on by this frame's time.
    const double posed = engine::Time::time() - static_cast<double>(engine::Time::frameTime());
    // Clip time becomes game time by dividing by the rate. Halfway through a 1-second clip at rate
    // 2, 0.25 seconds have passed, so the swing began 0.25 before posed and ends 0.5 after its
    // start.
    const double elapsed = static_cast<double>(info.normalizedTime * info.length / rate);
    out.start = posed - elapsed;
    out.end = out.start + static_cast<double>(state.clip->length / rate);
    out.clip = state.clip;
    out.rate = rate;
    const engine::AnimationEvent* perfect = state.clip->FindEvent("ToggleShot");
    // Without a ToggleShot event the perfect moment lies out of reach, so contacts in that swing
    // are judged early.
    out.perfect = perfect ? out.start + static_cast<double>(perfect->time / rate) : kNever;
    return true;
}

PlayerController::SwingTimes PlayerController::LastSwing() const {
    SwingTimes s;
    return SwingFromPose(s) ? s : lastSwing_;
}

std::optional<double> PlayerController::ContactDuring(const SwingTimes& swing, const Ball& ball) const {
    // Poses and positions are those of the end of the last frame.
    const double posed = engine::Time::time() - static_cast<double>(engine::Time::frameTime());
    // The search covers only the time when both the swing and the ball's current leg were under
    // way. For a swing from 10.0 to 10.5, a pose at 10.4 and 0.2 seconds on the leg, it runs from
    // 10.2 to 10.4.
    const double from = std::max(swing.start, posed - static_cast<double>(ball.SecondsOnLeg()));
    const double to = std::min(swing.end, posed);
    // Written as a negation so that a NaN bound is refused too. The initial lastSwing_ also stops
    // here, before its null clip is used.
    if (!(from <= to)) return std::nullopt;
    const BatShape shape = BatShapeOf(swing.clip.get());
    const auto box = [&](double t) {
        return BatBoxAt(shape, static_cast<float>((t - swing.start) * swing.rate));
    };
    const auto centre = [&](double t) {
        engine::Vector3 p = ball.PositionAgo(static_cast<float>(posed - t));
        return engine::Vector2{p.x, p.y};
    };
    // By reference, so that judging a contact allocates nothing.
    return engine::ContactTime::First(std::cref(box), std::cref(centre), ball.Radius(), from, to);
}

float PlayerController::MarkerAngle() const {
    if (!angleMarket) return 0;
    return engine::Mathf::Repeat360(angleMarket->transform().eulerAngles().z);
}

// Picks the shot by sector; a shared edge goes to the branch tested first. 200 becomes -160 and
// gives 3, 270 becomes -90 and gives 1, 300 becomes -60 and gives 6, and 330 becomes -30 and falls
// through to 4.
int PlayerController::AnimationIndexForAngle(float a) {
    if (a >= 0 && a <= 30) return 4;
    if (a > 30 && a <= 90) return 5;
    if (a > 90 && a <= 150) return 2;
    // Above 150 the six signed sectors continue: s = a - 360 past 180.
    float s = a > 180 ? a - 360 : a;
    if (s > 150 || s <= -150) return 3;
    if (s > -150 && s <= -90) return 1;
    if (s > -90 && s < -30) return 6;
    return 4;  // -30 <= s < 0
}

int PlayerController::getPlayerAnimationIndex() const {
    return AnimationIndexForAngle(MarkerAngle());
}

void PlayerController::actionOnClick() {
    if (animator && sceneObject().IsActiveInScene()) SetAnimatorIndex(getPlayerAnimationIndex());
}

void PlayerController::SetAnimatorIndex(int index) {
    if (!sceneObject().IsActiveInScene() || !animator) return;
    animator->SetInteger("Shot", index);
    isPerfectShot = false;
}

void PlayerController::ChangeShotState(ShotState shotState) {
    // Raised before the flag is written, so a listener should go by its argument and not by
    // GameManager::IsPerfectHit.
    OnShotStateChanged.Raise(shotState);
    if (shotState == ShotState::PerfectShot)
        GameManager::SetIsPerfectHit(true);
    else if (shotState == ShotState::EarlyShot)
        GameManager::SetIsPerfectHit(false);
}

void PlayerController::OnContact(engine::Collider2D& other) {
    if (other.sceneObject().layer() != static_cast<int>(LayerID::Ball)) return;
    // Enter and Stay both lead here; once a hit is recorded, this stops later reports from judging
    // the same ball again.
    if (Ball::HasCollided()) return;
    if (!animator) return;
    // The contact is judged at the moment it happened, not at the physics step that reports
    // it (steps and frames run at different rates): the bat meets the ball when the ball
    // arrives during a swing, or when a swing starts with the ball already there, or when the
    // swing's reach comes out to it.
    const SwingTimes swing = LastSwing();
    Ball* ball = other.sceneObject().Get<Ball>();
    if (!ball) ball = Ball::_instance;
    const double posed = engine::Time::time() - static_cast<double>(engine::Time::frameTime());
    // With no Ball to trace back, the pose time itself stands in as the contact, provided it falls
    // within the swing.
    const std::optional<double> met =
        ball ? ContactDuring(swing, *ball)
             : (posed >= swing.start && posed <= swing.end ? std::optional<double>(posed) : std::nullopt);
    if (!met) {  // no swing on when the ball came: not played
        // Only a swing begun since this release counts: for a release at 12.0, one begun at 11.5
        // is ignored. Remembering the release time keeps repeated Stay reports from raising the
        // event again. The ball is not marked as collided, so a later swing can still meet it.
        if (ball && swing.start >= ball->releasedAt && swingOverFor_ != ball->releasedAt) {
            swingOverFor_ = ball->releasedAt;
            OnSwingOver.Raise();
        }
        return;
    }
    const double contact = *met;
    // Equality counts as perfect: with the perfect moment at 10.2, contact at 10.2 or 10.25 is
    // perfect and 10.15 is early.
    const bool perfect = swing.perfect <= contact;
    Ball::SetHitAngle(MarkerAngle());
    // ScoreObject reads an active shadow as a ball the bat has not met, so hiding it here rules
    // out bowled and allows caught.
    if (Ball::_instance && Ball::_instance->shadow) Ball::_instance->shadow->SetActive(false);
    Ball::SetHasCollided(true);
    ChangeShotState(perfect ? ShotState::PerfectShot : ShotState::EarlyShot);
    if (splatAnimator && splatAnimator->sceneObject().IsActiveInScene()) splatAnimator->Play("Play");
    AudioManager::PlaySFX(PLAYSFX::BatNormalHit);
}

}  // namespace Velloran::Bastrow
