#include "match/TapHint.h"

#include "engine/Archive.h"
#include "engine/Settings.h"
#include "engine/ui/Text.h"
#include "match/Ball.h"
#include "match/PlayerController.h"

namespace Velloran::Bastrow {

void TapHint::Serialize(engine::Archive& a) {
    a.Field("text", text);
    a.Field("message", message);
}

void TapHint::OnEnabled() {
    connections_ += Ball::OnDelivery.Subscribe([this](int, int) {
        if (engine::Settings::GetInt(SEEN_KEY, 0) == 0) Show();
    });
    connections_ += PlayerController::OnShotStateChanged.Subscribe([this](ShotState) { Hide(); });
    connections_ += PlayerController::OnSwingOver.Subscribe([this] { Hide(); });
}

void TapHint::OnDisabled() {
    connections_.Disconnect();
}

void TapHint::Start() {
    if (text && !showing_) text->sceneObject().SetActive(false);
}

void TapHint::Update() {
    // The ball back in the bowler's hand: the delivery is over, however it ended.
    if (showing_ && Ball::_instance && !Ball::_instance->isBowling) Hide();
}

void TapHint::Show() {
    engine::Settings::SetInt(SEEN_KEY, 1);
    showing_ = true;
    if (!text) return;
    text->SetText(message);
    text->sceneObject().SetActive(true);
}

void TapHint::Hide() {
    if (!showing_) return;
    showing_ = false;
    if (text) text->sceneObject().SetActive(false);
}

}  // namespace Velloran::Bastrow
