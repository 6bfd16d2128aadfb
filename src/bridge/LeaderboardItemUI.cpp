/*
 * Fills the three labels of a leaderboard row and names them for the archive; a label that is not
 * set is skipped, so the others are still filled.
 */
#include "bridge/LeaderboardItemUI.h"

#include "engine/Archive.h"
#include "engine/ui/Text.h"

namespace Velloran {

void LeaderboardItemUI::SetLeaderBoardItem(int index, const std::string& name, const std::string& score) {
    if (position) position->SetText(std::to_string(index));
    if (displayName) displayName->SetText(name);
    if (scoreText) scoreText->SetText(score);
}

void LeaderboardItemUI::Serialize(engine::Archive& a) {
    a.Field("position", position);
    a.Field("displayName", displayName);
    a.Field("scoreText", scoreText);
}

}  // namespace Velloran
