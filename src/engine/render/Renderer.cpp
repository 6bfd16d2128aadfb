/*
 * Keeps one shared list of enabled renderers, which the frame builder walks to collect draw items.
 * OnEnabled appends a renderer and notes its slot; OnDisabled and the destructor both take it out
 * through Unlist. The sorting layer is kept as a name and turned into an index on demand.
 */
#include "engine/render/Renderer.h"

#include "engine/Archive.h"
#include "engine/render/SortingLayers.h"

namespace engine {

namespace {
std::vector<Renderer*>& ActiveList() {
    static std::vector<Renderer*> list;
    return list;
}
std::uint64_t nextCreation = 0;
}  // namespace

Renderer::Renderer() : creation_(++nextCreation) {}

Renderer::~Renderer() {
    Unlist();
}

void Renderer::Unlist() {
    auto& list = ActiveList();
    std::size_t slot = activeSlot_;
    // An unlisted renderer has slot SIZE_MAX and stops here, so destruction after a disable is
    // harmless.
    if (slot >= list.size() || list[slot] != this) return;
    list[slot] = list.back();  // swap-remove; the moved renderer takes this slot
    // Removing A from A, B, C leaves C, B, with C's slot now 0.
    list[slot]->activeSlot_ = slot;
    list.pop_back();
    activeSlot_ = SIZE_MAX;
}

void Renderer::SetSortingLayerName(std::string name) {
    sortingLayerName_ = std::move(name);
    // Generations start at 1, so 0 forces a fresh lookup.
    layerGeneration_ = 0;
}

int Renderer::sortingLayerIndex() const {
    if (layerGeneration_ != SortingLayers::generation()) {
        layerIndex_ = SortingLayers::IndexOf(sortingLayerName_);
        layerGeneration_ = SortingLayers::generation();
    }
    return layerIndex_;
}

const std::vector<Renderer*>& Renderer::Active() {
    return ActiveList();
}

void Renderer::OnEnabled() {
    if (activeSlot_ != SIZE_MAX) return;
    activeSlot_ = ActiveList().size();
    ActiveList().push_back(this);
}

void Renderer::OnDisabled() {
    Unlist();
}

void Renderer::Serialize(Archive& a) {
    std::string layer = sortingLayerName_;
    a.Field("sortingLayerName", layer);
    if (a.IsReading()) SetSortingLayerName(layer);
    a.Field("sortingOrder", sortingOrder_);
    Color c = material_.color();
    a.Field("materialColor", c);
    if (a.IsReading()) material_.SetColor(c);
}

}  // namespace engine
