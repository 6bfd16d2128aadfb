#pragma once
// What the components of a loaded scene may draw, told to the renderer before the scene's first
// frame, so that pictures are read and fonts opened then rather than in the frame that first shows
// them. Components tell it in Component::PrepareAssets, whether their objects are active or not.
#include <string>
#include <string_view>

#include "engine/render/TextAnchor.h"

namespace engine {

struct Sprite;

class AssetPreparer {
public:
    virtual ~AssetPreparer() = default;

    // An image file (a sprite's file, or an image path); empty is the plain white picture.
    virtual void Picture(const std::string& file) = 0;
    // A font drawn at an em height in screen pixels (0 when not known: the font file alone), and
    // a text it will show at first, whose glyphs are made too (may be empty).
    virtual void Font(std::string_view font, FontStyle style, float pixelSize, std::string_view text) = 0;

    // A sprite's picture; nothing for none.
    void Sprite(const engine::Sprite* sprite);
};

}  // namespace engine
