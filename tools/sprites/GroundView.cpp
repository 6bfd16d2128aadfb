/*
 * Projects between field metres and world units; ToField inverts ToWorld for ground points, where
 * z is 0.
 */
#include "sprites/GroundView.h"

namespace sprites {

art::Vec2 GroundView::ToWorld(art::Vec3 f) {
    float depth = f.y + kCameraBack;
    // Keeps the division finite for points at or behind the camera.
    if (depth <= 1e-3f) depth = 1e-3f;
    return {kFocal * f.x / depth, kHorizon + kFocal * (f.z - kCameraHeight) / depth};
}

bool GroundView::ToField(art::Vec2 w, art::Vec2* field) {
    if (w.y >= kHorizon) return false;
    float depth = kFocal * kCameraHeight / (kHorizon - w.y);
    *field = {w.x * depth / kFocal, depth - kCameraBack};
    return true;
}

float GroundView::UnitsPerMetreAt(float worldY) {
    return (kHorizon - worldY) / kCameraHeight;
}

}  // namespace sprites
