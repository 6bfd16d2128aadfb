#pragma once
// The cricket ground seen from behind the batsman: striped outfield, the pitch with
// its creases, the boundary rope, advertising boards, a stand full of spectators and
// the sky. Painted by casting a ray per sample through GroundView.

#include "art/Image.h"
#include "art/Vec.h"

namespace sprites {

// World area of the full ground picture.
art::Rect GroundArea();
// The whole picture of `area` at `ppu` pixels per world unit.
art::Image PaintGround(const art::Rect& area, float ppu);
// World area of the pitch overlay.
art::Rect PitchArea();
// Only the pitch strip and its creases, transparent elsewhere; it matches the ground
// picture exactly when both are placed by their pivots at the world origin.
art::Image PaintPitch(const art::Rect& area, float ppu);

}  // namespace sprites
