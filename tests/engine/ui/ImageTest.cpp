/*
 * Builds a one-canvas scene, registers a sprite and checks the draw items that a render list
 * produces for UI images. Each test sets up an element, calls Build with a screen size and then
 * reads size, centre, colour and source rectangle from the items. Build has to run again after any
 * change to the element, because the list holds the result of the last call. Sizes on screen
 * follow the canvas scale, while source rectangles stay in the pixels of the image file.
 */
#include "engine/render/RenderList.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiTestScene.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

class ImageTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The sprite registry is static, so it is emptied before and after a test to keep entries
        // from leaking between tests.
        Sprites::Clear();
        canvas_ = uitest::MakeCanvas();
        Sprite s;
        s.name = "panel";
        s.file = "panel.png";
        s.rect = {0, 0, 100, 50};
        // The four borders all differ, so a mix-up of two sides or of the y direction shows up as
        // a wrong number.
        s.border = {10, 5, 20, 15};  // left, bottom, right, top
        panel_ = Sprites::Register(s);
    }
    void TearDown() override {
        Sprites::Clear();
        EngineFixture::TearDown();
    }
    Canvas* canvas_ = nullptr;
    const Sprite* panel_ = nullptr;
    RenderList list_;
};

TEST_F(ImageTest, SlicedKeepsCornersAndStretchesTheRest) {
    auto* image = uitest::MakeElement<Image>(canvas_->sceneObject(), "Panel", {0, 0}, {300, 100});
    image->SetSprite(panel_);
    image->SetType(Image::Type::Sliced);
    list_.Build(1280, 720);
    // Three columns by three rows, listed from the top left, so index 4 is the centre and index 8
    // the bottom right.
    ASSERT_EQ(list_.items().size(), 9u);
    // Box on screen: x 490..790, y 310..410.
    const DrawItem& topLeft = list_.items()[0];
    EXPECT_EQ(topLeft.size, Vector2(10, 15));
    EXPECT_EQ(topLeft.center, Vector2(495, 317.5f));
    EXPECT_FLOAT_EQ(topLeft.source.width, 10);
    EXPECT_FLOAT_EQ(topLeft.source.height, 15);
    // The centre takes what the borders leave: 300 - 10 - 20 = 270 by 100 - 15 - 5 = 80 on screen,
    // and 70 by 30 in the image. Source y counts down from the top, so it starts at the top
    // border, 15.
    const DrawItem& centre = list_.items()[4];
    EXPECT_EQ(centre.size, Vector2(270, 80));
    EXPECT_FLOAT_EQ(centre.source.x, 10);
    EXPECT_FLOAT_EQ(centre.source.y, 15);
    EXPECT_FLOAT_EQ(centre.source.width, 70);
    EXPECT_FLOAT_EQ(centre.source.height, 30);
    const DrawItem& bottomRight = list_.items()[8];
    EXPECT_EQ(bottomRight.size, Vector2(20, 5));
    EXPECT_FLOAT_EQ(bottomRight.source.x, 80);
    EXPECT_FLOAT_EQ(bottomRight.source.y, 45);
}

TEST_F(ImageTest, SlicedCornersShrinkInASmallBoxAndScaleWithTheCanvas) {
    auto* image = uitest::MakeElement<Image>(canvas_->sceneObject(), "Panel", {0, 0}, {15, 100});
    image->SetSprite(panel_);
    image->SetType(Image::Type::Sliced);
    list_.Build(1280, 720);
    // 10 + 20 > 15: both halve; no middle column.
    ASSERT_EQ(list_.items().size(), 6u);
    // Half of 10 and half of 20 give 5 + 10 = 15, the full box width; the tolerance leaves room
    // for about one pixel.
    float widths = 0;
    for (int i = 0; i < 2; ++i) widths += list_.items()[static_cast<std::size_t>(i)].size.x;
    EXPECT_NEAR(widths, 15, 1.01);
    image->rectTransform()->SetSizeDelta({300, 100});
    list_.Build(2560, 1440);  // canvas scale 2: corners twice as large
    EXPECT_EQ(list_.items()[0].size, Vector2(20, 30));
}

TEST_F(ImageTest, SimpleImageAndFadedGroup) {
    auto* image = uitest::MakeElement<Image>(canvas_->sceneObject(), "Icon", {0, 0}, {200, 100});
    image->SetSprite(panel_);
    image->SetColor({1, 1, 1, 0.5f});
    list_.Build(1280, 720);
    ASSERT_EQ(list_.items().size(), 1u);
    EXPECT_EQ(list_.items()[0].size, Vector2(200, 100));
    EXPECT_FLOAT_EQ(list_.items()[0].color.a, 0.5f);
    // The sprite is 2:1, so in a 200 by 200 box it keeps the full width and drops to a height of
    // 100.
    image->SetPreserveAspect(true);
    image->rectTransform()->SetSizeDelta({200, 200});
    list_.Build(1280, 720);
    EXPECT_EQ(list_.items()[0].size, Vector2(200, 100));
    // Group alpha multiplies the image's own: 0.5 * 0.5 = 0.25.
    canvas_->sceneObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    list_.Build(1280, 720);
    EXPECT_FLOAT_EQ(list_.items()[0].color.a, 0.25f);
    // At zero alpha the item is left out of the list altogether, not drawn transparent.
    canvas_->Get<CanvasGroup>()->SetAlpha(0);
    list_.Build(1280, 720);
    EXPECT_TRUE(list_.items().empty());
}

TEST_F(ImageTest, RawImageRegionIsInImagePixels) {
    auto* raw = uitest::MakeElement<RawImage>(canvas_->sceneObject(), "Raw", {0, 0}, {64, 64});
    raw->SetTexture("panel");  // a registered sprite name works as well as a path
    // The region is given in fractions of the 100 by 50 sprite: x 0.5 * 100 = 50, width 50, height
    // 1 * 50 = 50.
    raw->SetUvRect({0.5f, 0, 0.5f, 1});
    list_.Build(1280, 720);
    ASSERT_EQ(list_.items().size(), 1u);
    EXPECT_EQ(*list_.items()[0].texture, "panel.png");
    EXPECT_FLOAT_EQ(list_.items()[0].source.x, 50);
    EXPECT_FLOAT_EQ(list_.items()[0].source.width, 50);
    EXPECT_FLOAT_EQ(list_.items()[0].source.height, 50);
}

}  // namespace
