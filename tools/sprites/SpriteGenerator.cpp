/*
 * Assembles the complete SpriteSheet: ground and pitch pictures first, then props, characters, UI
 * pieces and the suggested layout. An empty font directory falls back to DefaultFontDir.
 */
#include "sprites/SpriteGenerator.h"

#include "sprites/CharacterSprites.h"
#include "sprites/GroundPainter.h"
#include "sprites/PropPainter.h"
#include "sprites/StageLayout.h"
#include "sprites/UiPainter.h"

namespace sprites {

std::string DefaultFontDir() {
    return BASTROW_SYSTEM_FONT_DIR;
}

namespace {

// Wraps a picture without cropping it and sets the pivot to the world origin's place within area:
// x from -4 to 12 gives 4 / 16 = 0.25.
Sprite Picture(const std::string& name, const art::Rect& area, float ppu, art::Image image) {
    Sprite s;
    s.name = name;
    s.kind = "world";
    s.pixelsPerUnit = ppu;
    s.pivot = {-area.min.x / (area.max.x - area.min.x), -area.min.y / (area.max.y - area.min.y)};
    s.image = std::move(image);
    return s;
}

}  // namespace

SpriteSheet BuildSprites(const SpriteOptions& options) {
    SpriteSheet sheet;
    float ppu = options.pixelsPerUnit;
    std::string fonts = options.fontDir.empty() ? DefaultFontDir() : options.fontDir;
    sheet.Add(Picture("ground", GroundArea(), ppu, PaintGround(GroundArea(), ppu)));
    sheet.Add(Picture("pitch", PitchArea(), ppu, PaintPitch(PitchArea(), ppu)));
    AddProps(sheet, ppu, fonts);
    AddCharacters(sheet, ppu);
    AddUi(sheet, fonts);
    AddLayout(sheet);
    return sheet;
}

}  // namespace sprites
