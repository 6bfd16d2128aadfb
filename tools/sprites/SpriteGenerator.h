#pragma once
// Builds every sprite of the game in memory.

#include <string>

#include "sprites/SpriteSheet.h"

namespace sprites {

struct SpriteOptions {
    float pixelsPerUnit = 100.0f;  // world sprites
    std::string fontDir;           // holds DejaVuSans-Bold.ttf
};

std::string DefaultFontDir();

SpriteSheet BuildSprites(const SpriteOptions& options);

}  // namespace sprites
