/*
 * Builds draw lists from small scenes and checks which items come out, in what order, and with
 * what size, colour and geometry. Renderers are not handed to the list: Build finds them in the
 * scene, projects them through the main camera and refills items() and, for trails, vertices().
 * Sorting layers and sprites are static registries, so they are reset around each test. Trails
 * need frames to run before Build, because points are recorded and expire as frames pass.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class RenderListTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SortingLayers::Reset();
        Sprites::Clear();
        auto* cam = SceneObject::Create("Camera");
        // Things at z 0 are then at depth 8, where one unit covers about 78 px of a 720 px high
        // view.
        cam->transform().SetPosition({0, 0, -8});
        cam->AddComponent<Camera>();
        square_ = Sprites::Solid("square", 100, 100);  // one world unit
    }
    void TearDown() override {
        Sprites::Clear();
        SortingLayers::Reset();
        EngineFixture::TearDown();
    }

    // Puts a renderer on an object of its own, so a test can disable the component or deactivate
    // the object separately. A layer name that is not in the list is accepted here and drawn on
    // Default.
    SpriteRenderer* MakeSprite(const std::string& name, const std::string& layer, int order,
                               Vector3 at = {}) {
        auto* go = SceneObject::Create(name);
        go->transform().SetPosition(at);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(square_);
        r->SetSortingLayerName(layer);
        r->SetSortingOrder(order);
        return r;
    }

    // Red channel identifies a sprite in these tests.
    std::vector<float> DrawnReds() {
        // Rebuilds first, so scene changes made just before the call count. The result is in
        // drawing order, with what is drawn first, and so lies underneath, at the front.
        list_.Build(1280, 720);
        std::vector<float> out;
        for (const auto& d : list_.items()) out.push_back(d.color.r);
        return out;
    }

    // Set anew in each SetUp, after the registry has been cleared, so it never refers to a sprite
    // of an earlier test.
    const Sprite* square_ = nullptr;
    RenderList list_;
};

TEST_F(RenderListTest, SortsByLayerThenOrderThenCreation) {
    // Created in an order that differs from the drawing order.
    MakeSprite("a", "Players", 0)->SetColor({0.1f, 0, 0});
    MakeSprite("b", "Ground", 50)->SetColor({0.2f, 0, 0});
    MakeSprite("c", "Players", -3)->SetColor({0.3f, 0, 0});
    MakeSprite("d", "Players", 0)->SetColor({0.4f, 0, 0});
    MakeSprite("e", "Default", 99)->SetColor({0.5f, 0, 0});
    // By name this is e, b, c, a, d. The layer outranks the order number, so e on Default comes
    // first despite its 99 and b on Ground precedes Players despite its 50. Within Players -3 goes
    // before 0, and a and d tie at 0, so the one created first is drawn first.
    std::vector<float> expected{0.5f, 0.2f, 0.3f, 0.1f, 0.4f};
    EXPECT_EQ(DrawnReds(), expected);
}

TEST_F(RenderListTest, SortingLayerListIsConfigurable) {
    SortingLayers::Set({"Front", "Back"});  // "Default" is put first
    EXPECT_EQ(SortingLayers::names().front(), "Default");
    MakeSprite("a", "Back", 0)->SetColor({0.1f, 0, 0});
    MakeSprite("b", "Front", 0)->SetColor({0.2f, 0, 0});
    MakeSprite("c", "Nowhere", 5)->SetColor({0.3f, 0, 0});  // unknown: drawn on Default
    // The layers are now Default, Front, Back, so c, b and a follow in that order. The order
    // number 5 of c does not lift it above the other layers.
    std::vector<float> expected{0.3f, 0.2f, 0.1f};
    EXPECT_EQ(DrawnReds(), expected);
}

TEST_F(RenderListTest, DisabledOrInactiveRenderersAreNotDrawn) {
    auto* a = MakeSprite("a", "Default", 0);
    auto* b = MakeSprite("b", "Default", 1);
    MakeSprite("c", "Default", 2);
    // The two switches are independent, and either one alone keeps a renderer out of the list.
    a->SetEnabled(false);
    b->sceneObject().SetActive(false);
    list_.Build(1280, 720);
    EXPECT_EQ(list_.items().size(), 1u);
    a->SetEnabled(!a->enabled());  // the ball's visibility toggle
    b->sceneObject().SetActive(true);
    list_.Build(1280, 720);
    EXPECT_EQ(list_.items().size(), 3u);
}

TEST_F(RenderListTest, DestroyedRendererLeavesTheList) {
    auto* a = MakeSprite("a", "Default", 0);
    MakeSprite("b", "Default", 0);
    Destroy(&a->sceneObject());
    // The list is checked after a frame has run, not straight after the call to Destroy.
    Frame();
    list_.Build(1280, 720);
    EXPECT_EQ(list_.items().size(), 1u);
}

TEST_F(RenderListTest, SpriteSizeFollowsPixelsPerUnitScaleAndZoom) {
    auto* r = MakeSprite("a", "Default", 0);
    r->transform().SetLocalScale({2, 1, 1});
    list_.Build(1280, 720);
    ASSERT_EQ(list_.items().size(), 1u);
    // This is a copy, because the next Build refills the list it comes from.
    Vector2 far = list_.items()[0].size;
    EXPECT_NEAR(far.x, 2 * far.y, 1e-3);
    Camera::main()->transform().SetPosition({0, 0, -4});
    list_.Build(1280, 720);
    // Halving the depth from 8 to 4 doubles the size: a height of about 78 px becomes about 156.
    EXPECT_NEAR(list_.items()[0].size.y, 2 * far.y, 1e-3);
}

TEST_F(RenderListTest, PivotPlacesTheImageAgainstThePosition) {
    Sprite s;
    s.name = "bottom-left";
    s.rect = {0, 0, 100, 100};
    // The pivot is a fraction of the rect measured from its bottom-left corner, so 0, 0 puts that
    // corner on the object's position and the image extends right and up from there.
    s.pivot = {0, 0};
    auto* r = MakeSprite("a", "Default", 0);
    r->SetSprite(Sprites::Register(s));
    list_.Build(1280, 720);
    const DrawItem& d = list_.items()[0];
    // Its centre sits half a unit right of and above the object (y up is screen up).
    EXPECT_GT(d.center.x, 640);
    EXPECT_LT(d.center.y, 360);
    // The image is about 78 px wide, so its centre lands near x 679.
    EXPECT_NEAR(d.center.x - 640, d.size.x / 2, 1e-3);
}

TEST_F(RenderListTest, TurnedPastNinetyDegreesShowsMirrored) {
    auto* r = MakeSprite("a", "Default", 0);
    r->transform().SetEulerAngles({0, 60, 0});
    list_.Build(1280, 720);
    EXPECT_FALSE(list_.items()[0].flipX);
    // The cosine of 60 degrees is 0.5, so the square looks about 39 px wide and 78 high.
    EXPECT_NEAR(list_.items()[0].size.x, list_.items()[0].size.y * 0.5f, 3.0f);
    r->transform().SetEulerAngles({0, 150, 0});
    list_.Build(1280, 720);
    // The cosine of 150 degrees is about -0.87; the negative sign means the back is seen, and it
    // comes out as flipX.
    EXPECT_TRUE(list_.items()[0].flipX);
}

TEST_F(RenderListTest, ColourIsTintTimesMaterial) {
    auto* r = MakeSprite("a", "Default", 0);
    r->SetColor({1, 0.5f, 1, 0.5f});
    r->material().SetColor({0.5f, 1, 1, 0.5f});
    list_.Build(1280, 720);
    Color c = list_.items()[0].color;
    // Channels multiply one by one: red 1 * 0.5, green 0.5 * 1, alpha 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.25f);
    // Alpha becomes 0 * 0.5 = 0, and a fully transparent sprite gets no item at all.
    r->SetColor({1, 1, 1, 0});
    list_.Build(1280, 720);
    EXPECT_TRUE(list_.items().empty());
}

TEST_F(RenderListTest, NoCameraDrawsNoWorld) {
    MakeSprite("a", "Default", 0);
    // This is the only camera in the scene, so main() becomes null and Build leaves the list
    // empty.
    Camera::main()->SetEnabled(false);
    list_.Build(1280, 720);
    EXPECT_TRUE(list_.items().empty());
}

TEST_F(RenderListTest, OffScreenSpritesAreCulled) {
    // 100 units at about 78 px each is some 7800 px right of the centre, far outside the 1280 px
    // view.
    MakeSprite("a", "Default", 0, {100, 0, 0});
    MakeSprite("b", "Default", 0, {0, 0, -20});  // behind the camera
    list_.Build(1280, 720);
    EXPECT_TRUE(list_.items().empty());
}

TEST_F(RenderListTest, TextMeshDrawnByItsMeshRendererWithMaterialAlpha) {
    auto* go = SceneObject::Create("Popup");
    auto* tm = go->AddComponent<TextMesh>();
    tm->SetText("4 RUNS!");
    tm->SetFontSize(100);
    tm->SetCharacterSize(0.1f);  // one world unit
    // The TextMesh holds the string and its size, while sorting, material and visibility come from
    // the MeshRenderer on the same object. Both are needed for the text to be drawn.
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->SetSortingOrder(20);
    mr->material().SetColor({1, 1, 1, 0.25f});
    MakeSprite("ground", "Default", 10);
    list_.Build(1280, 720);
    ASSERT_EQ(list_.items().size(), 2u);
    // The text was created first but has order 20 against the sprite's 10, so it is the second
    // item.
    const DrawItem& d = list_.items()[1];
    ASSERT_EQ(d.kind, DrawItem::Kind::Text);
    EXPECT_EQ(*d.text, "4 RUNS!");
    EXPECT_FLOAT_EQ(d.color.a, 0.25f);
    EXPECT_NEAR(d.pixelSize, list_.items()[0].size.y, 1e-3);  // same height as a one-unit sprite
    // The TextMesh itself stays enabled; switching off its renderer is enough to remove the text.
    mr->SetEnabled(false);
    list_.Build(1280, 720);
    EXPECT_EQ(list_.items().size(), 1u);
}

// Inherits the camera at z -8, so trail points at z 0 have depth 8, the value used for pixel
// widths below.
class TrailTest : public RenderListTest {};

TEST_F(TrailTest, RecordsPositionsAndForgetsOldOnes) {
    auto* go = SceneObject::Create("Ball");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->SetTime(0.1f);
    trail->SetMinVertexDistance(0.01f);
    for (int i = 0; i < 3; ++i) {
        // Points are recorded at x 0, 1 and 2. After the last frame their ages are about 0.04,
        // 0.02 and 0 s of a lifetime of 0.1 s.
        go->transform().SetPosition({static_cast<float>(i), 0, 0});
        Frame(0.02);
    }
    EXPECT_EQ(trail->positionCount(), 3);
    EXPECT_TRUE(Vector3::Approximately(trail->GetPosition(0), {0, 0, 0}));
    list_.Build(1280, 720);
    ASSERT_EQ(list_.items().size(), 1u);
    EXPECT_EQ(list_.items()[0].kind, DrawItem::Kind::Geometry);
    EXPECT_EQ(list_.items()[0].indexCount, 12u);  // two segments, two triangles each
    // Newest point widest and most opaque; older ones narrow and fade towards the end values.
    const auto& v = list_.vertices();
    ASSERT_EQ(v.size(), 6u);
    // Each point gives two vertices, one on either edge of the strip, with the oldest point first.
    // Point i owns vertices 2i and 2i + 1, so v[4] belongs to the newest and v[0] to the oldest.
    auto width = [&](int i) { return std::hypot(v[2 * i].x - v[2 * i + 1].x, v[2 * i].y - v[2 * i + 1].y); };
    float ppu = Camera::main()->GetProjection(1280, 720).PixelsPerUnitAt(8);
    EXPECT_NEAR(width(2), trail->startWidth() * ppu, 1e-2);
    // The oldest point has used 0.04 / 0.1 = 40% of its life, so it keeps 60% of the start width.
    EXPECT_NEAR(width(0), trail->startWidth() * 0.6f * ppu, 1e-2);
    EXPECT_GT(v[4].color.a, v[0].color.a);
    // Ten frames of 0.02 s make 0.2 s, twice the trail's time.
    Frames(10, 0.02);  // still: older points expire, only the last one stays
    EXPECT_EQ(trail->positionCount(), 1);
}

TEST_F(TrailTest, ClearEmptiesAndStillObjectAddsNothing) {
    auto* go = SceneObject::Create("Ball");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->SetTime(1);
    // The first frame records the starting point; the other four find the object unmoved and add
    // none.
    Frames(5);
    EXPECT_EQ(trail->positionCount(), 1);
    go->transform().SetPosition({1, 0, 0});
    Frame();
    EXPECT_EQ(trail->positionCount(), 2);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    // Without this the move to x 2 would record a new point and the count would not stay at 0.
    trail->SetEmitting(false);
    go->transform().SetPosition({2, 0, 0});
    Frame();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailTest, FreezesWhilePaused) {
    auto* go = SceneObject::Create("Ball");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->SetTime(0.1f);
    go->transform().SetPosition({0, 0, 0});
    Frame();
    go->transform().SetPosition({1, 0, 0});
    Frame();
    Time::SetTimeScale(0);
    // Points age by scaled time, so at scale 0 these frames add no age and both points stay.
    Frames(30);
    EXPECT_EQ(trail->positionCount(), 2);
    // The time scale is static, so it is put back before the test ends.
    Time::SetTimeScale(1);
}

}  // namespace
