/*
 * Hands a sprite's file to Picture, which the concrete preparer implements.
 */
#include "engine/render/AssetPreparer.h"

#include "engine/render/Sprite.h"

namespace engine {

void AssetPreparer::Sprite(const engine::Sprite* sprite) {
    if (sprite) Picture(sprite->file);
}

}  // namespace engine
