#pragma once
// The layout box of a UI element, relative to its parent's box (or the canvas). Its
// anchoredPosition is the object's Transform local position (x, y), and the Transform's
// local scale scales the box and its children about the pivot, so transform tweens move and
// scale UI too. Canvas units are y-up from the bottom-left; screen rects are pixels, top-left.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Archive;
}

namespace engine::ui {

class Canvas;

// Canvas units to screen pixels: screen = offset + scale * canvasPoint, with y flipped.
struct UiSpace {
    float offsetX = 0, offsetY = 0;  // screen pixels of canvas point (0, 0) under this mapping
    float scaleX = 1, scaleY = 1;    // pixels per unit (scaleY applied downwards)
    Vector2 ToScreen(Vector2 canvasPoint) const {
        return {offsetX + canvasPoint.x * scaleX, offsetY - canvasPoint.y * scaleY};
    }
};

class RectTransform : public Component {
public:
    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v) { pivot_ = v; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);
    // Stretches to fill the parent (anchors 0..1, no size delta, centred).
    void StretchToParent();

    // The box in the parent's units (origin bottom-left), given the parent's size.
    Rect LocalRect(Vector2 parentSize) const;
    // The box in screen pixels under the current Screen size.
    Rect ScreenRect() const;
    Rect ScreenRect(int screenWidth, int screenHeight) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const { return ScreenRect().Contains(screenPoint); }

    // Layout step: from the parent's rect (its own units) and mapping, this element's.
    void Layout(const Rect& parentRect, const UiSpace& parentSpace, Rect& rect, UiSpace& space) const;

    void Serialize(Archive& a) override;

private:
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
};

}  // namespace engine::ui
