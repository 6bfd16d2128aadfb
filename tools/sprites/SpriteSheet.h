#pragma once
// The generated sprites and animations, and their manifest (sprites.json): file, size,
// pivot and pixels per unit of each sprite, 9-slice borders of UI pieces, and the
// frame lists of animations.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "art/Canvas.h"
#include "art/Image.h"

namespace sprites {

struct Sprite {
    std::string name;  // also the file name, without ".png"
    std::string kind;  // "world" or "ui"
    art::Image image;
    art::Vec2 pivot{0.5f, 0.5f};  // 0..1 from the bottom-left corner
    float pixelsPerUnit = 100.0f;
    bool sliced = false;
    int border[4] = {0, 0, 0, 0};  // left, bottom, right, top in pixels
};

struct Animation {
    std::string name;
    std::vector<std::string> frames;
    float fps = 12.0f;
    bool loop = false;
    // Named frame indices (for example the release or the perfect-contact moment).
    std::map<std::string, int> events;
    std::string note;
};

// A world placement suggested for the scene, written to the manifest for reference.
struct Placement {
    std::string object;
    std::string sprite;
    art::Vec2 position;  // world units
    float scale = 1.0f;
    int sortingOrder = 0;
    std::string note;
};

using DrawFn = std::function<void(art::Canvas&)>;

// Draws over `area` (world units about the pivot at the origin) and crops to the ink,
// keeping `margin` clear pixels.
Sprite WorldSprite(const std::string& name, const art::Rect& area, float ppu, const DrawFn& draw,
                   int margin = 2);
// Frames drawn over one area and cropped to the union of their ink, so that they share
// size and pivot.
std::vector<Sprite> WorldFrames(const std::vector<std::string>& names, const art::Rect& area, float ppu,
                                const std::vector<DrawFn>& draws, int margin = 2);
// A UI piece of width x height pixels; design units are pixels with the origin at the
// bottom-left corner.
Sprite UiSprite(const std::string& name, int width, int height, const DrawFn& draw);

class SpriteSheet {
public:
    void Add(Sprite sprite);
    void Add(std::vector<Sprite> sprites);
    void AddAnimation(Animation animation);
    void AddPlacement(Placement placement);

    const std::vector<Sprite>& Sprites() const { return sprites_; }
    const std::vector<Animation>& Animations() const { return animations_; }
    const std::vector<Placement>& Placements() const { return placements_; }
    const Sprite* Find(const std::string& name) const;

    // Writes every PNG and sprites.json into `dir`.
    bool Write(const std::string& dir, float worldPixelsPerUnit, std::string* error) const;
    std::string ManifestJson(float worldPixelsPerUnit) const;

private:
    std::vector<Sprite> sprites_;
    std::vector<Animation> animations_;
    std::vector<Placement> placements_;
};

}  // namespace sprites
