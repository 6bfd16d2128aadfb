/*
 * Turns a click on one of two batsman buttons into the start of play. Each button passes its
 * index, 0 or 1, to SelectPlayer, which hands it to GameManager and swaps this panel for the
 * countdown panel. Listeners are added on enable and removed on disable, so showing the panel
 * again does not make one click count twice.
 */
#include "screens/CharacterSelectionPanel.h"

#include "engine/Archive.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "match/GameManager.h"

namespace Velloran::Bastrow {

void CharacterSelectionPanel::Serialize(engine::Archive& a) {
    a.Field("batsmanOne", batsmanOne);
    a.Field("batsmanTwo", batsmanTwo);
    a.Field("countDownPanel", countDownPanel);
}

// The first panel keeps the place until it is destroyed (a reload of the match scene).
void CharacterSelectionPanel::OnCreate() {
    if (!Instance || Instance->IsDestroyed()) Instance = this;
}

void CharacterSelectionPanel::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

void CharacterSelectionPanel::OnEnabled() {
    if (batsmanOne) batsmanOne->onClick().AddListener([this] { SelectPlayer(0); });
    if (batsmanTwo) batsmanTwo->onClick().AddListener([this] { SelectPlayer(1); });
}

void CharacterSelectionPanel::OnDisabled() {
    if (batsmanOne) batsmanOne->onClick().RemoveAllListeners();
    if (batsmanTwo) batsmanTwo->onClick().RemoveAllListeners();
}

void CharacterSelectionPanel::SelectPlayer(int playerIndex) {
    engine::Log::Info("Index in Select Player Function is " + std::to_string(playerIndex));
    // The index is stored first so that it is already in place when TogglePlayer runs.
    GameManager::SetPlayerIndex(playerIndex);
    if (GameManager::_instance) GameManager::_instance->TogglePlayer();
    if (countDownPanel) countDownPanel->sceneObject().SetActive(true);
    sceneObject().SetActive(false);
}

}  // namespace Velloran::Bastrow
