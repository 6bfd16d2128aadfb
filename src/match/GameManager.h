/*
 * Keeps the match flags in one component and offers them to the rest of the match as static calls.
 * Each flag accessor goes through _instance, so callers such as PlayerController and ScoreObject
 * need no pointer to the manager. With _instance null the getters answer false or 0 and the
 * setters do nothing, so a write made then is lost rather than kept for later. Game states are
 * handled apart from the flags, with ChangeGameState as the static entry.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine::ui {
class Text;
}

namespace Velloran::Bastrow {

class CameraController;
class TweenAlpha;
// Declared without its values, so that the private handler can name it and PlayerController.h need
// not be included. The underlying type must stay int in both places, or the two declarations
// conflict.
enum class ShotState : int;

// Owns the state of one innings: the match flags, the per-frame delivery rule, the match
// state event, the batsman toggle and the shot text ("PERFECT SHOT!", "LATE", "TOO EARLY").
class GameManager : public engine::Component {
public:
    enum class GameState : int {
        StartMenu = 0,
        CountDown = 1,
        StartGame = 2,
        InGame = 3,
        Paused = 4,
        GameOver = 5,
        Restart = 6
    };
    using GameStateHandler = std::function<void(GameState)>;
    // Static, so a listener can subscribe whether or not a manager exists at that moment.
    static inline engine::Event<GameState> OnGameStateChanged;

    static inline GameManager* _instance = nullptr;

    engine::ui::Text* gratification = nullptr;
    std::vector<engine::SceneObject*> player;
    std::vector<engine::SceneObject*> wicketKeeper;
    CameraController* cameraController = nullptr;
    bool startGame = false;
    bool canBowl = false;
    bool isPlayerOut = false;
    bool isPerfectHit = false;
    int playerIndex = 0;
    TweenAlpha* tweenGratification = nullptr;

    static bool CanBowl() { return _instance && _instance->canBowl; }
    static void SetCanBowl(bool v) {
        if (_instance) _instance->canBowl = v;
    }
    static bool IsPlayerOut() { return _instance && _instance->isPlayerOut; }
    static void SetIsPlayerOut(bool v) {
        if (_instance) _instance->isPlayerOut = v;
    }
    static bool IsPerfectHit() { return _instance && _instance->isPerfectHit; }
    static void SetIsPerfectHit(bool v) {
        if (_instance) _instance->isPerfectHit = v;
    }
    static bool StartGame() { return _instance && _instance->startGame; }
    static void SetStartGame(bool v) {
        if (_instance) _instance->startGame = v;
    }
    // A result of 0 can mean index 0 or no instance, so it does not prove that a manager exists.
    static int PlayerIndex() { return _instance ? _instance->playerIndex : 0; }
    static void SetPlayerIndex(int v) {
        if (_instance) _instance->playerIndex = v;
    }

    static void ChangeGameState(GameState gameState);
    static void ResumeGame() { ChangeGameState(GameState::InGame); }
    void TogglePlayer();
    void TweenGratification(const std::string& message);

    void Serialize(engine::Archive& a) override;
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void Start() override;
    void Update() override;
    void OnDestroyed() override;

    // What the shot text says after each ball.
    static constexpr const char* kPerfectShot = "PERFECT SHOT!";
    static constexpr const char* kLate = "LATE";
    static constexpr const char* kTooEarly = "TOO EARLY";

private:
    void PlayerController_OnShotStateChanged(ShotState shotState);
    engine::Connection shotConnection_, swingConnection_;
};

}  // namespace Velloran::Bastrow
