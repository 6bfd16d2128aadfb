/*
 * Maps points between world and screen through a Projection, a snapshot of the camera's pose and
 * lens for one screen size. The point methods build a new one on each call, so they follow the
 * camera as it moves.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/Archive.h"
#include "engine/World.h"
#include "engine/render/Screen.h"

namespace engine {

Vector3 Projection::WorldToScreen(Vector3 world) const {
    Vector3 local = inverseRotation * (world - position);
    // At depth 0 the division fails and behind the camera it would mirror the point, so the centre
    // is returned; callers must check z.
    if (local.z <= 0) return {centerX, centerY, local.z};
    float k = focal / local.z;
    // With focal 500, local (1, 2, 5) gives k = 100: 100 pixels right of the centre and 200 above
    // it.
    return {centerX + local.x * k, centerY - local.y * k, local.z};
}

Vector3 Projection::ScreenToWorld(Vector3 screen) const {
    // At depth 0 every pixel maps to the camera's position.
    float k = screen.z / focal;
    Vector3 local{(screen.x - centerX) * k, -(screen.y - centerY) * k, screen.z};
    return inverseRotation.Inverse() * local + position;
}

Camera* Camera::main() {
    for (Component* c : World::Get().components()) {
        if (!c || c->IsDestroyed()) continue;
        if (auto* cam = dynamic_cast<Camera*>(c);
            cam && cam->enabled() && cam->sceneObject().IsActiveInScene())
            return cam;
    }
    return nullptr;
}

Projection Camera::GetProjection(int screenWidth, int screenHeight) const {
    Projection p;
    p.position = transform().position();
    p.inverseRotation = transform().rotation().Inverse();
    // The clamp keeps the tangent finite and above 0. A height of 1080 at 60 degrees gives a focal
    // of 540 / 0.577, about 935.
    float half = Mathf::Clamp(fieldOfView_, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad;
    p.focal = static_cast<float>(screenHeight) * 0.5f / std::tan(half);
    p.centerX = static_cast<float>(screenWidth) * 0.5f;
    p.centerY = static_cast<float>(screenHeight) * 0.5f;
    p.nearClip = nearClip_;
    return p;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return GetProjection(Screen::width(), Screen::height()).WorldToScreen(world);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return GetProjection(Screen::width(), Screen::height()).ScreenToWorld(screen);
}

void Camera::Serialize(Archive& a) {
    a.Field("fieldOfView", fieldOfView_);
    a.Field("nearClipPlane", nearClip_);
    a.Field("backgroundColor", background_);
}

}  // namespace engine
