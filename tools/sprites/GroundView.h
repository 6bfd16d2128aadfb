#pragma once
// The pinhole view the ground picture is painted with. It fixes where the field's
// features land in world units (the sprite placed at the world origin), and how large
// a figure standing at a given height of the picture must be drawn.
//
// Field coordinates are metres: X to the right, Y from the batsman's popping crease
// towards the bowler, Z up. The camera sits kCameraBack metres behind that crease,
// kCameraHeight metres up, looking level along +Y.

#include "art/Vec.h"

namespace sprites {

struct GroundView {
    static constexpr float kFocal = 26.05f;       // world units per unit of depth ratio
    static constexpr float kCameraHeight = 8.7f;  // metres
    static constexpr float kCameraBack = 33.4f;   // metres behind the batsman's popping crease
    static constexpr float kHorizon = 5.3f;       // world y of the horizon

    // Figures are drawn at this many world units per metre: a figure standing at
    // world y then takes the transform scale FigureScaleAt(y).
    static constexpr float kFigureUnitsPerMetre = 0.78f;

    // Pitch marks (field metres).
    static constexpr float kBowlingCreaseNear = -1.22f;
    static constexpr float kPoppingCreaseFar = 17.68f;
    static constexpr float kBowlingCreaseFar = 18.90f;
    static constexpr float kPitchHalfWidth = 1.525f;
    static constexpr float kPitchCentre = 8.84f;

    // Boundary rope: an ellipse about the pitch centre.
    static constexpr float kRopeRadiusX = 52.0f;
    static constexpr float kRopeRadiusY = 56.0f;

    static art::Vec2 ToWorld(art::Vec3 field);
    // The ground point seen at a world position; false above the horizon.
    static bool ToField(art::Vec2 world, art::Vec2* field);
    // World units per metre for something standing on the ground at world height y.
    static float UnitsPerMetreAt(float worldY);
    static float FigureScaleAt(float worldY) { return UnitsPerMetreAt(worldY) / kFigureUnitsPerMetre; }
};

}  // namespace sprites
