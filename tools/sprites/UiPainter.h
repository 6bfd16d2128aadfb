#pragma once
// Menu and HUD pieces: buttons, panels, popup frame and title ribbon, icon buttons,
// the Zindles coin, leaderboard rows and medals, countdown numbers and the logo.

#include <string>

#include "sprites/SpriteSheet.h"

namespace sprites {

void AddUi(SpriteSheet& sheet, const std::string& fontDir);

}  // namespace sprites
