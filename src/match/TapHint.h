#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine::ui {
class Text;
}

namespace Velloran::Bastrow {

// The one hint a new player gets, in his first innings: when the first ball is bowled it says
// when to tap, and it goes as soon as that ball is played, missed or settled. Once shown it is
// stored as seen (when its scene ends) and never shown again.
class TapHint : public engine::Component {
public:
    static constexpr const char* SEEN_KEY = "TapHintSeen";

    engine::ui::Text* text = nullptr;  // set in the scene; its object is hidden until needed
    std::string message = "TAP JUST BEFORE THE BALL REACHES THE BAT";

    bool showing() const { return showing_; }

    void Serialize(engine::Archive& a) override;
    void OnEnabled() override;
    void OnDisabled() override;
    void Start() override;
    void Update() override;

private:
    void Show();
    void Hide();
    engine::Connections connections_;
    bool showing_ = false;
    bool seen_ = false;      // as stored when enabled, or shown since
    bool unstored_ = false;  // shown, and not yet stored as seen
};

}  // namespace Velloran::Bastrow
