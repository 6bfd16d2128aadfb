#pragma once
#include "engine/Component.h"
#include "match/LayerID.h"

namespace Velloran::Bastrow {

// Stamps the object's collision layer when the scene starts.
class LayerSorting : public engine::Component {
public:
    LayerID layer = LayerID::Player;
    void Serialize(engine::Archive& a) override;
    void OnCreate() override;
};

}  // namespace Velloran::Bastrow
