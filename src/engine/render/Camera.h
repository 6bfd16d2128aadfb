#pragma once
// A perspective camera looking along +z. Moving it along z zooms: a sprite at z = 0 seen
// from z = -4 is drawn twice as large as from z = -8.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Archive;

// World to screen mapping of one camera for one screen size, for drawing and for tests.
struct Projection {
    Vector3 position;
    Quaternion inverseRotation;
    float focal = 1;  // pixels per world unit at depth 1
    float centerX = 0, centerY = 0;
    float nearClip = 0.3f;

    // Screen pixels (origin top-left, y down); z is the depth in front of the camera.
    Vector3 WorldToScreen(Vector3 world) const;
    // The world point at the given screen pixel and depth.
    Vector3 ScreenToWorld(Vector3 screen) const;
    float PixelsPerUnitAt(float depth) const { return depth > 0 ? focal / depth : 0; }
};

class Camera : public Component {
public:
    float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return nearClip_; }
    void SetNearClipPlane(float d) { nearClip_ = d; }
    Color backgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }

    // The first active, enabled camera in creation order; null when there is none.
    static Camera* main();

    Projection GetProjection(int screenWidth, int screenHeight) const;
    // Against the current Screen size.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

    void Serialize(Archive& a) override;

private:
    float fieldOfView_ = 60;
    float nearClip_ = 0.3f;
    Color background_{0.19f, 0.30f, 0.47f, 1};
};

}  // namespace engine
