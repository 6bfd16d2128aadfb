#pragma once
// Base of everything drawn in the world. Drawn while the component is enabled and its object
// active; ordered by sorting layer, then sorting order, then creation.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Archive;
class RenderList;
struct Projection;

class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string name);
    int sortingLayerIndex() const;
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // The renderer's own material; its colour multiplies the renderer's colour.
    Material& material() { return material_; }
    const Material& material() const { return material_; }
    std::uint64_t creationIndex() const { return creation_; }

    // Adds this renderer's draw items; called only while it is drawn.
    virtual void Collect(RenderList& list, const Projection& projection) = 0;

    // The renderers enabled on active objects, in no particular order.
    static const std::vector<Renderer*>& Active();

    void Serialize(Archive& a) override;
    // Keep the list of drawn renderers.
    void OnEnabled() final;
    void OnDisabled() final;

private:
    void Unlist();
    std::string sortingLayerName_ = "Default";
    mutable int layerIndex_ = 0;
    mutable unsigned layerGeneration_ = 0;
    int sortingOrder_ = 0;
    Material material_;
    std::uint64_t creation_;
    std::size_t activeSlot_ = SIZE_MAX;
};

}  // namespace engine
