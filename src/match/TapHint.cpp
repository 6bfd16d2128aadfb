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
    // Read here and stored when the hint's scene ends: a settings read or write inside a
    // delivery's frame would reach the database (and the disk) mid-play.
    seen_ = seen_ || engine::Settings::GetInt(SEEN_KEY, 0) != 0;
    connections_ += Ball::OnDelivery.Subscribe([this](int, int) {
        if (!seen_) Show();
    });
    connections_ += PlayerController::OnShotStateChanged.Subscribe([this](ShotState) { Hide(); });
    connections_ += PlayerController::OnSwingOver.Subscribe([this] { Hide(); });
}

void TapHint::OnDisabled() {
    connections_.Disconnect();
    if (unstored_) unstored_ = !engine::Settings::SetInt(SEEN_KEY, 1);
}

void TapHint::Start() {
    if (!text) return;
    // Worded now, so that showing it in play only switches it on.
    text->SetText(message);
    if (!showing_) text->sceneObject().SetActive(false);
}

void TapHint::Update() {
    // The ball back in the bowler's hand: the delivery is over, however it ended.
    if (showing_ && Ball::_instance && !Ball::_instance->isBowling) Hide();
}

void TapHint::Show() {
    seen_ = true;
    unstored_ = true;
    showing_ = true;
    if (text) text->sceneObject().SetActive(true);
}

void TapHint::Hide() {
    if (!showing_) return;
    showing_ = false;
    if (text) text->sceneObject().SetActive(false);
}

}  // namespace Velloran::Bastrow
