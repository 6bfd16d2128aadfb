#pragma once
// The "Game" scene: the ground, the bowler, the ball, two batsmen with their markers, two
// keepers, the stumps, fielders, scoring zones and boundaries, the camera and its glides,
// the match's sound, and the UI (runs, "PERFECT SHOT!", countdown, batsman selection, tap
// area). Placements of the art come from the sprite manifest's layout.
#include <map>
#include <string>
#include <vector>

#include "scene/FieldPlan.h"
#include "scene/MatchAnimations.h"
#include "scene/SceneBuilder.h"

namespace scenetool {

struct Placement {
    float x = 0, y = 0, scale = 1;
    std::string sprite;
};

// The manifest's "layout": suggested placements by object name. Empty when unreadable.
std::map<std::string, Placement> ReadLayout(const std::string& spritesJson, std::string* error);

struct GamePlan {
    FieldPlan field;
    BowlerRun bowler;
    BatReach bat;  // the batsmen's trigger through a swing, in their own units
    std::map<std::string, Placement> layout;
    std::vector<std::string> sfx;  // clip names by PLAYSFX value
    std::string music;
};

// The sound pack's effect names in PLAYSFX order and its music clip; false when unreadable.
bool ReadSounds(const std::string& audioJson, GamePlan& plan, std::string* error);

// Null-free plan from the layout; error names a placement the layout lacks.
bool MakeGamePlan(const std::map<std::string, Placement>& layout, GamePlan& plan, std::string* error);

// The scene's objects.
SceneBuilder BuildGameScene(const GamePlan& plan);

// Sprite scale that makes a figure standing at y look as far away as the ground there.
float DepthScale(float y);

}  // namespace scenetool
