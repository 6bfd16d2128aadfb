/*
 * Works out where a UI box lies from its anchors, pivot, size and Transform. Layout is the single
 * step, turning a parent's rect and mapping into this element's own. ScreenRect collects the
 * ancestors' boxes, runs Layout from the outermost inwards and converts the corners to pixels.
 * Nothing is cached, so each call sees the current transforms.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/Archive.h"
#include "engine/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

Vector2 RectTransform::anchoredPosition() const {
    Vector3 p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    Vector3 cur = transform().localPosition();
    transform().SetLocalPosition({p.x, p.y, cur.z});
}

void RectTransform::StretchToParent() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    pivot_ = {0.5f, 0.5f};
    sizeDelta_ = {0, 0};
    SetAnchoredPosition({0, 0});
}

Rect RectTransform::LocalRect(Vector2 parentSize) const {
    Rect out;
    UiSpace ignored, s;
    // Scale goes into the mapping and not the rect, so the result ignores this object's own scale.
    Layout({0, 0, parentSize.x, parentSize.y}, ignored, out, s);
    return out;
}

void RectTransform::Layout(const Rect& parentRect, const UiSpace& parentSpace, Rect& rect,
                           UiSpace& space) const {
    // Take a parent at x 0, 800 wide, with both anchors and the pivot at 0.5, sizeDelta 100 and
    // position 20: x0 and x1 are 400, w is 100, px is 420 and the left edge is 370.
    float x0 = parentRect.x + anchorMin_.x * parentRect.width;
    float x1 = parentRect.x + anchorMax_.x * parentRect.width;
    float y0 = parentRect.y + anchorMin_.y * parentRect.height;
    float y1 = parentRect.y + anchorMax_.y * parentRect.height;
    float w = x1 - x0 + sizeDelta_.x;
    float h = y1 - y0 + sizeDelta_.y;
    Vector2 pos = anchoredPosition();
    float px = x0 + (x1 - x0) * pivot_.x + pos.x;
    float py = y0 + (y1 - y0) * pivot_.y + pos.y;
    rect = {px - pivot_.x * w, py - pivot_.y * h, w, h};
    // The object's scale acts about the pivot on this box and everything inside it.
    Vector3 sc = transform().localScale();
    space.scaleX = parentSpace.scaleX * sc.x;
    space.scaleY = parentSpace.scaleY * sc.y;
    // Keeps the pivot still on screen. With px 420, scale 2 and an unshifted parent mapping of
    // scale 1, the offset is -420, and -420 + 420 * 2 is 420 again. The y line has the opposite
    // sign because screen y runs downwards.
    space.offsetX = parentSpace.offsetX + px * (1 - sc.x) * parentSpace.scaleX;
    space.offsetY = parentSpace.offsetY - py * (1 - sc.y) * parentSpace.scaleY;
}

Rect RectTransform::ScreenRect() const {
    return ScreenRect(Screen::width(), Screen::height());
}

Rect RectTransform::ScreenRect(int screenWidth, int screenHeight) const {
    if (const Canvas* own = Get<Canvas>(); own && own->isRootCanvas())
        return {0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    // The chain from the outermost canvas (or the screen) down to this element.
    const RectTransform* chain[64];
    int n = 0;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &transform(); t && n < 64; t = t->parent()) {
        const SceneObject& o = t->sceneObject();
        // Outer canvases replace inner ones until a root canvas ends the walk, before its own
        // RectTransform can join the chain.
        if (const Canvas* c = o.Get<Canvas>(); c && t != &transform()) canvas = c;
        if (canvas && canvas->isRootCanvas()) break;
        if (const RectTransform* rt = o.Get<RectTransform>()) chain[n++] = rt;
    }
    float s = canvas ? canvas->ScaleFactor(screenWidth, screenHeight) : 1;
    // Canvas units: a 1920 by 1080 screen at scale factor 2 gives 960 by 540. The mapping starts
    // at the screen height because canvas y 0 is the bottom edge.
    Rect rect{0, 0, static_cast<float>(screenWidth) / s, static_cast<float>(screenHeight) / s};
    UiSpace space{0, static_cast<float>(screenHeight), s, s};
    for (int i = n - 1; i >= 0; --i) {
        Rect r;
        UiSpace sp;
        chain[i]->Layout(rect, space, r, sp);
        rect = r;
        space = sp;
    }
    Vector2 a = space.ToScreen({rect.x, rect.y + rect.height});
    Vector2 b = space.ToScreen({rect.x + rect.width, rect.y});
    // A negative scale swaps the corners; min and fabs still give a top-left origin and a positive
    // size.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

void RectTransform::Serialize(Archive& a) {
    a.Field("anchorMin", anchorMin_);
    a.Field("anchorMax", anchorMax_);
    a.Field("pivot", pivot_);
    a.Field("sizeDelta", sizeDelta_);
    Vector2 pos = anchoredPosition();
    a.Field("anchoredPosition", pos);
    if (a.IsReading()) SetAnchoredPosition(pos);
}

}  // namespace engine::ui
