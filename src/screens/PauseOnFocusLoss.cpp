#include "screens/PauseOnFocusLoss.h"

#include "engine/Application.h"
#include "engine/Archive.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "screens/MenuManager.h"

namespace Velloran::Bastrow {

void PauseOnFocusLoss::Serialize(engine::Archive& a) {
    a.Field("menuManager", menuManager);
}

void PauseOnFocusLoss::OnEnable() {
    focus_ = engine::Application::focusChanged.Subscribe([this](bool focused) { OnApplicationFocus(focused); });
}

void PauseOnFocusLoss::OnDisable() {
    engine::Application::focusChanged.Unsubscribe(focus_);
}

void PauseOnFocusLoss::OnApplicationFocus(bool focused) {
    if (focused || !menuManager || !menuManager->isActiveAndEnabled()) return;
    // The pause button is shown exactly while the match can be paused.
    engine::ui::Button* pause = menuManager->pauseButton;
    if (pause && pause->gameObject().activeInHierarchy()) menuManager->PauseGame();
}

}  // namespace Velloran::Bastrow
