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

namespace Velloran::Bastrow {

void PauseMenu::Serialize(engine::Archive& a) {
    a.Field("resumeButton", resumeButton);
    a.Field("exitButton", exitButton);
    a.Field("pausePanel", pausePanel);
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
    GameManager::ResumeGame();
    if (pausePanel) pausePanel->sceneObject().SetActive(false);
}

void PauseMenu::ExitGame() {
    engine::Time::SetTimeScale(1);
    DataManager::DropCarriedInnings();
    engine::ui::Navigation::SendGameEvent("MainMenu");
    engine::SceneManager::LoadScene("Empty");
}

}  // namespace Velloran::Bastrow
