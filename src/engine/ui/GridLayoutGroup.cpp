/*
 * Re-places the children after each update, so rows that appear or vanish close ranks unaided, and
 * positions set on them elsewhere are overwritten.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/Archive.h"
#include "engine/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void GridLayoutGroup::Serialize(Archive& a) {
    a.Field("cellSize", cellSize);
    a.Field("spacing", spacing);
    a.Field("padding", padding);
    a.Field("fixedRowCount", fixedRowCount);
}

void GridLayoutGroup::AfterUpdate() {
    Arrange();
}

void GridLayoutGroup::Arrange() {
    int i = 0;
    for (Transform* child : transform().children()) {
        SceneObject& g = child->sceneObject();
        RectTransform* rt = g.Get<RectTransform>();
        // Skipped children do not advance i, so they leave no gap.
        if (!rt || !g.IsActive() || g.IsDestroyed()) continue;
        // With 3 rows, the child at i = 4 lands in column 1, row 1.
        int column = fixedRowCount > 0 ? i / fixedRowCount : 0;
        int row = fixedRowCount > 0 ? i % fixedRowCount : i;
        // Anchors and pivot sit at the top-left corner, and y points up, so moving down a row
        // needs a negative y.
        rt->SetAnchorMin({0, 1});
        rt->SetAnchorMax({0, 1});
        rt->SetPivot({0, 1});
        rt->SetSizeDelta(cellSize);
        rt->SetAnchoredPosition({padding.x + static_cast<float>(column) * (cellSize.x + spacing.x),
                                 -(padding.y + static_cast<float>(row) * (cellSize.y + spacing.y))});
        ++i;
    }
}

}  // namespace engine::ui
