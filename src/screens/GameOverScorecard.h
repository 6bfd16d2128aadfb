#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine::ui {
class Text;
}

namespace Velloran::Bastrow {

// The innings' scorecard on the game-over popup: how many strokes went for 1, 2, 3, 4 and 6
// runs (over the whole innings, a continue included), the player's best, and the price of an
// extra life. Filled at each game-over offer, from the match's score record; it sits on an
// object that stays active, since the popup is inactive until shown.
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
    // Why CONTINUE is greyed out (empty while it can be pressed).
    engine::ui::Text* payHint = nullptr;

    // Writes the price, and the counts and the best score of the innings being played (those
    // only when there is one).
    void Fill();
    // The best of the player signed in now (each wallet user and each guest has their own),
    // raised to the runs of the innings on screen and kept.
    static int KeepBestScore();
    // Where a player's best is kept: per wallet user id (guests have one too).
    static std::string BestScoreKey();

    void Serialize(engine::Archive& a) override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    engine::Connection gameOver_;
};

}  // namespace Velloran::Bastrow
