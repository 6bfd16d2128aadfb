#pragma once
#include <functional>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine::ui {
class Image;
}

namespace Velloran::Bastrow {

// Turns the end of the countdown animation into the start of the innings.
class CountDown : public engine::Component {
public:
    enum class CountDownState : int { StartGame = 0, ResumeGame = 1 };
    using CountDownStateHandler = std::function<void(CountDownState)>;
    static inline engine::Event<CountDownState> OnCountDownStateChanged;

    engine::ui::Image* countDownPanel = nullptr;

    // Called by the countdown panel's animation.
    void PlayCountDownSFX();
    void OnCountDown();
    static void ChangeGameState(CountDownState countDownState) {
        OnCountDownStateChanged.Raise(countDownState);
    }

    void Serialize(engine::Archive& a) override;
};

}  // namespace Velloran::Bastrow
