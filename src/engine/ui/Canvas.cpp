/*
 * Finds the graphics of the enabled canvases and hands each to a visitor with its screen
 * rectangle, scale and group state. Canvases join a shared list when enabled and leave it when
 * disabled or destroyed. VisitGraphics sorts the roots among them and walks each one's children
 * depth first, so a parent comes before its children and a whole subtree before the next sibling.
 * CollectAll uses this to fill a RenderList. Layout is worked out afresh on each visit.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Archive.h"
#include "engine/SceneObject.h"
#include "engine/render/RenderList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> list;
    return list;
}
std::uint64_t nextCreation = 0;

// Does nothing for a canvas not in the list, so the destructor can call it after OnDisabled
// already has.
void Unlist(Canvas* c) {
    auto& l = Enabled();
    l.erase(std::remove(l.begin(), l.end(), c), l.end());
}

void Walk(const SceneObject& parent, const Rect& parentRect, const UiSpace& parentSpace,
          CanvasGroup::State group, Canvas::Visitor& visitor) {
    for (Transform* childTransform : parent.transform().children()) {
        SceneObject& child = childTransform->sceneObject();
        // Skips the whole subtree, not just this child.
        if (!child.IsActive() || child.IsDestroyed()) continue;
        // Fresh copies for each child, so siblings do not affect one another; a child without a
        // RectTransform passes its parent's rectangle on.
        Rect rect = parentRect;
        UiSpace space = parentSpace;
        if (const RectTransform* rt = child.Get<RectTransform>())
            rt->Layout(parentRect, parentSpace, rect, space);
        CanvasGroup::State state = group;
        for (const auto& c : child.components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) state = g->Apply(state);
        if (Graphic* g = child.Get<Graphic>(); g && g->enabled()) {
            Vector2 a = space.ToScreen({rect.x, rect.y + rect.height});
            Vector2 b = space.ToScreen({rect.x + rect.width, rect.y});
            // Taking the minimum and absolute differences keeps the size positive even if a
            // negative scale swaps the corners.
            Rect screen{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
            visitor.Visit(*g, screen, std::fabs(space.scaleY), state);
        }
        // Runs even if this child's own graphic is disabled or absent.
        Walk(child, rect, space, state, visitor);
    }
}

struct Collector : Canvas::Visitor {
    RenderList* list;
    void Visit(Graphic& g, const Rect& r, float scale, const CanvasGroup::State& s) override {
        // Fully faded graphics are dropped here and not in Walk, so other visitors still see them.
        if (s.alpha > 0) g.Collect(*list, r, scale, s.alpha);
    }
};
}  // namespace

Canvas::Canvas() : creation_(++nextCreation) {}

Canvas::~Canvas() {
    Unlist(this);
}

void Canvas::OnEnabled() {
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void Canvas::OnDisabled() {
    Unlist(this);
}

Vector2 Canvas::ReferenceFor(int screenWidth, int screenHeight) const {
    const bool portrait = screenWidth < screenHeight;
    // The portrait reference counts only with both sides above 0; a square screen is not portrait.
    return portrait && portraitReference_.x > 0 && portraitReference_.y > 0 ? portraitReference_ : reference_;
}

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
    const Vector2 reference = ReferenceFor(screenWidth, screenHeight);
    // Returning 1 keeps the logarithms below and the division in CanvasSize away from zero.
    if (reference.x <= 0 || reference.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
    const float rw = static_cast<float>(screenWidth) / reference.x;
    const float rh = static_cast<float>(screenHeight) / reference.y;
    // The smaller ratio lets the whole reference fit: 800 x 600 on a 1600 x 900 screen gives 1.5,
    // a canvas of about 1067 x 600.
    if (scaleMode_ == ScaleMode::Expand) return std::min(rw, rh);
    // Blended in logarithms, so ratios of 1 and 4 at a match of 0.5 give 2, not 2.5.
    return std::exp2(Mathf::LerpUnclamped(std::log2(rw), std::log2(rh), Mathf::Clamp01(match_)));
}

Vector2 Canvas::CanvasSize(int screenWidth, int screenHeight) const {
    float s = ScaleFactor(screenWidth, screenHeight);
    return {static_cast<float>(screenWidth) / s, static_cast<float>(screenHeight) / s};
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, as its own Canvas must not count; a Canvas above counts whether
    // enabled or not.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->sceneObject().Get<Canvas>()) return false;
    return true;
}

void Canvas::GetRootCanvases(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : Enabled())
        if (c->isRootCanvas()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        // Creation numbers differ, so equal sorting orders still give a fixed order, which
        // std::sort alone would not.
        if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
        return a->creation_ < b->creation_;
    });
}

void Canvas::VisitGraphics(int screenWidth, int screenHeight, Visitor& visitor) {
    // Being shared, it would be refilled under the loop if a visitor called VisitGraphics again.
    static std::vector<Canvas*> roots;  // reused: no allocation per frame
    GetRootCanvases(roots);
    for (Canvas* c : roots) {
        Vector2 size = c->CanvasSize(screenWidth, screenHeight);
        float s = c->ScaleFactor(screenWidth, screenHeight);
        Rect rect{0, 0, size.x, size.y};
        UiSpace space{0, static_cast<float>(screenHeight), s, s};
        CanvasGroup::State state;
        for (const auto& comp : c->sceneObject().components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(comp.get())) state = g->Apply(state);
        // Walk begins with the children, so a graphic on the canvas's own object is visited here,
        // covering the whole screen.
        if (Graphic* g = c->Get<Graphic>(); g && g->enabled())
            visitor.Visit(*g, {0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)}, s,
                          state);
        Walk(c->sceneObject(), rect, space, state, visitor);
    }
}

void Canvas::CollectAll(RenderList& list) {
    Collector collector;
    collector.list = &list;
    VisitGraphics(list.width(), list.height(), collector);
}

void Canvas::Serialize(Archive& a) {
    a.Field("referenceResolution", reference_);
    a.Field("matchWidthOrHeight", match_);
    a.Field("scaleMode", scaleMode_);
    a.Field("portraitReferenceResolution", portraitReference_);
    a.Field("sortingOrder", sortingOrder_);
}

}  // namespace engine::ui
