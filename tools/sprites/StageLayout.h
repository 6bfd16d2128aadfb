#pragma once
// Where the match objects stand on the ground picture, in world units, and a preview
// that lays the sprites out there as the match camera would show them.

#include <string>

#include "art/Vec.h"
#include "sprites/SpriteSheet.h"

namespace sprites {

struct CameraShot {
    art::Vec2 centre{0.0f, 0.0f};
    float z = -4.0f;
    int width = 1280;
    int height = 720;
    float verticalFov = 60.0f;  // degrees; the visible height at z = 0 is 2 |z| tan(fov / 2)
};

// Suggested placements of the scene's objects (ground, stumps, batsman, keeper, bowler,
// fielders, ball path, marker).
void AddLayout(SpriteSheet& sheet);

// Renders the sheet's placements through `shot`; `hud` adds score plate, pause button
// and wallet balance in the corners.
art::Image RenderShot(const SpriteSheet& sheet, const CameraShot& shot, bool hud);
// A contact sheet of every character frame on grass.
art::Image RenderFrameSheet(const SpriteSheet& sheet);

// Every UI piece, badge and prop on one sheet.
art::Image RenderUiSheet(const SpriteSheet& sheet);

// Writes the play view to `path`, and beside it the wide start view, the frame sheet and
// the UI sheet ("-wide", "-frames" and "-ui" before the extension).
bool WritePreview(const SpriteSheet& sheet, const std::string& path, std::string* error);

}  // namespace sprites
