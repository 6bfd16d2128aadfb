#pragma once
// Small scenes for the SDL backend tests: world units map to pixels through a camera at
// z = -10 (fov 60) on a 1280x720 frame, and the UI canvas is at scale 1.
#include <cmath>
#include <string>

#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace sdltest {

constexpr float kCameraZ = -10;

inline engine::Camera* MakeCamera(engine::Color background = engine::Color::black()) {
    auto* go = engine::SceneObject::Create("Main Camera");
    go->transform().SetPosition({0, 0, kCameraZ});
    auto* cam = go->AddComponent<engine::Camera>();
    cam->SetBackgroundColor(background);
    return cam;
}

// Screen pixel of a world point on the z = 0 plane.
inline int PxX(float x) {
    return static_cast<int>(std::lround(640 + x * 360 / std::tan(30 * engine::Mathf::Deg2Rad) / -kCameraZ));
}
inline int PxY(float y) {
    return static_cast<int>(std::lround(360 - y * 360 / std::tan(30 * engine::Mathf::Deg2Rad) / -kCameraZ));
}

// A plain square `units` wide, coloured, on a layer and order.
inline engine::SpriteRenderer* MakeSquare(const std::string& name, engine::Vector3 at, float units,
                                          engine::Color c, const std::string& layer, int order) {
    const engine::Sprite* s = engine::Sprites::Solid("square-" + name, units * 100, units * 100);
    auto* go = engine::SceneObject::Create(name);
    go->transform().SetPosition(at);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetSprite(s);
    r->SetColor(c);
    r->SetSortingLayerName(layer);
    r->SetSortingOrder(order);
    return r;
}

// An element anchored at the canvas's top-left corner, at (x, y) screen pixels, w x h.
template <class G>
G* MakeTopLeft(engine::SceneObject& parent, const std::string& name, float x, float y, float w, float h) {
    auto* go = engine::SceneObject::Create(name, &parent.transform());
    auto* rt = go->AddComponent<engine::ui::RectTransform>();
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({0, 1});
    rt->SetPivot({0, 1});
    rt->SetAnchoredPosition({x, -y});
    rt->SetSizeDelta({w, h});
    return go->AddComponent<G>();
}

}  // namespace sdltest
