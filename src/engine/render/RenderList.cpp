#include "engine/render/RenderList.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

namespace engine {

// Room for a busy frame from the start, so that the first trail or mesh drawn in play does not
// grow the lists mid-play; a bigger frame still grows them.
RenderList::RenderList() {
    items_.reserve(512);
    sorted_.reserve(512);
    keys_.reserve(512);
    vertices_.reserve(2048);
    indices_.reserve(6144);
}

void RenderList::Clear() {
    items_.clear();
    vertices_.clear();
    indices_.clear();
}

DrawItem& RenderList::Add(DrawItem::Kind kind) {
    DrawItem& d = items_.emplace_back();
    d.kind = kind;
    return d;
}

void RenderList::SortWorld() {
    keys_.clear();
    for (std::uint32_t i = 0; i < items_.size(); ++i)
        keys_.push_back({items_[i].layer, items_[i].order, items_[i].sequence, i});
    std::sort(keys_.begin(), keys_.end(), [](const SortKey& a, const SortKey& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.sequence != b.sequence) return a.sequence < b.sequence;
        return a.index < b.index;
    });
    sorted_.clear();
    for (const SortKey& k : keys_) sorted_.push_back(items_[k.index]);
    items_.swap(sorted_);
}

void RenderList::Build(int screenWidth, int screenHeight) {
    Clear();
    width_ = screenWidth;
    height_ = screenHeight;
    clearColor_ = Color::black();
    if (Camera* cam = Camera::main()) {
        clearColor_ = cam->backgroundColor();
        Projection p = cam->GetProjection(screenWidth, screenHeight);
        for (Renderer* r : Renderer::Active()) r->Collect(*this, p);
        SortWorld();
    }
    ui::Canvas::CollectAll(*this);
}

}  // namespace engine
