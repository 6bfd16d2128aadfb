#pragma once
#include "engine/Component.h"
#include "engine/Event.h"

namespace engine::ui {
class Text;
}

namespace Velloran::Bastrow {

// The innings' scorecard on the game-over popup: how many strokes went for 1, 2, 3, 4 and 6
// runs, the best score known, and the price of an extra life. Filled at each game-over offer, from the
// match's score record; it sits on an object that stays active, since the popup is inactive until shown.
class GameOverScorecard : public engine::Component {
public:
    // Scene settings: the labels that show the counts and the best score.
    engine::ui::Text* ones = nullptr;
    engine::ui::Text* twos = nullptr;
    engine::ui::Text* threes = nullptr;
    engine::ui::Text* fours = nullptr;
    engine::ui::Text* sixes = nullptr;
    engine::ui::Text* best = nullptr;
    engine::ui::Text* price = nullptr;

    // Writes the price, and the counts and the best score of the innings being played (those
    // only when there is one).
    void Fill();
    // The larger of the device's best total and the player's posted best.
    static int BestScore();

    void Serialize(engine::Archive& a) override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    engine::Connection gameOver_;
};

}  // namespace Velloran::Bastrow
