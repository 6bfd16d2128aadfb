/*
 * Runs the match cycle. Start enters CountDown; once startGame is set and the camera is at
 * endPosition, Update triggers the bowling animation and sets canBowl, which marks a delivery in
 * progress. Ball and Boundary clear canBowl at an outcome, and Update then either bowls again or,
 * with isPlayerOut set, closes the innings through the camera, whose finished tween raises
 * GameOver. Shot events from PlayerController show a short message beside this cycle.
 */
#include "match/GameManager.h"

#include "bridge/VexaBridge.h"
#include "engine/Archive.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/Text.h"
#include "match/Bowler.h"
#include "match/CameraController.h"
#include "match/DataManager.h"
#include "match/PlayerController.h"
#include "tween/TweenAlpha.h"

namespace Velloran::Bastrow {

void GameManager::Serialize(engine::Archive& a) {
    a.Field("gratification", gratification);
    a.Field("player", player);
    a.Field("wicketKeeper", wicketKeeper);
    a.Field("cameraController", cameraController);
    a.Field("playerIndex", playerIndex);
}

void GameManager::OnCreate() {
    _instance = this;
    engine::Time::SetTargetFrameRate(60);
    if (gratification) tweenGratification = gratification->sceneObject().Get<TweenAlpha>();
}

void GameManager::OnDestroyed() {
    if (_instance == this) _instance = nullptr;
}

void GameManager::OnEnabled() {
    shotConnection_ = PlayerController::OnShotStateChanged.Subscribe(
        [this](ShotState s) { PlayerController_OnShotStateChanged(s); });
    swingConnection_ = PlayerController::OnSwingOver.Subscribe([this] { TweenGratification(kTooEarly); });
    if (!Velloran::VexaBridge::IsContinuedGame()) {
        // A new innings must not inherit a total that an earlier one carried over.
        engine::Settings::SetInt("CurrentScore", 0);
    } else {
        // Loaded before TogglePlayer, which writes playerIndex back to Settings and would
        // otherwise overwrite the saved value.
        playerIndex = engine::Settings::GetInt("PlayerIndex", 0);
        TogglePlayer();
    }
}

void GameManager::OnDisabled() {
    shotConnection_.Disconnect();
    swingConnection_.Disconnect();
}

void GameManager::Start() {
    engine::ui::Navigation::SendGameEvent("OnGameLoaded");
    if (gratification) gratification->sceneObject().SetActive(false);
    ChangeGameState(GameState::CountDown);
}

void GameManager::ChangeGameState(GameState gameState) {
    // Subscribers run first, at the old time scale.
    OnGameStateChanged.Raise(gameState);
    // Just InGame and Paused touch the time scale here, so a pause lasts through other state
    // changes until InGame.
    switch (gameState) {
        case GameState::CountDown:
            if (_instance) _instance->TogglePlayer();
            break;
        case GameState::InGame:
            engine::Time::SetTimeScale(1);
            break;
        case GameState::Paused:
            engine::Time::SetTimeScale(0);
            break;
        case GameState::GameOver:
            // Reported after the subscribers have run, and as 0 when there is no DataManager.
            Velloran::VexaBridge::SetLeaderboardStats(
                DataManager::instance ? DataManager::instance->TotalScore : 0);
            break;
        default:
            break;
    }
}

// Applies playerIndex rather than flipping it. Index 1 shows entry 0 of both lists and hides entry
// 1, index 0 does the reverse, and any other value leaves the objects as they are but is still
// saved.
void GameManager::TogglePlayer() {
    engine::Log::Info("Player Index in Toggle Playeris " + std::to_string(playerIndex));
    auto set = [](std::vector<engine::SceneObject*>& list, std::size_t i, bool active) {
        // Short lists and null entries are skipped, so a scene may fill one slot and leave the
        // other out.
        if (i < list.size() && list[i]) list[i]->SetActive(active);
    };
    if (playerIndex == 0 || playerIndex == 1) {
        bool first = playerIndex == 1;
        set(player, 0, first);
        set(player, 1, !first);
        set(wicketKeeper, 0, first);
        set(wicketKeeper, 1, !first);
    }
    engine::Settings::SetInt("PlayerIndex", playerIndex);
}

void GameManager::TweenGratification(const std::string& message) {
    if (!gratification) return;
    gratification->sceneObject().SetActive(true);
    gratification->SetText(message);
    if (tweenGratification) tweenGratification->Begin();
}

void GameManager::PlayerController_OnShotStateChanged(ShotState shotState) {
    // The timing as the player felt it: a bat that met the ball before the swing's perfect
    // moment came through late.
    if (shotState == ShotState::PerfectShot)
        TweenGratification(kPerfectShot);
    else if (shotState == ShotState::EarlyShot)
        TweenGratification(kLate);
}

void GameManager::Update() {
    if (cameraController && startGame &&
        engine::Vector3::Approximately(cameraController->transform().position(),
                                       cameraController->endPosition)) {
        if (!canBowl && !isPlayerOut) {
            // Boundary reads this flag when the ball arrives, so a value left from the last hit
            // would score the new one wrongly.
            isPerfectHit = false;
            if (engine::Animator* a = Bowler::BowlerAnimator()) a->SetTrigger("Bowl");
            // Set at once, so that the trigger fires once per delivery and not on each frame the
            // camera rests here.
            canBowl = true;
        } else if (!canBowl && isPlayerOut) {
            // Cleared before the closing tween begins, which stops both this block and
            // CameraController::AfterUpdate from acting while the camera glides out.
            startGame = false;
            cameraController->MoveCameraToStart();
            isPlayerOut = false;
        }
    }
    // Kept outside the camera test, so a message still finishes and hides after startGame has been
    // cleared.
    if (tweenGratification && tweenGratification->isDone) {
        tweenGratification->Reset();
        if (gratification) gratification->sceneObject().SetActive(false);
    }
}

}  // namespace Velloran::Bastrow
