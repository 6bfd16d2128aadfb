#pragma once
#include <string>

#include "engine/Component.h"
#include "match/SortingOrderID.h"

namespace engine {
class SpriteRenderer;
}

namespace Velloran::Bastrow {

// Stamps the sprite's draw layer and order when created.
class SortingOrder : public engine::Component {
public:
    SortingOrderID sortingID = SortingOrderID::Ground;
    std::string sortingLayer = "Default";
    engine::SpriteRenderer* spriteRenderer = nullptr;
    void Serialize(engine::Archive& a) override;
    void OnCreate() override;
};

}  // namespace Velloran::Bastrow
