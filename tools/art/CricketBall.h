#pragma once
// The game's cricket ball as the logo, the house ads and the icons draw it: a red leather
// ball lit from the top left, with its two seams and a highlight. Rings around it are the
// caller's.

#include "art/Canvas.h"

namespace art {

void FillCricketBall(Canvas& c, Vec2 centre, float radius);

}  // namespace art
