#pragma once
// Lays the active children of its object out in equal cells from the top-left corner,
// down each column first: a list that grows (leaderboard rows) needs no positions of its
// own. With fixedRowCount 0 everything goes into one column.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine::ui {

class GridLayoutGroup : public Component {
public:
    // Scene settings, in canvas units.
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Vector2 padding{0, 0};  // from the left and from the top
    int fixedRowCount = 0;

    // Places the children now (also done every AfterUpdate).
    void Arrange();

    void Serialize(Archive& a) override;
    void AfterUpdate() override;
};

}  // namespace engine::ui
