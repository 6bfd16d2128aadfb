#pragma once
#include <string>

#include "engine/Component.h"

namespace engine::ui {
class Text;
}

namespace Velloran {

// One row of the leaderboard list: rank, player name and score, in three labels of the row
// template.
class LeaderboardItemUI : public engine::Component {
public:
    engine::ui::Text* position = nullptr;
    engine::ui::Text* displayName = nullptr;
    engine::ui::Text* scoreText = nullptr;

    // index is the 1-based place in the list as received.
    void SetLeaderBoardItem(int index, const std::string& name, const std::string& score);

    void Serialize(engine::Archive& a) override;
};

}  // namespace Velloran
