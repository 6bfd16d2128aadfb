#pragma once
// Sends a named game event when the button on its object is pressed: screens that only
// navigate (open the leaderboard, go back) need no code of their own.
#include <cstdint>
#include <string>

#include "engine/Component.h"

namespace engine::ui {

class Button;

class GameEventButton : public Component {
public:
    std::string gameEvent;  // scene setting
    // Scene setting: the back key presses it too, while it is on screen (a close button).
    bool onBackKey = false;

    void Serialize(Archive& a) override;
    void OnEnabled() override;
    void Update() override;
    void OnDisabled() override;

private:
    Button* button_ = nullptr;
    std::uint64_t listener_ = 0;
};

}  // namespace engine::ui
