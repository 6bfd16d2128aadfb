/*
 * Connects the pause panel's two buttons to the two ways out of a pause. Resuming hides the panel
 * and passes control to the count-in, which resumes the match itself later; only without one is
 * GameManager called from here. Leaving ends the pause and loads the "Empty" scene.
 */
#include "screens/PauseMenu.h"

#include "engine/Archive.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Navigation.h"
#include "match/DataManager.h"
#include "match/GameManager.h"
#include "screens/ResumeCountIn.h"

namespace Velloran::Bastrow {

void PauseMenu::Serialize(engine::Archive& a) {
    a.Field("resumeButton", resumeButton);
    a.Field("exitButton", exitButton);
    a.Field("pausePanel", pausePanel);
    a.Field("countIn", countIn);
}

void PauseMenu::OnEnabled() {
    if (resumeButton) resumeButton->onClick().AddListener([this] { ResumeGame(); });
    if (exitButton) exitButton->onClick().AddListener([this] { ExitGame(); });
}

void PauseMenu::OnDisabled() {
    if (resumeButton && !resumeButton->IsDestroyed()) resumeButton->onClick().RemoveAllListeners();
    if (exitButton && !exitButton->IsDestroyed()) exitButton->onClick().RemoveAllListeners();
}

void PauseMenu::ResumeGame() {
    if (pausePanel) pausePanel->sceneObject().SetActive(false);
    // A ball must not arrive the moment the panel goes: the player is counted back in first.
    if (countIn && !countIn->IsDestroyed()) {
        countIn->Begin();
        return;
    }
    GameManager::ResumeGame();
}

void PauseMenu::ExitGame() {
    // The time scale belongs to the engine and outlasts this scene, so it goes back to 1 before
    // the load; otherwise the menu would inherit the pause.
    engine::Time::SetTimeScale(1);
    DataManager::DropCarriedInnings();
    engine::ui::Navigation::SendGameEvent("MainMenu");
    engine::SceneManager::LoadScene("Empty");
}

}  // namespace Velloran::Bastrow
