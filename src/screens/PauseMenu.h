#pragma once
#include "engine/Component.h"

namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

namespace Velloran::Bastrow {

class ResumeCountIn;

// The pause panel: resumes the match or leaves it for the main menu.
class PauseMenu : public engine::Component {
public:
    // Scene settings.
    engine::ui::Button* resumeButton = nullptr;
    engine::ui::Button* exitButton = nullptr;
    engine::ui::Image* pausePanel = nullptr;
    // Counts the player back in before play resumes; without one play resumes at once.
    ResumeCountIn* countIn = nullptr;

    void ResumeGame();
    // The exit button: time runs again, the carried score is dropped, back to the main menu.
    void ExitGame();

    void Serialize(engine::Archive& a) override;
    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace Velloran::Bastrow
