/*
 * Runs the count between closing the pause panel and resuming play, as a routine started by Begin.
 * The focus and state handlers read counting_ to see whether there is a count to stop, and Cancel
 * stops it early and hides the picture. When the numbers run out, the routine calls
 * GameManager::ResumeGame.
 */
#include "screens/ResumeCountIn.h"

#include "engine/Application.h"
#include "engine/Archive.h"
#include "engine/SceneObject.h"
#include "engine/render/AssetPreparer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "match/GameManager.h"

namespace Velloran::Bastrow {

void ResumeCountIn::Serialize(engine::Archive& a) {
    a.Field("image", image);
    a.Field("numbers", numbers);
    a.Field("secondsPerNumber", secondsPerNumber);
}

void ResumeCountIn::PrepareAssets(engine::AssetPreparer& preparer) const {
    for (const std::string& number : numbers) preparer.Sprite(engine::Sprites::Get(number));
}

void ResumeCountIn::OnEnabled() {
    connections_ += engine::Application::focusChanged.Subscribe([this](bool focused) {
        if (focused || !counting_) return;
        // Cancelled first, so the change to Paused finds counting_ already false in the handler
        // below.
        Cancel();
        GameManager::ChangeGameState(GameManager::GameState::Paused);
    });
    connections_ += GameManager::OnGameStateChanged.Subscribe([this](GameManager::GameState s) {
        // Anything but this count's own resume ends it (a new pause, the innings' end).
        if (counting_ && s != GameManager::GameState::InGame) Cancel();
    });
}

void ResumeCountIn::OnDisabled() {
    connections_.Disconnect();
    Cancel();
}

void ResumeCountIn::ShowImage(bool shown) {
    if (image && !image->IsDestroyed()) image->sceneObject().SetActive(shown);
}

void ResumeCountIn::Begin() {
    Cancel();
    counting_ = true;
    routine_ = StartRoutine(Count());
}

void ResumeCountIn::Cancel() {
    if (routine_.IsRunning()) StopRoutine(routine_);
    routine_ = {};
    counting_ = false;
    ShowImage(false);
}

engine::Routine ResumeCountIn::Count() {
    // Three numbers at 0.6 seconds each hold the match for 1.8 seconds; an empty list resumes it
    // at once.
    for (const std::string& number : numbers) {
        if (image) image->SetSprite(engine::Sprites::Get(number));
        ShowImage(true);
        // Real time: the match is stopped while it counts.
        co_await engine::WaitRealSeconds{secondsPerNumber};
    }
    ShowImage(false);
    // Cleared before resuming, so the state handler has no count to cancel and this routine is not
    // stopped from inside itself.
    counting_ = false;
    GameManager::ResumeGame();
}

}  // namespace Velloran::Bastrow
