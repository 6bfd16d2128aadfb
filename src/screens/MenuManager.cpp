/*
 * Switches the panels of the match screen as GameManager's state changes, and manages the way out
 * of an innings. CountDown, InGame, Paused and GameOver show or hide the pause button and panels
 * through a subscription held while the component is enabled. On GameOver the total goes to the
 * bridge with callbacks that load the "Empty" or the "Game" scene, or make the offer again. A
 * separate flag, checked in Update, keeps the pause button hidden until the batsman selection has
 * gone.
 */
#include "screens/MenuManager.h"

#include <string>

#include "bridge/VexaBridge.h"
#include "engine/Archive.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Navigation.h"
#include "match/DataManager.h"

namespace Velloran::Bastrow {

namespace {
// Without a DataManager the innings counts as 0 runs, so the game-over hand-off still has a number
// to send.
int CurrentTotal() {
    return DataManager::instance ? DataManager::instance->totalScore() : 0;
}
}  // namespace

void MenuManager::Serialize(engine::Archive& a) {
    a.Field("pauseButton", pauseButton);
    a.Field("pausePanel", pausePanel);
    a.Field("countDownPanel", countDownPanel);
    a.Field("characterSelectionPanel", characterSelectionPanel);
}

void MenuManager::SetPanelActive(engine::Component* panel, bool active) {
    if (panel) panel->sceneObject().SetActive(active);
}

void MenuManager::OnEnabled() {
    stateChanged_ = GameManager::OnGameStateChanged.Subscribe(
        [this](GameManager::GameState s) { GameManager_OnGameStateChanged(s); });
    if (pauseButton) pauseButton->onClick().AddListener([this] { PauseGame(); });
    // A continued innings skips the character selection and goes straight to the countdown.
    if (VexaBridge::IsContinuedGame()) {
        SetPanelActive(characterSelectionPanel, false);
        SetPanelActive(countDownPanel, true);
    }
    // Nothing can be paused while the batsman is chosen: the button waits for the choice.
    if (SelectionShown()) {
        // Tested after the continued-innings branch, which may have just hidden the selection;
        // tested earlier, it would hide the button for a choice that is not offered.
        SetPanelActive(pauseButton, false);
        pauseButtonWaitsForChoice_ = true;
    }
}

void MenuManager::OnDisabled() {
    stateChanged_.Disconnect();
    if (pauseButton && !pauseButton->IsDestroyed()) pauseButton->onClick().RemoveAllListeners();
}

void MenuManager::GameManager_OnGameStateChanged(GameManager::GameState gameState) {
    using S = GameManager::GameState;
    switch (gameState) {
        case S::CountDown:
            SetPanelActive(pausePanel, false);
            break;
        case S::InGame:
            SetPanelActive(pausePanel, false);
            SetPanelActive(pauseButton, true);
            break;
        case S::Paused:
            SetPanelActive(pauseButton, false);
            SetPanelActive(pausePanel, true);
            break;
        case S::GameOver:
            SetPanelActive(pauseButton, false);
            HandOffGameOver();
            GameOver(true);
            break;
        case S::StartMenu:
        case S::StartGame:
        case S::Restart:
            break;
    }
}

// Also called by ContinueFailed, so a failed continue gets a fresh offer with the total read
// again. The callbacks go through lifetime_ because the bridge can still hold them once this
// component is gone. The second and third both continue the innings.
void MenuManager::HandOffGameOver() {
    // Plain decimal, no grouping: the bridge shows it as it stands.
    VexaBridge::StartGameOver(std::to_string(CurrentTotal()), lifetime_.Guard([this] { ReturnToMainMenu(); }),
                              lifetime_.Guard([this] { ContinueWithGame(); }),
                              lifetime_.Guard([this] { ContinueWithGame(); }),
                              lifetime_.Guard([this] { ContinueFailed(); }));
}

void MenuManager::GameOver(bool gameOver) {
    SetPanelActive(pauseButton, !gameOver);
    SetPanelActive(pausePanel, !gameOver);
    SetPanelActive(countDownPanel, !gameOver);
}

void MenuManager::ReturnToMainMenu() {
    engine::Log::Info("Return to main menu");
    engine::ui::Navigation::SendGameEvent("MainMenu");
    engine::SceneManager::LoadScene("Empty");
}

void MenuManager::ContinueWithGame() {
    engine::Log::Info("Continuing with game");
    // The innings is carried before the scene loads, since the reloaded scene has to find it.
    // Without a DataManager there is nothing to carry, and anything carried earlier is dropped.
    if (DataManager::instance)
        DataManager::instance->CarryInnings();
    else
        DataManager::DropCarriedInnings();
    engine::SceneManager::LoadScene("Game");
}

void MenuManager::ContinueFailed() {
    engine::Log::Info("Continue failed");
    HandOffGameOver();
}

bool MenuManager::SelectionShown() const {
    return characterSelectionPanel && characterSelectionPanel->sceneObject().IsActiveInScene();
}

void MenuManager::Update() {
    if (!pauseButtonWaitsForChoice_ || SelectionShown()) return;
    // Cleared so that the button is brought back once; otherwise every frame would show it again,
    // even while the match is paused.
    pauseButtonWaitsForChoice_ = false;
    SetPanelActive(pauseButton, true);
}

void MenuManager::PauseGame() {
    // Nothing moves while the batsman is chosen, and the pause panel would cover the choice.
    if (SelectionShown()) return;
    GameManager::ChangeGameState(GameManager::GameState::Paused);
}

}  // namespace Velloran::Bastrow
