#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Lifetime.h"
#include "match/GameManager.h"

namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

namespace Velloran::Bastrow {

// Everything on the match screen that is not the match: swaps the pause button for the pause
// panel while the match is paused, and hands the end of the innings to the bridge's game-over
// offer with its own home, continue and continue-failed operations. A continue reloads the
// match scene and carries the total across in "CurrentScore".
class MenuManager : public engine::Component {
public:
    // Scene settings.
    engine::ui::Button* pauseButton = nullptr;
    engine::ui::Image* pausePanel = nullptr;
    engine::ui::Image* countDownPanel = nullptr;
    engine::ui::Image* characterSelectionPanel = nullptr;

    void GameManager_OnGameStateChanged(GameManager::GameState gameState);
    // The pause button, pause panel and countdown panel are active exactly when gameOver is false.
    void GameOver(bool gameOver);
    void ReturnToMainMenu();
    void ContinueWithGame();
    void ContinueFailed();
    void PauseGame();

    void Serialize(engine::Archive& a) override;
    void OnEnabled() override;
    void OnDisabled() override;
    void Update() override;

private:
    void HandOffGameOver();
    static void SetPanelActive(engine::Component* panel, bool active);
    bool SelectionShown() const;
    // The pause button is hidden until the batsman is chosen.
    bool pauseButtonWaitsForChoice_ = false;

    engine::Connection stateChanged_;
    // The bridge keeps the callbacks of the last game-over after this scene has gone.
    engine::Lifetime lifetime_;
};

}  // namespace Velloran::Bastrow
