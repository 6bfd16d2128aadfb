#pragma once
// A sprite: a region of an image file with a pivot and a scale in pixels per world unit.
// Sprites are assets looked up by name (assets/sprites/sprites.json) or by file path.
#include <memory>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine {

// Nine-slice insets in pixels of the region: corners keep their size when the image stretches.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
};

struct Sprite {
    std::string name;
    std::string file;           // resolved path of the image; empty: a plain white rectangle
    Rect rect;                  // source region in pixels, origin top-left of the image
    Vector2 pivot{0.5f, 0.5f};  // normalised, from the bottom-left of the region
    float pixelsPerUnit = 100;
    SpriteBorder border;

    // Size in world units at scale 1.
    Vector2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

// The sprite assets of the run. Pointers stay valid until Clear().
class Sprites {
public:
    // By name from the manifest (loaded on first use), else an image file path (relative to
    // the assets folder or absolute) with a centred pivot and 100 pixels per unit.
    // Null when neither names a readable image.
    static const Sprite* Get(std::string_view nameOrPath);
    static const Sprite* Find(std::string_view name);
    // Adds or replaces a sprite under its name.
    static const Sprite* Register(Sprite sprite);
    // A white rectangle of the given pixel size (for plain coloured shapes).
    static const Sprite* Solid(std::string_view name, float widthPixels, float heightPixels,
                               float pixelsPerUnit = 100);
    // Reads a sprite manifest; false when unreadable. Called for sprites/sprites.json on first use.
    static bool LoadManifest(const std::string& path);
    static void Clear();
};

}  // namespace engine
