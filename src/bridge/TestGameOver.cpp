/*
 * Offers the bridge's game-over choices for a fixed score when the test button is pressed, and
 * logs which choice came back. The button listener is added on enable and removed on disable. The
 * callbacks handed to the bridge are guarded by lifetime_, which ends with the component.
 */
#include "bridge/TestGameOver.h"

#include "bridge/VexaBridge.h"
#include "engine/Archive.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Navigation.h"

namespace {
constexpr const char* kScore = "2541";
}

void TestGameOver::Serialize(engine::Archive& a) {
    a.Field("gameOverTestButton", gameOverTestButton);
}

void TestGameOver::OnEnabled() {
    if (gameOverTestButton) gameOverTestButton->onClick().AddListener([this] { TestGameOverMethod(); });
}

void TestGameOver::OnDisabled() {
    // Clears every listener of the button, including one added elsewhere.
    if (gameOverTestButton) gameOverTestButton->onClick().RemoveAllListeners();
}

void TestGameOver::Start() {
    StartRoutine(SendGameLoaded());
}

void TestGameOver::OnDestroyed() {
    lifetime_.End();
}

engine::Routine TestGameOver::SendGameLoaded() {
    // The event goes out two seconds after Start, not at once.
    co_await engine::WaitSeconds{2.0f};
    engine::ui::Navigation::SendGameEvent("OnGameLoaded");
}

void TestGameOver::TestGameOverMethod() {
    OfferGameOver();
}

void TestGameOver::OfferGameOver() {
    // Both ways of continuing, with Zindles and with an advertisement, lead to the same
    // ContinueWithGame.
    Velloran::VexaBridge::StartGameOver(kScore, lifetime_.Guard([this] { ReturnToMainMenu(); }),
                                        lifetime_.Guard([this] { ContinueWithGame(); }),
                                        lifetime_.Guard([this] { ContinueWithGame(); }),
                                        lifetime_.Guard([this] { ContinueFailed(); }));
}

void TestGameOver::ReturnToMainMenu() {
    engine::Log::Info("Return to main menu");
    engine::ui::Navigation::SendGameEvent("MainMenu");
    engine::SceneManager::LoadScene("Empty");
}

void TestGameOver::ContinueWithGame() {
    engine::Log::Info("Continuing with game");
}

void TestGameOver::ContinueFailed() {
    engine::Log::Info("Continue failed");
    // A failed continue puts the same choices up again, so the player is not left without an
    // offer.
    OfferGameOver();
}

void TestGameOver::RestartGame() {}
