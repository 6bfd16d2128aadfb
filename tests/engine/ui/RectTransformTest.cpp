/*
 * Checks the layout arithmetic that takes an element from its anchors to pixels on screen.
 * LocalRect places a box inside a parent of known size with y up, the canvas turns a screen size
 * into a scale, and ScreenRect combines both through all parents and flips y. The tests follow
 * that path from one box, through the scale modes, to nested and scaled elements. The fixture
 * fixes the screen at 1280 by 720, which ScreenRect uses when it is given no size.
 */
#include <cmath>

#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTestScene.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

class RectTransformTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetSize(1280, 720);
    }
};

// Compares with a small tolerance, as scales and halved sizes leave float rounding behind.
void ExpectRect(const Rect& r, Rect e) {
    EXPECT_NEAR(r.x, e.x, 1e-3);
    EXPECT_NEAR(r.y, e.y, 1e-3);
    EXPECT_NEAR(r.width, e.width, 1e-3);
    EXPECT_NEAR(r.height, e.height, 1e-3);
}

TEST_F(RectTransformTest, AnchorsPivotAndSizeInParentUnits) {
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, pos, size;
        Rect expected;  // parent 200 x 100, y up
    };
    // The size is the anchor span plus the size delta, and the pivot sits at the anchor point plus
    // the position. Third case: anchor (200, 100) plus (-5, -5) is (195, 95), less the full 20 by
    // 10 size for a pivot of 1, gives (175, 85). Inset case: 200 - 20 = 180 wide, centred at 100,
    // starts at 10.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 10}, {90, 45, 20, 10}},
        {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {20, 10}, {5, 5, 20, 10}},
        {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {20, 10}, {175, 85, 20, 10}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 200, 100}},      // stretch
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {10, 5, 180, 90}},  // inset
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 30}, {0, 10, 200, 30}},       // bottom bar
    };
    for (const Case& c : cases) {
        auto* go = SceneObject::Create("e");
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchorMin(c.anchorMin);
        rt->SetAnchorMax(c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetAnchoredPosition(c.pos);
        rt->SetSizeDelta(c.size);
        ExpectRect(rt->LocalRect({200, 100}), c.expected);
    }
}

TEST_F(RectTransformTest, CanvasScalesFromReferenceResolution) {
    auto* canvas = uitest::MakeCanvas();
    struct Case {
        int w, h;
        float scale;
    };
    // The two ratios to the 1280 by 720 reference are blended by geometric mean: 1280x1440 has 1
    // and 2, which gives the square root of 2 and not 1.5.
    for (Case c : {Case{1280, 720, 1}, Case{2560, 1440, 2}, Case{640, 360, 0.5f},
                   Case{1280, 1440, std::sqrt(2.0f)}, Case{2560, 720, std::sqrt(2.0f)}}) {
        EXPECT_NEAR(canvas->ScaleFactor(c.w, c.h), c.scale, 1e-4) << c.w << "x" << c.h;
    }
    // A match of 1 follows the height alone: 720 / 720 = 1, however wide the screen is.
    canvas->SetMatchWidthOrHeight(1);
    EXPECT_NEAR(canvas->ScaleFactor(2560, 720), 1, 1e-4);
}

TEST_F(RectTransformTest, AnExpandingCanvasKeepsItsWholeReferenceOnScreenInEitherOrientation) {
    auto* canvas = uitest::MakeCanvas();
    canvas->SetScaleMode(Canvas::ScaleMode::Expand);
    canvas->SetPortraitReferenceResolution({720, 1280});
    struct Case {
        int w, h;
        float scale;
        Vector2 size;
    };
    // Expand takes the smaller ratio, so the reference fits whole and the other axis gains room.
    // 1500x600 gives 1.17 and 0.83; dividing by 0.83 makes the canvas 1800 by 720. The last two
    // screens are taller than wide and measure against 720 by 1280: for 600x900 that is the
    // smaller of 0.83 and 0.70.
    for (Case c :
         {Case{1280, 720, 1, {1280, 720}}, Case{1500, 600, 600 / 720.0f, {1800, 720}},
          Case{960, 720, 0.75f, {1280, 960}}, Case{600, 900, 900 / 1280.0f, {600 * 1280 / 900.0f, 1280}},
          Case{720, 1600, 1, {720, 1600}}}) {
        EXPECT_NEAR(canvas->ScaleFactor(c.w, c.h), c.scale, 1e-4) << c.w << "x" << c.h;
        Vector2 size = canvas->CanvasSize(c.w, c.h);
        EXPECT_NEAR(size.x, c.size.x, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(size.y, c.size.y, 0.01f) << c.w << "x" << c.h;
    }
    // A zero portrait size turns the second reference off, so a tall screen is measured against
    // 1280 by 720: the smaller of 600 / 1280 and 900 / 720.
    canvas->SetPortraitReferenceResolution({0, 0});
    EXPECT_NEAR(canvas->ScaleFactor(600, 900), 600 / 1280.0f, 1e-4) << "one reference for both";
}

TEST_F(RectTransformTest, ScreenRectThroughParentsScaleAndCanvas) {
    auto* canvas = uitest::MakeCanvas();
    auto* panel = uitest::MakeElement<Image>(canvas->sceneObject(), "Panel", {0, 0}, {400, 200});
    auto* child = uitest::MakeElement<Image>(panel->sceneObject(), "Child", {100, 50}, {50, 50});
    // Canvas centre (640, 360); y up in canvas units is down on screen.
    ExpectRect(panel->rectTransform()->ScreenRect(), {440, 260, 400, 200});
    // The child's centre is (640 + 100, 360 - 50) = (740, 310); taking off half of 50 gives (715,
    // 285).
    ExpectRect(child->rectTransform()->ScreenRect(), {715, 285, 50, 50});
    // The panel's scale about its pivot scales the child's box and offset with it.
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(panel->rectTransform()->ScreenRect(), {540, 310, 200, 100});
    // At half scale the offset shrinks to (50, 25) and the box to 25, so the centre is (690, 335)
    // and the corner (677.5, 322.5).
    ExpectRect(child->rectTransform()->ScreenRect(), {677.5f, 322.5f, 25, 25});
    // A larger screen doubles everything.
    panel->transform().SetLocalScale({1, 1, 1});
    ExpectRect(child->rectTransform()->ScreenRect(2560, 1440), {1430, 570, 100, 100});
}

TEST_F(RectTransformTest, AnchoredPositionIsTheTransformPosition) {
    auto* go = SceneObject::Create("e");
    auto* rt = go->AddComponent<RectTransform>();
    // The depth of 7 is set so the test can see that SetAnchoredPosition writes x and y and leaves
    // z as it was.
    go->transform().SetLocalPosition({3, 4, 7});
    EXPECT_EQ(rt->anchoredPosition(), Vector2(3, 4));
    rt->SetAnchoredPosition({-1, 2});
    EXPECT_EQ(go->transform().localPosition(), Vector3(-1, 2, 7));
}

}  // namespace
