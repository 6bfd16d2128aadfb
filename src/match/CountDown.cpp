/*
 * Ends the countdown by announcing a start or a resume, then hides its panel and itself.
 */
#include "match/CountDown.h"

#include "engine/Archive.h"
#include "engine/ui/Image.h"
#include "match/AudioManager.h"
#include "match/GameManager.h"

namespace Velloran::Bastrow {

void CountDown::Serialize(engine::Archive& a) {
    a.Field("countDownPanel", countDownPanel);
}

void CountDown::PlayCountDownSFX() {
    AudioManager::PlaySFX(PLAYSFX::CountDown);
}

void CountDown::OnCountDown() {
    if (GameManager::StartGame()) {
        ChangeGameState(CountDownState::ResumeGame);
    } else {
        // Set before the event so that subscribers already see a started game; a later countdown
        // finds it true and resumes instead.
        GameManager::SetStartGame(true);
        ChangeGameState(CountDownState::StartGame);
    }
    if (countDownPanel) countDownPanel->sceneObject().SetActive(false);
    sceneObject().SetActive(false);
}

}  // namespace Velloran::Bastrow
