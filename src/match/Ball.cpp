/*
 * Moves the ball from release to outcome. OnBowl picks a path and a speed profile and sets
 * positionIndex to 1; Update then steers towards that path point, switches to point 2 at the
 * pitch, and flies along hitAngle once hasCollided is set. Contact with a stump or the boundary
 * reports the outcome to GameManager and calls resetBall, which puts positionIndex back to 0 so
 * that OnBowl works again. SecondsOnLeg and PositionAgo work backwards along the current leg from
 * the same ids and index.
 */
#include "match/Ball.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/Archive.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "match/AudioManager.h"
#include "match/CameraController.h"
#include "match/DataManager.h"
#include "match/GameManager.h"
#include "match/LayerID.h"
#include "match/Util.h"
#include "tween/TweenTransforms.h"

namespace Velloran::Bastrow {

void Ball::Serialize(engine::Archive& a) {
    a.Field("ballType", ballType);
    a.Field("ballSpeed", ballSpeed);
    a.Field("shadow", shadow);
    a.Field("tweenShrinkBall", tweenShrinkBall);
    a.Field("tweenExpandBall", tweenExpandBall);
    a.Field("hitBallSpeed", hitBallSpeed);
    a.Field("startPos", startPos);
}

void Ball::OnCreate() {
    _instance = this;
    trailRenderer = Get<engine::TrailRenderer>();
    // The image may sit on a child (so that its scale can be tweened apart from the ball's).
    spriteRenderer = Get<engine::SpriteRenderer>();
    if (!spriteRenderer) spriteRenderer = sceneObject().FindInChildren<engine::SpriteRenderer>(true);
    cameraController = engine::FindFirst<CameraController>(true);
}

void Ball::OnDestroyed() {
    if (_instance == this) _instance = nullptr;
}

void Ball::OnEnabled() {
    // GameOver puts the prepared sequence back to entry 0, after resetBall has already stepped the
    // index for the last ball.
    stateConnection_ = GameManager::OnGameStateChanged.Subscribe([this](GameManager::GameState s) {
        if (s == GameManager::GameState::GameOver) ballDeliveryIndex = 0;
    });
}

void Ball::OnDisabled() {
    stateConnection_.Disconnect();
}

void Ball::Start() {
    if (trailRenderer) trailRenderer->SetSortingOrder(19);
    ballDeliveryIndex = 0;
    // This flips the current state, so a sprite saved as visible starts hidden until OnBowl shows
    // it.
    if (spriteRenderer) spriteRenderer->SetEnabled(!spriteRenderer->enabled());
    transform().SetPosition(startPos);
}

void Ball::SetBallDelivery() {
    const auto* dm = DataManager::instance;
    // Past the end of the prepared sequence, or with no DataManager, the delivery is random. With
    // 3 entries, indices 0 to 2 are read from the list and index 3 draws both ids from 0 to 2,
    // bounds included.
    if (dm && ballDeliveryIndex >= 0 &&
        static_cast<std::size_t>(ballDeliveryIndex) < dm->ballDeliveryData.size()) {
        const auto& d = dm->ballDeliveryData[static_cast<std::size_t>(ballDeliveryIndex)];
        ballTypeID = d.ballType;
        ballSpeedID = d.ballSpeed;
    } else {
        std::uniform_int_distribution<int> pick(0, 2);
        ballTypeID = pick(Util::Generator());
        ballSpeedID = pick(Util::Generator());
    }
}

void Ball::OnBowl() {
    // A nonzero index means a ball is still out, so a second release is ignored until resetBall.
    if (positionIndex != 0) return;
    if (trailRenderer) {
        trailRenderer->Clear();
        trailRenderer->SetEnabled(true);
    }
    // Must come before OnDelivery, which passes on the ids chosen here.
    SetBallDelivery();
    if (spriteRenderer) spriteRenderer->SetEnabled(true);
    isBowling = true;
    positionIndex = 1;
    releasedAt = engine::Time::time();
    if (shadow) shadow->SetActive(true);
    ShowShadow(true);
    if (tweenShrinkBall) tweenShrinkBall->Begin();
    OnDelivery.Raise(ballTypeID, ballSpeedID);
}

float Ball::Radius() const {
    const auto* circle = Get<engine::CircleCollider2D>();
    if (!circle) return 0;
    engine::Vector3 s = transform().lossyScale();
    // Scale can be negative or differ between axes, so the larger absolute value counts: radius
    // 0.5 at scale (-2, 1) gives 1.
    return std::fabs(circle->radius()) * std::max(std::fabs(s.x), std::fabs(s.y));
}

float Ball::SecondsOnLeg() const {
    if (!isBowling || hasCollided || positionIndex < 1) return 0;
    // A negative id becomes a huge unsigned value here and fails the range check below.
    auto type = static_cast<std::size_t>(ballTypeID), speedId = static_cast<std::size_t>(ballSpeedID);
    if (type >= ballType.size() || speedId >= ballSpeed.size()) return 0;
    const auto& path = ballType[type].path;
    const auto& speed = ballSpeed[speedId].speed;
    auto i = static_cast<std::size_t>(positionIndex);
    if (i >= path.size() || i >= speed.size() || speed[i] <= 0) return 0;
    // Leg 1 begins at startPos, where the ball waits before release, not at path[0]. A ball 2
    // units from there at speed 4 has been on the leg for 0.5 seconds.
    const engine::Vector3 from = i == 1 ? startPos : path[i - 1];
    return engine::Vector3::Distance(from, transform().position()) / speed[i];
}

engine::Vector3 Ball::PositionAgo(float seconds) const {
    const engine::Vector3 at = transform().position();
    const float onLeg = SecondsOnLeg();
    // A result above 0 proves that the ids and the index are in range, so the lookups below need
    // no checks of their own.
    if (onLeg <= 0 || seconds <= 0) return at;
    const auto i = static_cast<std::size_t>(positionIndex);
    const engine::Vector3 from =
        i == 1 ? startPos : ballType[static_cast<std::size_t>(ballTypeID)].path[i - 1];
    const float speed = ballSpeed[static_cast<std::size_t>(ballSpeedID)].speed[i];
    // Capping the time keeps the result on this leg: at speed 4 with 0.5 seconds on it, asking for
    // 0.2 goes back 0.8 units, and asking for 1 stops after 2 units, at the leg's start.
    return engine::Vector3::MoveTowards(at, from, std::min(seconds, onLeg) * speed);
}

// Takes degrees, counterclockwise from straight up: 0 gives (0, 1, 0), 90 gives (-1, 0, 0), and
// -90 becomes 270 and gives (1, 0, 0).
engine::Vector3 Ball::VectorFromAngle(float theta) {
    if (theta < 0) theta += 360;
    float r = theta * 0.017453292f;
    return {-std::sin(r), std::cos(r), 0};
}

void Ball::Update() {
    const float dt = engine::Time::frameTime();
    // Tested before isBowling, which stays true after a hit until resetBall; otherwise a struck
    // ball would keep following its path.
    if (hasCollided) {
        engine::Vector3 v = VectorFromAngle(hitAngle) * (dt * hitBallSpeed);
        transform().Translate({v.x, v.y, 0}, engine::Space::Self);
        return;
    }
    if (!isBowling) return;
    if (ballTypeID < 0 || static_cast<std::size_t>(ballTypeID) >= ballType.size()) return;
    if (ballSpeedID < 0 || static_cast<std::size_t>(ballSpeedID) >= ballSpeed.size()) return;
    const auto& path = ballType[static_cast<std::size_t>(ballTypeID)].path;
    const auto& speed = ballSpeed[static_cast<std::size_t>(ballSpeedID)].speed;
    // Points 1 and 2 are both needed, so a path or profile with fewer than three entries leaves
    // the ball where it is.
    if (path.size() < 3 || speed.size() < 3) return;
    // MoveTowards does not overshoot, so the ball lands on path[1] and this test can hold.
    // Counting the bounce once relies on the move below taking the ball off the point in the same
    // frame.
    if (engine::Vector3::Approximately(transform().position(), path[1])) {
        positionIndex += 1;
        AudioManager::PlaySFX(PLAYSFX::BallPitch);
        if (tweenExpandBall) tweenExpandBall->Begin();
    }
    // positionIndex never passes 2: only the pitch point advances it.
    auto i = static_cast<std::size_t>(positionIndex);
    if (i >= path.size() || i >= speed.size()) return;
    transform().SetPosition(engine::Vector3::MoveTowards(transform().position(), path[i], speed[i] * dt));
}

void Ball::OnContact(engine::Collider2D& other) {
    int layer = other.sceneObject().layer();
    // Once the ball has been struck, the stumps no longer count. The out flag together with a
    // cleared CanBowl makes GameManager::Update end the innings instead of bowling again.
    if (layer == static_cast<int>(LayerID::Stump) && !hasCollided) {
        GameManager::SetIsPlayerOut(true);
        GameManager::SetCanBowl(false);
        ballDeliveryIndex = 0;
        resetBall();
    } else if (layer == static_cast<int>(LayerID::Boundary)) {
        // The rope settles the delivery like any other outcome: without clearing CanBowl the
        // next ball would never be bowled.
        GameManager::SetCanBowl(false);
        if (cameraController) cameraController->canResetCamera = true;
        resetBall();
    }
}

void Ball::resetBall() {
    ballDeliveryIndex += 1;
    // Clearing and switching off the trail before the move keeps the jump back to startPos from
    // being drawn as a streak.
    if (trailRenderer) {
        trailRenderer->Clear();
        trailRenderer->SetEnabled(false);
    }
    if (spriteRenderer) spriteRenderer->SetEnabled(!spriteRenderer->enabled());
    isBowling = false;
    hasCollided = false;
    transform().SetPosition(startPos);
    positionIndex = 0;
    // The shadow keeps its active state (the out rules read it) but is no longer drawn
    // under a ball that is back in the bowler's hand.
    ShowShadow(false);
}

void Ball::ShowShadow(bool shown) {
    if (!shadow) return;
    if (auto* r = shadow->Get<engine::SpriteRenderer>()) r->SetEnabled(shown);
}

}  // namespace Velloran::Bastrow
