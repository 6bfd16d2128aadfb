/*
 * While enabled, listens to the Button on the same object and passes each click on as a navigation
 * event.
 */
#include "engine/ui/GameEventButton.h"

#include "engine/Archive.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Navigation.h"

namespace engine::ui {

void GameEventButton::Serialize(Archive& a) {
    a.Field("gameEvent", gameEvent);
    a.Field("onBackKey", onBackKey);
}

void GameEventButton::Update() {
    // The back key goes through the button itself and is ignored while the button is not
    // interactable.
    if (onBackKey && button_ && button_->interactable() && Input::backPressed()) button_->Press();
}

void GameEventButton::OnEnabled() {
    button_ = Get<Button>();
    if (button_ && !gameEvent.empty())
        listener_ = button_->onClick().AddListener([this] { Navigation::SendGameEvent(gameEvent); });
}

void GameEventButton::OnDisabled() {
    // A button already destroyed is left alone.
    if (button_ && !button_->IsDestroyed()) button_->onClick().RemoveListener(listener_);
    listener_ = 0;
    button_ = nullptr;
}

}  // namespace engine::ui
