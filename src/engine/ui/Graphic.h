#pragma once
// Base of the visible UI elements. The drawn colour is color x the tint a Selectable sets x
// the canvas groups' alpha. A Graphic with raycastTarget receives pointer hits.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Archive;
class RenderList;
}  // namespace engine

namespace engine::ui {

class RectTransform;

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }
    // The transition colour of a Selectable (a button's pressed look); white when none.
    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }

    RectTransform* rectTransform() const;

    // Adds the element's draw items for its screen rect; alpha is the groups' combined alpha.
    virtual void Collect(RenderList& list, const Rect& screenRect, float scale, float alpha) = 0;

    void Serialize(Archive& a) override;

protected:
    explicit Graphic(Color initial = Color::white()) : color_(initial) {}
    Color DrawColor(float alpha) const;

private:
    Color color_;
    Color tint_ = Color::white();
    bool raycastTarget_ = true;
};

}  // namespace engine::ui
