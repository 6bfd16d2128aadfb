/*
 * Checks where a grid layout puts its children on screen, using a list box of known position with
 * fixed cell size, spacing and padding. Rows are added as children, the layout runs through a
 * frame or a direct Arrange(), and their screen rectangles are read back.
 */
#include "engine/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTestScene.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

class GridLayoutGroupTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetSize(1280, 720);
        canvas_ = uitest::MakeCanvas();
        // A 600 x 400 box centred on the canvas: its top-left corner is at (340, 160) on screen.
        list_ = uitest::MakeElement<Image>(canvas_->sceneObject(), "List", {0, 0}, {600, 400});
        grid_ = list_->sceneObject().AddComponent<GridLayoutGroup>();
        grid_->cellSize = {280, 40};
        grid_->spacing = {20, 10};
        grid_->padding = {5, 8};
        grid_->fixedRowCount = 3;
    }
    // The 1 x 1 size is a throwaway: the 280 x 40 checked later can only come from the grid.
    Image* Row(int i) {
        return uitest::MakeElement<Image>(list_->sceneObject(), "Row" + std::to_string(i), {0, 0}, {1, 1});
    }

    Canvas* canvas_ = nullptr;
    Image* list_ = nullptr;
    GridLayoutGroup* grid_ = nullptr;
};

TEST_F(GridLayoutGroupTest, FillsEachColumnTopDownThenTheNext) {
    std::vector<Image*> rows;
    for (int i = 0; i < 5; ++i) rows.push_back(Row(i));
    Frame();
    struct Expect {
        int index;
        float x, y;
    };
    // The first cell is at 340 + 5 = 345 and 160 + 8 = 168. Rows step by 40 + 10 = 50 and columns
    // by 280 + 20 = 300, so index 3 starts the second column at 645.
    for (Expect e : {Expect{0, 345, 168}, Expect{1, 345, 218}, Expect{2, 345, 268}, Expect{3, 645, 168},
                     Expect{4, 645, 218}}) {
        Rect r = rows[static_cast<std::size_t>(e.index)]->rectTransform()->ScreenRect();
        EXPECT_FLOAT_EQ(r.x, e.x) << e.index;
        EXPECT_FLOAT_EQ(r.y, e.y) << e.index;
        EXPECT_FLOAT_EQ(r.width, 280) << e.index;
        EXPECT_FLOAT_EQ(r.height, 40) << e.index;
    }
}

TEST_F(GridLayoutGroupTest, InactiveChildrenTakeNoCell) {
    Image* hidden = Row(0);
    hidden->sceneObject().SetActive(false);
    Image* shown = Row(1);
    grid_->fixedRowCount = 0;
    // Called directly, so the position can be read without running a frame.
    grid_->Arrange();
    EXPECT_FLOAT_EQ(shown->rectTransform()->ScreenRect().y, 168);
}

}  // namespace
