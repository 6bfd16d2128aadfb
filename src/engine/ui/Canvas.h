#pragma once
// The root of a UI: a full-screen space scaled from a reference resolution. Its children with
// RectTransforms are laid out inside it and drawn over the world in hierarchy order.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
class Archive;
class RenderList;
}  // namespace engine

namespace engine::ui {

class Graphic;

class Canvas : public Component {
public:
    // MatchWidthOrHeight blends the two ratios of screen to reference; Expand takes the smaller
    // one, so the whole reference area is always on screen and the extra space goes to one side.
    enum class ScaleMode : int { MatchWidthOrHeight = 0, Expand = 1 };

    Canvas();
    ~Canvas() override;

    Vector2 referenceResolution() const { return reference_; }
    void SetReferenceResolution(Vector2 r) { reference_ = r; }
    // 0 follows the width, 1 the height; in between, a geometric blend.
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float m) { match_ = m; }
    ScaleMode scaleMode() const { return scaleMode_; }
    void SetScaleMode(ScaleMode m) { scaleMode_ = m; }
    // The reference of a screen taller than wide; (0, 0): the same as any other screen.
    Vector2 portraitReferenceResolution() const { return portraitReference_; }
    void SetPortraitReferenceResolution(Vector2 r) { portraitReference_ = r; }
    // The reference that applies to a screen of this size.
    Vector2 ReferenceFor(int screenWidth, int screenHeight) const;
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Screen pixels per canvas unit for a screen of this size.
    float ScaleFactor(int screenWidth, int screenHeight) const;
    // The canvas in its own units: origin bottom-left, y up.
    Vector2 CanvasSize(int screenWidth, int screenHeight) const;
    bool isRootCanvas() const;

    // Root canvases enabled on active objects, back to front (sorting order, then creation).
    static void GetRootCanvases(std::vector<Canvas*>& out);
    // Adds every root canvas's UI to the list.
    static void CollectAll(RenderList& list);

    // Walks every enabled Graphic of the root canvases in drawing order (back to front) with
    // its screen rect, the pixels per canvas unit at it, and the combined canvas-group state.
    struct Visitor {
        virtual ~Visitor() = default;
        virtual void Visit(Graphic& g, const Rect& screenRect, float scale,
                           const CanvasGroup::State& group) = 0;
    };
    static void VisitGraphics(int screenWidth, int screenHeight, Visitor& visitor);

    void Serialize(Archive& a) override;
    void OnEnabled() override;
    void OnDisabled() override;
    std::uint64_t creationIndex() const { return creation_; }

private:
    Vector2 reference_{1280, 720};
    float match_ = 0.5f;
    ScaleMode scaleMode_ = ScaleMode::MatchWidthOrHeight;
    Vector2 portraitReference_{0, 0};
    int sortingOrder_ = 0;
    std::uint64_t creation_;
};

}  // namespace engine::ui
