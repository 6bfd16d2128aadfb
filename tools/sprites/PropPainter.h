#pragma once
// Match props: stumps (whole and being broken), ball, its shadow, the bat-hit splat,
// the direction marker and the runs badges.

#include <string>

#include "sprites/SpriteSheet.h"

namespace sprites {

void AddProps(SpriteSheet& sheet, float ppu, const std::string& fontDir);

}  // namespace sprites
