#pragma once
// Builders for small UI scenes on a 1280x720 screen (canvas scale 1).
#include <string>

#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

inline engine::ui::Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    auto* go = engine::SceneObject::Create(name);
    auto* c = go->AddComponent<engine::ui::Canvas>();
    c->SetSortingOrder(sortingOrder);
    return c;
}

// An element of the given size (canvas units) centred at pos from its parent's centre.
template <class G>
G* MakeElement(engine::SceneObject& parent, const std::string& name, engine::Vector2 pos,
               engine::Vector2 size) {
    auto* go = engine::SceneObject::Create(name, &parent.transform());
    auto* rt = go->AddComponent<engine::ui::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go->AddComponent<G>();
}

}  // namespace uitest
