#pragma once
#include "engine/Component.h"
#include "engine/Event.h"

namespace Velloran::Bastrow {

class MenuManager;

// Pauses the match when the game's window loses focus (the player switched away, a phone call),
// as the pause button would: only while the pause button is offered.
class PauseOnFocusLoss : public engine::Component {
public:
    MenuManager* menuManager = nullptr;  // scene setting

    void OnApplicationFocus(bool focused);

    void Serialize(engine::Archive& a) override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    engine::Connection focus_;
};

}  // namespace Velloran::Bastrow
