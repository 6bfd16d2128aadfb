/*
 * Turns a lost window focus into a call to MenuManager::PauseGame, listening only while this
 * component is enabled.
 */
#include "screens/PauseOnFocusLoss.h"

#include "engine/Application.h"
#include "engine/Archive.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "screens/MenuManager.h"

namespace Velloran::Bastrow {

void PauseOnFocusLoss::Serialize(engine::Archive& a) {
    a.Field("menuManager", menuManager);
}

void PauseOnFocusLoss::OnEnabled() {
    focus_ =
        engine::Application::focusChanged.Subscribe([this](bool focused) { OnApplicationFocus(focused); });
}

void PauseOnFocusLoss::OnDisabled() {
    focus_.Disconnect();
}

void PauseOnFocusLoss::OnApplicationFocus(bool focused) {
    // Regaining focus does nothing, so a match paused this way waits for the player to resume it.
    // A disabled menu manager is left alone.
    if (focused || !menuManager || !menuManager->IsEnabledInScene()) return;
    // The pause button is shown exactly while the match can be paused.
    engine::ui::Button* pause = menuManager->pauseButton;
    if (pause && pause->sceneObject().IsActiveInScene()) menuManager->PauseGame();
}

}  // namespace Velloran::Bastrow
