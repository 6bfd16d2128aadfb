#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Lifetime.h"
#include "engine/Routine.h"

namespace engine::ui {
class Button;
}

// Drives the bridge's game-over offer from a scene without a match: its button offers the
// choices for the score "2541".
class TestGameOver : public engine::Component {
public:
    engine::ui::Button* gameOverTestButton = nullptr;

    void TestGameOverMethod();
    void ReturnToMainMenu();
    void ContinueWithGame();
    void ContinueFailed();
    void RestartGame();

    void Serialize(engine::Archive& a) override;
    void OnEnabled() override;
    void OnDisabled() override;
    void Start() override;
    void OnDestroyed() override;

private:
    engine::Routine SendGameLoaded();
    void OfferGameOver();

    // The bridge keeps the callbacks given to it after this component's scene has gone.
    engine::Lifetime lifetime_;
};
