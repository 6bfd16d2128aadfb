#pragma once
#include "engine/Component.h"

namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

namespace Velloran::Bastrow {

// The panel on which the player picks one of the two batsmen before a fresh innings.
class CharacterSelectionPanel : public engine::Component {
public:
    static inline CharacterSelectionPanel* Instance = nullptr;

    engine::ui::Button* batsmanOne = nullptr;
    engine::ui::Button* batsmanTwo = nullptr;
    engine::ui::Image* countDownPanel = nullptr;

    void SelectPlayer(int playerIndex);

    void Serialize(engine::Archive& a) override;
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;
};

}  // namespace Velloran::Bastrow
