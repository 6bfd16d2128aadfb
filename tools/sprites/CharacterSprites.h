#pragma once
// Frames of the two batsmen, their keepers, the bowler and the fielders, with their
// animations.

#include "sprites/SpriteSheet.h"

namespace sprites {

void AddCharacters(SpriteSheet& sheet, float ppu);

}  // namespace sprites
